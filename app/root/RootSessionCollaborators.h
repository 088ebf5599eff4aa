#pragma once

#include "localagent/claude/ClaudeHelperClient.h"
#include "services/auth/SessionCollaborators.h"

#include <functional>

namespace quorell {

class AppState;
class LocalAgentService;
class PlaceStore;
class PushNotificationService;
class WaitingWork;
class WorkspaceStore;
template <typename T>
class OptionalRef;

// The root's side of a session change: each step goes to the object that
// owns it. The workspace's disk snapshot and bootstrap go to the signed-in
// account's workspace store, its files on this computer to the root, the place flush to
// the signed-in account's place store, the onboarding flag, the sign-in
// epoch and the sign-out reset to the app state; the push service closes its offer on an account change, knows when a
// sign-out takes the device off and sends its presence report; the local
// agent's steps go to the local agent service, and the end of an account
// session to the Claude helper app, when one runs.
class RootSessionCollaborators final : public SessionCollaborators
{
public:
    // workspace, place: the signed-in account's stores, none while signed out.
    // forgetWorkspaceFiles deletes the workspace snapshots and stored wyrle
    // avatars of this computer. helperEndpoint finds the Claude helper app.
    RootSessionCollaborators(const OptionalRef<WorkspaceStore> &workspace, AppState &appState,
        const OptionalRef<PlaceStore> &place, PushNotificationService &push, LocalAgentService &localAgent,
        std::function<void()> forgetWorkspaceFiles, ClaudeHelperClient::EndpointProvider helperEndpoint);

    void appStateResetForSignOut() override;
    void appStateSetAsideWorkOf(const QString &userId) override;
    quint64 signInEpoch() const override;
    void loadOnboardingCompletion(const QString &userId) override;
    bool hasCompletedOnboarding() const override;
    void setHasCompletedOnboarding(bool completed) override;

    void pushBeginDeregistering() override;
    void pushResetForAccountChange() override;
    QCoro::Task<void> pushReportPresence(bool foreground, QString accountId, CancellationToken token) override;
    QCoro::Task<void> pushDisableDevice(QString accountId) override;
    void pushEndDeregistering() override;

    void forgetWorkspaceFiles() override;
    void loadDiskSnapshotIfNeeded() override;
    QCoro::Task<bool> refreshBootstrap() override;
    QCoro::Task<void> placeStoreFlush(CancellationToken token) override;

    void localAgentAdvanceSyncDebounceGeneration() override;
    QCoro::Task<void> localAgentForgetAccount() override;
    QCoro::Task<void> localAgentCloseGatewayClients() override;

    QCoro::Task<void> endHelperAccountSession(quint64 stamp) override;

private:
    const OptionalRef<WorkspaceStore> &m_workspace;
    AppState &m_appState;
    const OptionalRef<PlaceStore> &m_place;
    PushNotificationService &m_push;
    LocalAgentService &m_localAgent;
    std::function<void()> m_forgetWorkspaceFiles;
    ClaudeHelperClient::EndpointProvider m_helperEndpoint;
};

} // namespace quorell
