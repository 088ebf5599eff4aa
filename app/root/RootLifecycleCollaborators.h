#pragma once

#include "app/lifecycle/AppLifecycleCollaborators.h"
#include "base/ref/OptionalRef.h"

namespace quorell {

class ActivityBadgeStore;
class ApplicationBadge;
class AssetReconciliationCoordinator;
class ChatStreamingManager;
class LocalAgentService;
class PushNotificationService;
class WorkspaceStore;
template <typename T>
class OptionalRef;

// The root's side of the lifecycle actions: the streaming step goes to the
// signed-in account's streaming manager (nothing while signed out), the
// activity badge's steps to the account's badge store (nothing while signed
// out), the
// push service's permission, away and presence steps to the push service,
// the bootstrap refresh to the workspace store, the asset steps to the
// account's two reconciliation coordinators (nothing while signed out), the
// local agent's sync to the local agent
// service, and clearing the application badge to the badge. The provider
// accounts refresh has no owner here: it does nothing (logged at debug level).
class RootLifecycleCollaborators final : public AppLifecycleCollaborators
{
public:
    struct AssetReconciliation
    {
        const OptionalRef<AssetReconciliationCoordinator> &automation;
        const OptionalRef<AssetReconciliationCoordinator> &defaultWyrleReseal;
    };

    // streaming, workspace, activityBadges and assets: the signed-in
    // account's manager, stores and coordinators, none while signed out; read
    // at each use.
    RootLifecycleCollaborators(const OptionalRef<ChatStreamingManager> &streaming,
        const OptionalRef<WorkspaceStore> &workspace, PushNotificationService &push,
        const OptionalRef<ActivityBadgeStore> &activityBadges, AssetReconciliation assets,
        LocalAgentService &localAgent, ApplicationBadge &applicationBadge);

    QCoro::Task<void> refreshAllProviderAccounts(CancellationToken token) override;
    void pushRequestPermissionAndRegister(bool prompt) override;
    void pushNoteAppReturned(const QDateTime &now) override;
    void pushSetForegroundPresence(bool foreground) override;
    void pushReportBackgroundPresence() override;
    void pushNoteAppLeftForeground() override;
    void activityBadgeStartPolling() override;
    QCoro::Task<void> activityBadgePerformRefresh() override;
    void activityBadgeStopPolling() override;
    void localAgentScheduleSync() override;
    void streamingReconcileAllSessions() override;
    QCoro::Task<bool> workspaceRefreshBootstrap(CancellationToken token) override;
    void clearApplicationBadge() override;
    void automationAssetsReconcile(const QString &firebaseSessionID) override;
    void defaultWyrleResealReconcile(const QString &firebaseSessionID) override;

private:
    const OptionalRef<ChatStreamingManager> &m_streaming;
    const OptionalRef<WorkspaceStore> &m_workspace;
    PushNotificationService &m_push;
    const OptionalRef<ActivityBadgeStore> &m_activityBadges;
    AssetReconciliation m_assets;
    LocalAgentService &m_localAgent;
    ApplicationBadge &m_applicationBadge;
};

} // namespace quorell
