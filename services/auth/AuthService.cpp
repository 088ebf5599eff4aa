/*
 * Follows the identity client's sign-in state, guards access to session data and ID tokens, and
 * holds the setters through which the service's fields change. State events are queued as tasks
 * that call handleAuthStateChange. Session lookups compare the adopted uid with the identity
 * client's current one, because the two can differ until an event has been handled. The setters
 * store first and notify afterwards, so listeners read the new value.
 */
#include "services/auth/AuthService.h"

#include "platform/identity/IdentityClient.h"
#include "services/auth/SessionCollaborators.h"
#include "services/auth/SignedInAccount.h"

#include <QtCore/QPointer>

#include <functional>

namespace quorell {

AuthService::AuthService(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_identity(dependencies.identity)
    , m_signedIn(dependencies.signedIn)
    , m_api(dependencies.api)
    , m_analytics(dependencies.analytics)
    , m_liveActivities(dependencies.liveActivities)
    , m_currentAccount(dependencies.currentAccount)
    , m_collaborators(dependencies.collaborators)
    , m_clock(dependencies.clock)
    , m_oauthCredential(std::move(dependencies.oauthCredential))
{
    // The listener and its task hold a QPointer and test it before use, since an event may arrive,
    // or a queued task start, after the service is gone.
    const QPointer<AuthService> self(this);
    m_authStateHandle = m_identity.addStateListener([self](std::optional<IdentityUser> user) {
        if (!self)
            return;
        // Each event is handled in a task of its own, in the order they came.
        self->m_tasks.startLater([self, user = std::move(user)](CancellationToken) -> QCoro::Task<void> {
            if (self)
                co_await self->handleAuthStateChange(user);
        });
    });
}

// Defined here because the header only forward-declares IdentityStateListenerHandle, and its
// unique_ptr needs the complete type to delete it. Members go in reverse order, so the listener
// handle goes before m_tasks.
AuthService::~AuthService() = default;

std::optional<AuthService::SessionIdentity> AuthService::currentSessionIdentity() const
{
    // The first test is needed because two absent uids compare equal. If A is adopted and the
    // identity client already reports B, the result is absent.
    if (!m_firebaseSessionID || m_signedIn.currentFirebaseUserID() != m_firebaseSessionID)
        return std::nullopt;
    return SessionIdentity{*m_firebaseSessionID, m_signedIn.sessionGeneration()};
}

std::optional<quint64> AuthService::currentClaudeSessionStamp() const
{
    // Also absent when the session is current but no stamp is set.
    return currentSessionIdentity() ? m_claudeSessionStamp : std::nullopt;
}

qint64 AuthService::authSessionGeneration() const
{
    return m_signedIn.sessionGeneration();
}

namespace {

// A token of the identity client's, absent when nobody (or, with expectedUid,
// somebody else) is signed in before or after it was fetched, or when it
// cannot be had.
QCoro::Task<std::optional<QString>> checkedIdToken(IdentityClient &identity, std::optional<QString> expectedUid,
    std::function<QCoro::Task<QString>(QString uid)> fetch)
{
    const auto user = identity.currentUser();
    // Without expectedUid, whoever is signed in will do; with it, a different user ends the call
    // before a token is fetched.
    if (!user || (expectedUid && user->uid != *expectedUid))
        co_return std::nullopt;
    std::optional<QString> token;
    try {
        QCoro::Task<QString> fetching = fetch(user->uid);
        token = co_await std::move(fetching);
    } catch (...) {
        // The request then reports the missing token.
        co_return std::nullopt;
    }
    // The user may have changed during the fetch. If A was expected and B is signed in now, A's
    // token is discarded. Without expectedUid this second look is skipped.
    if (expectedUid) {
        const auto now = identity.currentUser();
        if (!now || now->uid != *expectedUid)
            co_return std::nullopt;
    }
    co_return token;
}

} // namespace

// The fetches and tasks are named locals: GCC 12 destroys twice a capturing
// lambda made in a call inside a co_await (docs/features/toolchain-traps.md).
QCoro::Task<std::optional<QString>> AuthService::idToken(IdentityClient &identity, std::optional<QString> expectedUid)
{
    std::function<QCoro::Task<QString>(QString)> fetch = [&identity](QString uid) {
        return identity.idToken(std::move(uid));
    };
    QCoro::Task<std::optional<QString>> checked = checkedIdToken(identity, std::move(expectedUid), std::move(fetch));
    co_return co_await std::move(checked);
}

QCoro::Task<std::optional<QString>> AuthService::renewedIdToken(IdentityClient &identity, QString expectedUid,
    QString refused)
{
    // The refused token is moved into the closure, which the coroutine then owns, so it lives
    // through the fetch. The identity client is held by reference and must outlive the call.
    std::function<QCoro::Task<QString>(QString)> fetch = [&identity, refused = std::move(refused)](QString uid) {
        return identity.renewedIdToken(std::move(uid), refused);
    };
    QCoro::Task<std::optional<QString>> checked = checkedIdToken(identity, std::move(expectedUid), std::move(fetch));
    co_return co_await std::move(checked);
}

bool AuthService::isSessionCurrent(qint64 generation, const QString &firebaseUserID) const
{
    return m_signedIn.isCurrent(generation, firebaseUserID);
}

bool AuthService::isCurrentUid(const std::optional<QString> &uid) const
{
    return m_signedIn.currentFirebaseUserID() == uid;
}

void AuthService::endHelperSession()
{
    if (!m_claudeSessionStamp)
        return;
    // The stamp is cleared before the task is queued, so a second call returns above and the same
    // helper session is not ended twice. The task works with its own copy.
    const quint64 stamp = *std::exchange(m_claudeSessionStamp, std::nullopt);
    m_tasks.startLater([this, stamp](CancellationToken) { return m_collaborators.endHelperAccountSession(stamp); });
}

void AuthService::setCurrentUser(std::optional<User> user)
{
    // Going from no user to no user is not announced. Setting a user is announced even if the
    // record is equal, as records are not compared.
    if (!user && !m_currentUser)
        return;
    m_currentUser = std::move(user);
    // Updated before the notification, so a listener that asks for the backend id gets the one
    // belonging to the new record, or none after the user was cleared.
    m_signedIn.setBackendUserId(m_currentUser ? std::optional<QString>(m_currentUser->id) : std::nullopt);
    m_notifier.notify(Field::currentUser);
}

void AuthService::setAuthenticated(bool authenticated)
{
    m_notifier.assign(m_isAuthenticated, authenticated, Field::isAuthenticated);
}

void AuthService::setFirebaseSessionID(std::optional<QString> uid)
{
    m_notifier.assign(m_firebaseSessionID, std::move(uid), Field::firebaseSessionID);
}

void AuthService::setLoading(bool loading)
{
    // The field starts as true, so a first call with true changes nothing and is not announced.
    m_notifier.assign(m_isLoading, loading, Field::isLoading);
}

void AuthService::setRestoringSession(bool restoring)
{
    m_notifier.assign(m_isRestoringSession, restoring, Field::isRestoringSession);
}

void AuthService::setError(std::exception_ptr error)
{
    // Told at every write: the same failure raised again is shown again.
    m_error = std::move(error);
    m_notifier.notify(Field::error);
}

} // namespace quorell
