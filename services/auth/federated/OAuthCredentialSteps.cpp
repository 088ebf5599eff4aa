#include "services/auth/federated/OAuthCredentialSteps.h"

#include "base/json/Document.h"
#include "platform/net/SecureOrigin.h"
#include "services/auth/QueryComponents.h"
#include "services/auth/federated/OAuthCredentialError.h"

#include <QtCore/QJsonObject>
#include <QtCore/QPair>

#include <algorithm>

namespace quorell::oauth {

namespace {

struct CallbackQueryItem
{
    QString name;
    std::optional<QString> value; // none without "="
};

// The query's items in order, names and values percent-decoded; "+" stays.
QList<CallbackQueryItem> callbackQueryItems(const QUrl &url)
{
    QList<CallbackQueryItem> items;
    const QByteArray query = url.query(QUrl::FullyEncoded).toLatin1();
    for (const QByteArray &part : query.split('&')) {
        const qsizetype equals = part.indexOf('=');
        if (equals < 0) {
            items.append({QUrl::fromPercentEncoding(part), std::nullopt});
        } else {
            items.append(
                {QUrl::fromPercentEncoding(part.left(equals)), QUrl::fromPercentEncoding(part.mid(equals + 1))});
        }
    }
    return items;
}

std::optional<QString> firstCallbackQueryValue(const QUrl &url, QStringView name)
{
    if (!url.hasQuery())
        return std::nullopt;
    const QList<CallbackQueryItem> items = callbackQueryItems(url);
    const auto found = std::find_if(items.begin(), items.end(), [&](const auto &item) { return item.name == name; });
    return found == items.end() ? std::nullopt : found->value;
}

QString exchangeTokenText(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

} // namespace

QString callbackScheme(const QString &clientId)
{
    QStringList parts = clientId.split(QLatin1Char('.'));
    std::reverse(parts.begin(), parts.end());
    return parts.join(QLatin1Char('.'));
}

std::optional<QUrl> hostedHandlerUrl(const HandlerRequest &request)
{
    const QStringList query = authQueryComponents({
        {QStringLiteral("apiKey"), request.apiKey},
        {QStringLiteral("authType"), QStringLiteral("signInWithRedirect")},
        {QStringLiteral("ibi"), request.bundleIdentifier},
        {QStringLiteral("clientId"), request.clientId},
        {QStringLiteral("sessionId"), request.sessionId},
        {QStringLiteral("v"), QString(kClientTag)},
        {QStringLiteral("eventId"), request.eventId},
        {QStringLiteral("providerId"), request.providerId},
        {QStringLiteral("scopes"), request.scopes.join(QLatin1Char(','))},
    });
    const QUrl url(QStringLiteral("https://") + request.domain + QStringLiteral("/__/auth/handler?")
            + query.join(QLatin1Char('&')),
        QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

std::optional<QString> linkFromCallback(const QUrl &callback)
{
    const std::optional<QString> deepLink = firstCallbackQueryValue(callback, u"deep_link_id");
    if (!deepLink || deepLink->isEmpty())
        return std::nullopt;
    const QUrl inner(*deepLink, QUrl::StrictMode);
    if (!inner.isValid())
        return std::nullopt;
    return firstCallbackQueryValue(inner, u"link");
}

std::optional<QUrl> exchangeUrl(const QUrl &apiOrigin, const QString &apiKey)
{
    if (!net::isCredentialOrigin(apiOrigin))
        return std::nullopt;
    const QUrl url(apiOrigin.adjusted(QUrl::RemovePath).toString(QUrl::FullyEncoded)
            + QStringLiteral("/v1/accounts:signInWithIdp?key=") + apiKey,
        QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QByteArray exchangeBody(const QString &requestUri, const QString &sessionId)
{
    return json::encodeValue(QJsonObject{
        {QStringLiteral("requestUri"), requestUri},
        {QStringLiteral("sessionId"), sessionId},
        {QStringLiteral("returnSecureToken"), true},
        {QStringLiteral("returnIdpCredential"), true},
    });
}

IdentityCredential credentialFromExchange(FederatedProvider provider, const QJsonObject &reply)
{
    const QString idToken = exchangeTokenText(reply, QLatin1StringView("oauthIdToken"));
    const QString accessToken = exchangeTokenText(reply, QLatin1StringView("oauthAccessToken"));
    if (!idToken.isEmpty()) {
        if (provider != FederatedProvider::google)
            throw OAuthCredentialError::unsupportedProvider(federatedProviderId(provider));
        return IdentityCredential::google(idToken, accessToken);
    }
    if (!accessToken.isEmpty()) {
        if (provider != FederatedProvider::github)
            throw OAuthCredentialError::unsupportedProvider(federatedProviderId(provider));
        return IdentityCredential::github(accessToken);
    }
    throw OAuthCredentialError(OAuthCredentialFailure::noTokens);
}

} // namespace quorell::oauth
