#include "platform/identity/HostedIdentityClient.h"

#include "platform/identity/IdentityError.h"
#include "platform/identity/IdentityWire.h"

#include <QtCore/QJsonObject>

#include <exception>

namespace quorell {

namespace {

// A token with less life left than this is refreshed before it is handed out,
// so that a request carrying it does not arrive with a dead one.
constexpr std::chrono::minutes kRefreshMargin{5};

} // namespace

QCoro::Task<QString> HostedIdentityClient::idToken(QString uid)
{
    const Session &session = sessionOf(uid);
    if (session.idToken && session.idTokenExpiry - m_clock.monotonicNow() > kRefreshMargin)
        co_return QString(*session.idToken);
    const CancellationToken alive = m_lifetime.token();
    const quint64 generation = m_generation;
    const auto refresh = [this, generation](CancellationToken flight) {
        return refreshIdToken(generation, std::move(flight));
    };
    const QString token = co_await m_refreshes.run(generation, refresh, alive);
    alive.throwIfCancelled();
    // The user may have signed out or switched while the token was fetched.
    sessionOf(uid);
    co_return token;
}

QCoro::Task<QString> HostedIdentityClient::renewedIdToken(QString uid, QString refused)
{
    Session &session = sessionOf(uid);
    if (session.idToken == refused)
        session.idToken.reset();
    co_return co_await idToken(std::move(uid));
}

QCoro::Task<QString> HostedIdentityClient::refreshIdToken(quint64 generation, CancellationToken token)
{
    const CancellationToken alive = m_lifetime.token();
    const QJsonObject body{{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
        {QStringLiteral("refresh_token"), m_session->refreshToken}};
    identity::Grant grant;
    std::exception_ptr sessionEnded;
    try {
        grant = identity::tokenGrant(co_await post(QStringLiteral("token"), body, std::move(token)));
    } catch (const IdentityError &error) {
        if (alive.isCancelled() || generation != m_generation || !identity::endsSession(error))
            throw;
        sessionEnded = std::current_exception();
    }
    if (sessionEnded) {
        // The service ended the session (revoked, disabled, deleted): signed
        // out as if the user had, and forgotten.
        setSession(std::nullopt);
        co_await keepSession(m_generation, alive);
        std::rethrow_exception(sessionEnded);
    }
    alive.throwIfCancelled();
    if (generation != m_generation)
        throw IdentityError(IdentityErrorCode::nullUser);
    if (grant.user.uid != m_session->user.uid)
        throw IdentityError(IdentityErrorCode::userMismatch);
    m_session->idToken = grant.idToken;
    m_session->idTokenExpiry = m_clock.monotonicNow() + grant.lifetime;
    if (grant.refreshToken != m_session->refreshToken) {
        m_session->refreshToken = grant.refreshToken;
        co_await keepSession(generation, alive);
    }
    co_return grant.idToken;
}

} // namespace quorell
