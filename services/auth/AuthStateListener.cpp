#include "services/auth/AuthService.h"

#include "base/async/Guarded.h"
#include "base/async/GuardedAwait.h"
#include "base/time/Clock.h"
#include "platform/identity/IdentityClient.h"
#include "services/account/CurrentAccount.h"
#include "services/analytics/AnalyticsService.h"
#include "services/auth/SessionCollaborators.h"
#include "services/auth/SignedInAccount.h"
#include "services/liveactivity/LiveActivityService.h"

#include <QtCore/QPointer>

namespace quorell {

QCoro::Task<void> AuthService::handleAuthStateChange(std::optional<IdentityUser> user)
{
    const std::optional<QString> reportedUid = user ? std::optional<QString>(user->uid) : std::nullopt;
    // An event overtaken by a later change of user says nothing about now.
    if (!isCurrentUid(reportedUid))
        co_return;

    if (m_firebaseSessionID != reportedUid)
        endHelperSession();
    if (reportedUid && !m_claudeSessionStamp)
        m_claudeSessionStamp = quint64(m_clock.monotonicNow().time_since_epoch().count());

    const qint64 generation = m_signedIn.beginSession();
    setLoading(true);

    if (!reportedUid) {
        // A session still adopted here ended without the person signing out
        // (the identity service refused it): their unsent work waits for them.
        if (m_firebaseSessionID)
            m_collaborators.appStateSetAsideWorkOf(*m_firebaseSessionID);
        co_await resetForSignOut();
        co_return;
    }
    if (m_firebaseSessionID && m_firebaseSessionID != reportedUid)
        resetForAccountSwitch();
    adopt(*reportedUid, generation);
}

QCoro::Task<void> AuthService::resetForSignOut()
{
    m_collaborators.appStateResetForSignOut();
    m_collaborators.pushResetForAccountChange();
    m_liveActivities.stopAll();
    m_liveActivities.setEndLeftovers(true);
    setFirebaseSessionID(std::nullopt);
    setCurrentUser(std::nullopt);
    // The main content goes first: it holds the account's objects.
    setAuthenticated(false);
    m_currentAccount.signOut();
    m_collaborators.forgetWorkspaceFiles();
    m_analytics.resetAttemptsForAccountChange();
    m_collaborators.localAgentAdvanceSyncDebounceGeneration();

    const Settled<void> forgotten = co_await guarded(this, settled(m_collaborators.localAgentForgetAccount()));
    // The listener cannot fail: the sign-out is over either way.
    if (forgotten.failure)
        reportEscapedError(forgotten.failure, QStringLiteral("the local agent's sign-out"));
    setLoading(false);
    setRestoringSession(false);
}

void AuthService::resetForAccountSwitch()
{
    m_collaborators.appStateResetForSignOut();
    m_collaborators.pushResetForAccountChange();
    m_liveActivities.stopAll();
    m_liveActivities.setEndLeftovers(true);
    m_collaborators.forgetWorkspaceFiles();
    m_analytics.resetAttemptsForAccountChange();
    m_tasks.startLater([this](CancellationToken) { return m_collaborators.localAgentCloseGatewayClients(); });
    setCurrentUser(std::nullopt);
}

void AuthService::adopt(const QString &uid, qint64 generation)
{
    setFirebaseSessionID(uid);
    try {
        m_currentAccount.signIn(uid);
    } catch (...) {
        // Nobody's account objects exist then; the session itself stands.
        reportEscapedError(std::current_exception(), QStringLiteral("building the account's objects"));
    }
    setAuthenticated(true);
    m_collaborators.loadDiskSnapshotIfNeeded();
    setLoading(false);
    setRestoringSession(false);

    const QPointer<AuthService> self(this);
    // The token fires when the service goes: the load then ends at its next wait.
    m_tasks.startLater([self, generation](CancellationToken token) -> QCoro::Task<void> {
        if (!self)
            co_return;
        const bool delivered = co_await guarded(self, self->m_collaborators.refreshBootstrap());
        // A bootstrap that failed leaves the user record to "/auth/me".
        if (delivered || self->m_signedIn.sessionGeneration() != generation || !self->m_identity.currentUser())
            co_return;
        co_await self->loadCurrentUser(token);
    });
}

} // namespace quorell
