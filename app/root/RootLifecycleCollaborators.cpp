#include "app/root/RootLifecycleCollaborators.h"

#include "localagent/service/LocalAgentService.h"
#include "platform/logging/LoggingCategory.h"
#include "platform/notifications/ApplicationBadge.h"
#include "services/account/SignedInObject.h"
#include "services/activity/ActivityBadgeStore.h"
#include "services/assets/AssetReconciliationCoordinator.h"
#include "services/notifications/PushNotificationService.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/workspace/WorkspaceStore.h"

namespace quorell {

namespace {

QUORELL_LOGGING_CATEGORY(lcLifecycle, "lifecycle")

void lifecycleStepWithoutOwner(const char *step)
{
    qCDebug(lcLifecycle, "%s: skipped", step);
}

} // namespace

RootLifecycleCollaborators::RootLifecycleCollaborators(const OptionalRef<ChatStreamingManager> &streaming,
    const OptionalRef<WorkspaceStore> &workspace, PushNotificationService &push,
    const OptionalRef<ActivityBadgeStore> &activityBadges, AssetReconciliation assets, LocalAgentService &localAgent,
    ApplicationBadge &applicationBadge)
    : m_streaming(streaming)
    , m_workspace(workspace)
    , m_push(push)
    , m_activityBadges(activityBadges)
    , m_assets(assets)
    , m_localAgent(localAgent)
    , m_applicationBadge(applicationBadge)
{
}

QCoro::Task<void> RootLifecycleCollaborators::refreshAllProviderAccounts(CancellationToken)
{
    lifecycleStepWithoutOwner("provider accounts refresh");
    co_return;
}

void RootLifecycleCollaborators::pushRequestPermissionAndRegister(bool prompt)
{
    m_push.registerForPushNotifications(prompt);
}

void RootLifecycleCollaborators::pushNoteAppReturned(const QDateTime &now)
{
    m_push.noteAppReturned(now);
}
void RootLifecycleCollaborators::pushSetForegroundPresence(bool foreground)
{
    m_push.startPresenceReport(foreground);
}
void RootLifecycleCollaborators::pushReportBackgroundPresence()
{
    m_push.reportBackgroundPresence();
}
void RootLifecycleCollaborators::pushNoteAppLeftForeground()
{
    m_push.noteAppLeftForeground();
}
void RootLifecycleCollaborators::activityBadgeStartPolling()
{
    if (const OptionalRef<ActivityBadgeStore> badges = m_activityBadges)
        badges->startPolling();
}

QCoro::Task<void> RootLifecycleCollaborators::activityBadgePerformRefresh()
{
    co_await awaitIfSignedIn(m_activityBadges, &ActivityBadgeStore::performRefresh, false, CancellationToken());
}

void RootLifecycleCollaborators::activityBadgeStopPolling()
{
    if (const OptionalRef<ActivityBadgeStore> badges = m_activityBadges)
        badges->stopPolling();
}

void RootLifecycleCollaborators::localAgentScheduleSync()
{
    m_localAgent.scheduleSync();
}

void RootLifecycleCollaborators::streamingReconcileAllSessions()
{
    if (const OptionalRef<ChatStreamingManager> streaming = m_streaming)
        streaming->reconcileStreamingSessions();
}

QCoro::Task<bool> RootLifecycleCollaborators::workspaceRefreshBootstrap(CancellationToken token)
{
    if (!m_workspace)
        co_return false;
    co_return co_await m_workspace->refreshBootstrap(std::move(token));
}

void RootLifecycleCollaborators::clearApplicationBadge()
{
    m_applicationBadge.clear();
}

void RootLifecycleCollaborators::automationAssetsReconcile(const QString &firebaseSessionID)
{
    if (const OptionalRef<AssetReconciliationCoordinator> automation = m_assets.automation)
        automation->reconcile(firebaseSessionID);
}

void RootLifecycleCollaborators::defaultWyrleResealReconcile(const QString &firebaseSessionID)
{
    if (const OptionalRef<AssetReconciliationCoordinator> reseal = m_assets.defaultWyrleReseal)
        reseal->reconcile(firebaseSessionID);
}

} // namespace quorell
