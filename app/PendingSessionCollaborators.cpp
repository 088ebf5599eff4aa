/*
 * Passes each step of the session's account handling to the service that owns the state concerned,
 * and keeps no account state in these methods. A step is a plain call on a held reference, one of
 * two injected callbacks, or a task that the caller awaits. The order of the steps is the
 * caller's: nothing here checks that a reset came before a load. Steps with no service behind them
 * write a debug line and finish at once, so a session awaiting them goes straight on.
 */
#include "app/PendingSessionCollaborators.h"

#include "localagent/service/LocalAgentService.h"
#include "platform/logging/LoggingCategory.h"
#include "services/activity/ActivityBadgeStore.h"
#include "services/appstate/AppState.h"
#include "services/attention/InAppNotificationStore.h"
#include "services/notifications/PushNotificationService.h"
#include "services/place/PlaceStore.h"
#include "services/providers/ProviderReadinessStore.h"
#include "services/workspace/WaitingWork.h"
#include "services/workspace/WorkspaceStore.h"

namespace quorell {

namespace {

QUORELL_LOGGING_CATEGORY(lcSession, "session")

void notBuiltYet(const char *step)
{
    qCDebug(lcSession, "%s: not built yet", step);
}

} // namespace

// The services are held by reference and not owned, so they must outlive this object and the tasks
// it returns. Both callbacks are later called without a test, and an empty std::function would
// throw std::bad_function_call, so each must be set.
PendingSessionCollaborators::PendingSessionCollaborators(WorkspaceStore &workspace, AppState &appState,
                                                         PlaceStore &placeStore, WaitingWork &waitingWork,
                                                         ActivityBadgeStore &activityBadges,
                                                         InAppNotificationStore &inAppNotifications,
                                                         ProviderReadinessStore &readiness,
                                                         PushNotificationService &push,
                                                         LocalAgentService &localAgent,
                                                         std::function<void()> resetStreaming,
                                                         std::function<void()> resetSendApps)
    : m_workspace(workspace)
    , m_appState(appState)
    , m_placeStore(placeStore)
    , m_waitingWork(waitingWork)
    , m_activityBadges(activityBadges)
    , m_inAppNotifications(inAppNotifications)
    , m_readiness(readiness)
    , m_push(push)
    , m_localAgent(localAgent)
    , m_resetStreaming(std::move(resetStreaming))
    , m_resetSendApps(std::move(resetSendApps))
{
}

void PendingSessionCollaborators::appStateResetForSignOut()
{
    m_appState.resetForSignOut();
    // A banner answers as the account it was shown for, which is gone.
    m_inAppNotifications.reset();
}

// Read from the app state at each call and not cached, so a caller comparing epochs before and
// after a wait sees a change.
quint64 PendingSessionCollaborators::signInEpoch() const { return m_appState.signInEpoch(); }

void PendingSessionCollaborators::loadOnboardingCompletion(const QString &userId)
{
    m_appState.loadOnboardingCompletion(userId);
}

bool PendingSessionCollaborators::hasCompletedOnboarding() const { return m_appState.hasCompletedOnboarding(); }

void PendingSessionCollaborators::setHasCompletedOnboarding(bool completed)
{
    m_appState.setHasCompletedOnboarding(completed);
}

// Opens a span that pushEndDeregistering closes. No other method here clears the flag, so a caller
// must reach the end step also when the work between them fails.
void PendingSessionCollaborators::pushBeginDeregistering() { m_push.setDeregistering(true); }
void PendingSessionCollaborators::pushResetForAccountChange() { m_push.resetAccountState(); }

QCoro::Task<void> PendingSessionCollaborators::pushReportPresence(bool, QString, CancellationToken)
{
    notBuiltYet("presence report");
    // The co_return makes this a coroutine, which gives the caller a finished task to await.
    co_return;
}

QCoro::Task<void> PendingSessionCollaborators::pushDisableDevice(QString)
{
    notBuiltYet("push device disable");
    co_return;
}

void PendingSessionCollaborators::pushEndDeregistering() { m_push.setDeregistering(false); }
void PendingSessionCollaborators::streamingResetForAccountChange() { m_resetStreaming(); }
// An account change uses the same store reset as a sign-out.
void PendingSessionCollaborators::workspaceStoreResetForAccountChange() { m_workspace.resetForSignOut(); }
void PendingSessionCollaborators::waitingWorkReset() { m_waitingWork.reset(); }
// No check is made here for a snapshot already loaded: every call reaches the store.
void PendingSessionCollaborators::loadDiskSnapshotIfNeeded() { m_workspace.restoreFromDisk(); }

QCoro::Task<bool> PendingSessionCollaborators::refreshBootstrap()
{
    // The store's own task is handed back with no coroutine frame in between, so its result and
    // any exception reach the awaiting caller directly.
    return m_workspace.refreshBootstrap();
}

QCoro::Task<void> PendingSessionCollaborators::placeStoreFlush(CancellationToken token)
{
    // The token is a by-value parameter kept in this coroutine's frame; it can be moved on because
    // nothing here reads it afterwards.
    co_await m_placeStore.flush(std::move(token));
}

void PendingSessionCollaborators::activityBadgeReset() { m_activityBadges.reset(); }
void PendingSessionCollaborators::invalidateProviderAccountCaches() { notBuiltYet("provider account caches"); }
void PendingSessionCollaborators::providerReadinessResetForSignOut() { m_readiness.reset(); }
// Counterpart of providerReadinessResetForSignOut: one binds the readiness store to a user id, the
// other resets it.
void PendingSessionCollaborators::providerReadinessActivate(const QString &firebaseUserID)
{
    m_readiness.adoptIdentity(firebaseUserID);
}
void PendingSessionCollaborators::clearSendApps() { m_resetSendApps(); }
void PendingSessionCollaborators::localAgentAdvanceSyncDebounceGeneration()
{
    m_localAgent.advanceSyncDebounceGeneration();
}

QCoro::Task<void> PendingSessionCollaborators::localAgentForgetAccount() { return m_localAgent.resetAccountBinding(); }

QCoro::Task<void> PendingSessionCollaborators::localAgentCloseGatewayClients()
{
    return m_localAgent.cancelOpenClawRelayWork();
}

QCoro::Task<void> PendingSessionCollaborators::endHelperAccountSession(quint64)
{
    notBuiltYet("helper app session end");
    co_return;
}

} // namespace quorell
