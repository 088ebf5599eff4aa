#include "platform/identity/HostedIdentityClient.h"

#include "platform/identity/IdentityError.h"
#include "platform/identity/IdentityWire.h"
#include "platform/net/HTTPTransport.h"
#include "platform/net/TransportError.h"
#include "platform/secrets/SecretStore.h"
#include "platform/secrets/SecretStoreError.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace quorell {

namespace {

using Code = IdentityErrorCode;

QJsonObject passwordBody(const QString &email, const QString &password)
{
    return QJsonObject{{QStringLiteral("email"), email}, {QStringLiteral("password"), password},
        {QStringLiteral("returnSecureToken"), true}};
}

} // namespace

QCoro::Task<QByteArray> HostedIdentityClient::post(QString method, QJsonObject body, CancellationToken token)
{
    if (!m_endpoint)
        throw IdentityError(Code::appNotAuthorized);
    net::HTTPRequest request;
    request.method = QByteArrayLiteral("POST");
    request.url = m_endpoint->methodUrl(method);
    request.headers.set("Content-Type", "application/json");
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    net::HTTPResponse response;
    try {
        response = co_await m_transport.send(std::move(request), std::move(token));
    } catch (const net::TransportError &) {
        throw IdentityError(Code::networkError);
    }
    if (response.status < 200 || response.status > 299)
        throw identity::replyError(response.status, response.body);
    co_return std::move(response.body);
}

HostedIdentityClient::Session &HostedIdentityClient::sessionOf(const QString &uid)
{
    if (!m_session)
        throw IdentityError(Code::nullUser);
    if (m_session->user.uid != uid)
        throw IdentityError(Code::userMismatch);
    return *m_session;
}

QCoro::Task<IdentityUser> HostedIdentityClient::signInWith(QString method, QJsonObject body)
{
    const CancellationToken alive = m_lifetime.token();
    const identity::Grant grant = identity::accountGrant(co_await post(std::move(method), std::move(body), alive));
    alive.throwIfCancelled();
    // With its token: a listener may ask for it at once.
    Session session;
    session.user = grant.user;
    session.refreshToken = grant.refreshToken;
    session.idToken = grant.idToken;
    session.idTokenExpiry = m_clock.monotonicNow() + grant.lifetime;
    setSession(std::move(session));
    co_await keepSession(m_generation, alive);
    co_return IdentityUser(grant.user);
}

QCoro::Task<IdentityUser> HostedIdentityClient::signIn(QString email, QString password)
{
    return signInWith(QStringLiteral("accounts:signInWithPassword"), passwordBody(email, password));
}

QCoro::Task<IdentityUser> HostedIdentityClient::createUser(QString email, QString password)
{
    return signInWith(QStringLiteral("accounts:signUp"), passwordBody(email, password));
}

QCoro::Task<IdentityUser> HostedIdentityClient::signIn(IdentityCredential credential)
{
    // The provider's tokens go in as its own answer would carry them; the
    // request URI only has to be one the service accepts for the app.
    return signInWith(QStringLiteral("accounts:signInWithIdp"),
        QJsonObject{{QStringLiteral("postBody"), identity::credentialPostBody(credential)},
            {QStringLiteral("requestUri"), QStringLiteral("http://localhost")},
            {QStringLiteral("returnSecureToken"), true}, {QStringLiteral("returnIdpCredential"), true}});
}

QCoro::Task<void> HostedIdentityClient::commitDisplayName(QString uid, QString displayName)
{
    const CancellationToken alive = m_lifetime.token();
    sessionOf(uid);
    const QString token = co_await idToken(uid);
    alive.throwIfCancelled();
    // Built before the wait: GCC 12 mishandles an initializer list inside co_await.
    QJsonObject body{{QStringLiteral("idToken"), token}, {QStringLiteral("displayName"), displayName},
        {QStringLiteral("returnSecureToken"), false}};
    const QByteArray reply = co_await post(QStringLiteral("accounts:update"), std::move(body), alive);
    alive.throwIfCancelled();
    const IdentityUser updated = identity::updatedUser(reply);
    // The service has the name; a session that ended meanwhile keeps its own.
    if (!m_session || m_session->user.uid != uid)
        co_return;
    m_session->user.displayName = updated.displayName;
    co_await keepSession(m_generation, alive);
}

QCoro::Task<void> HostedIdentityClient::sendPasswordReset(QString email)
{
    QJsonObject body{{QStringLiteral("requestType"), QStringLiteral("PASSWORD_RESET")},
        {QStringLiteral("email"), email}};
    co_await post(QStringLiteral("accounts:sendOobCode"), std::move(body), m_lifetime.token());
}

QCoro::Task<void> HostedIdentityClient::signOut()
{
    // Without a service nobody can have signed in, nor been stored.
    if (!m_endpoint)
        co_return;
    const quint64 generation = m_generation;
    const CancellationToken alive = m_lifetime.token();
    // A named operation: GCC 12 destroys a temporary made inside co_await twice.
    std::function<QCoro::Task<void>()> removal = [this, generation, alive]() -> QCoro::Task<void> {
        // A sign-in meanwhile has replaced the session this sign-out meant.
        if (generation != m_generation)
            co_return;
        co_await m_secrets.remove(kSecretService, secretAccount());
        alive.throwIfCancelled();
        // Before the next store operation runs, so that none of the old
        // session's writes can put it back.
        setSession(std::nullopt);
    };
    try {
        co_await inStoreTurn(std::move(removal), alive);
    } catch (const SecretStoreError &) {
        throw IdentityError(Code::keychainError);
    }
}

} // namespace quorell
