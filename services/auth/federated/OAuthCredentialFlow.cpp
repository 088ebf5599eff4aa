#include "services/auth/federated/OAuthCredentialFlow.h"

#include "base/json/Document.h"
#include "platform/net/HTTPTransport.h"
#include "platform/webauth/WebAuthenticationSession.h"
#include "services/auth/federated/OAuthCredentialError.h"
#include "services/auth/federated/OAuthCredentialSteps.h"

#include <QtCore/QJsonObject>

namespace quorell {

namespace {

// The standard form: upper-case hexadecimal with hyphens.
QString oauthUuidText(const QUuid &uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

OAuthCredentialFlow::OAuthCredentialFlow(Dependencies dependencies)
    : m_deps(std::move(dependencies))
{
}

QCoro::Task<IdentityCredential> OAuthCredentialFlow::credential(FederatedProvider provider, QStringList scopes)
{
    const std::optional<IdentityAppConfiguration> configuration = m_deps.identity.appConfiguration();
    if (!configuration || configuration->oauthClientId.isEmpty())
        throw OAuthCredentialError(OAuthCredentialFailure::missingConfiguration);
    const QString apiKey = configuration->apiKey.value_or(QString());
    const QString sessionId = oauthUuidText(m_deps.makeUuid());
    const std::optional<QUrl> handler = oauth::hostedHandlerUrl({
        .domain = configuration->projectId.value_or(QString()) + m_deps.hostedDomainSuffix,
        .apiKey = apiKey,
        .bundleIdentifier = m_deps.bundleIdentifier,
        .clientId = configuration->oauthClientId,
        .sessionId = sessionId,
        .eventId = oauthUuidText(m_deps.makeUuid()),
        .providerId = federatedProviderId(provider),
        .scopes = scopes,
    });
    if (!handler)
        throw OAuthCredentialError(OAuthCredentialFailure::invalidAuthURL);

    // Nothing of this object is used past the waits: its owner may be gone.
    net::HTTPTransport &transport = m_deps.transport;
    const QUrl apiOrigin = m_deps.identityAPIOrigin;

    const QUrl callback = co_await m_deps.webAuthentication.authenticate(*handler,
        oauth::callbackScheme(configuration->oauthClientId), false);
    if (callback.isEmpty())
        throw OAuthCredentialError(OAuthCredentialFailure::noCallbackURL);
    const std::optional<QString> link = oauth::linkFromCallback(callback);
    if (!link)
        throw OAuthCredentialError(OAuthCredentialFailure::unparsableCallback);
    const std::optional<QUrl> url = oauth::exchangeUrl(apiOrigin, apiKey);
    if (!url)
        throw OAuthCredentialError(OAuthCredentialFailure::invalidRESTURL);

    net::HTTPRequest request;
    request.method = QByteArrayLiteral("POST");
    request.url = *url;
    request.headers.set(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json"));
    request.body = oauth::exchangeBody(*link, sessionId);
    request.transferTimeout = kExchangeTimeout;
    const net::HTTPResponse response = co_await transport.send(std::move(request));
    if (response.status != 200)
        throw OAuthCredentialError::signInFailed(response.status);
    const QJsonValue reply = json::parse(response.body);
    if (!reply.isObject())
        throw OAuthCredentialError(OAuthCredentialFailure::unparsableResponse);
    co_return oauth::credentialFromExchange(provider, reply.toObject());
}

} // namespace quorell
