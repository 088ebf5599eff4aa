/*
 * Passes lifecycle calls on to the stores, services and asset coordinators that do the work, and
 * keeps no progress of its own. Steps with nothing to forward to write one debug line and return,
 * so a caller can run its whole sequence. Steps that take time return a task to await; the others
 * return nothing to wait on.
 */
#include "app/PendingLifecycleCollaborators.h"

#include "localagent/service/LocalAgentService.h"
#include "platform/logging/LoggingCategory.h"
#include "services/activity/ActivityBadgeStore.h"
#include "services/assets/AssetReconciliationCoordinator.h"
#include "services/notifications/PushNotificationService.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/workspace/WorkspaceStore.h"

namespace quorell {

namespace {

QUORELL_LOGGING_CATEGORY(lcLifecycle, "lifecycle")

void lifecycleStepNotBuiltYet(const char *step)
{
    // The step's name goes in front, as in "push presence: not built yet".
    qCDebug(lcLifecycle, "%s: not built yet", step);
}

} // namespace

PendingLifecycleCollaborators::PendingLifecycleCollaborators(ChatStreamingManager &streaming, WorkspaceStore &workspace,
    PushNotificationService &push, ActivityBadgeStore &activityBadges, AssetReconciliation assets,
    LocalAgentService &localAgent)
    : m_streaming(streaming)
    , m_workspace(workspace)
    , m_push(push)
    , m_activityBadges(activityBadges)
    , m_assets(assets)
    , m_localAgent(localAgent)
{
}

// A QCoro task starts at the call, so the line is logged before the caller awaits. The co_return
// makes this a coroutine, and its task is already complete when returned.
QCoro::Task<void> PendingLifecycleCollaborators::refreshAllProviderAccounts(CancellationToken)
{
    lifecycleStepNotBuiltYet("provider accounts refresh");
    co_return;
}

void PendingLifecycleCollaborators::pushRequestPermissionAndRegister(bool prompt)
{
    m_push.registerForPushNotifications(prompt);
}

void PendingLifecycleCollaborators::pushNoteAppReturned(const QDateTime &now) { m_push.noteAppReturned(now); }
void PendingLifecycleCollaborators::pushSetForegroundPresence(bool) { lifecycleStepNotBuiltYet("push presence"); }
void PendingLifecycleCollaborators::pushReportBackgroundPresence() { lifecycleStepNotBuiltYet("push presence"); }
void PendingLifecycleCollaborators::pushNoteAppLeftForeground() { m_push.noteAppLeftForeground(); }
void PendingLifecycleCollaborators::activityBadgeStartPolling() { m_activityBadges.startPolling(); }

QCoro::Task<void> PendingLifecycleCollaborators::activityBadgePerformRefresh()
{
    // Awaiting here keeps this task open until the store's refresh ends.
    co_await m_activityBadges.performRefresh(false);
}

void PendingLifecycleCollaborators::activityBadgeReset() { m_activityBadges.reset(); }
void PendingLifecycleCollaborators::activityBadgeStopPolling() { m_activityBadges.stopPolling(); }

void PendingLifecycleCollaborators::localAgentScheduleSync() { m_localAgent.scheduleSync(); }

void PendingLifecycleCollaborators::streamingReconcileAllSessions() { m_streaming.reconcileStreamingSessions(); }

QCoro::Task<bool> PendingLifecycleCollaborators::workspaceRefreshBootstrap(CancellationToken token)
{
    // Not a coroutine itself: the caller gets the store's own task, and with it the bool result.
    // The token is moved because this is its last use.
    return m_workspace.refreshBootstrap(std::move(token));
}

void PendingLifecycleCollaborators::clearApplicationBadge() { lifecycleStepNotBuiltYet("application badge"); }

void PendingLifecycleCollaborators::automationAssetsReconcile(const QString &firebaseSessionID)
{
    m_assets.automation.reconcile(firebaseSessionID);
}

// Cancels this coordinator alone; the reseal has its own cancel, so stopping both takes two calls.
void PendingLifecycleCollaborators::automationAssetsCancel() { m_assets.automation.cancel(); }

void PendingLifecycleCollaborators::defaultWyrleResealReconcile(const QString &firebaseSessionID)
{
    m_assets.defaultWyrleReseal.reconcile(firebaseSessionID);
}

void PendingLifecycleCollaborators::defaultWyrleResealCancel() { m_assets.defaultWyrleReseal.cancel(); }

} // namespace quorell
