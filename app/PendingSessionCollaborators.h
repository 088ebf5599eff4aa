#pragma once

#include "services/auth/SessionCollaborators.h"

namespace quorell {

class PlaceStore;

// The session's collaborators while the services they stand for are not
// built yet: each step does nothing (logged at debug level), the bootstrap
// delivers nothing, so the session loads its user from "/auth/me", and the
// onboarding flag lives in memory. Each service's own work replaces its
// steps here with calls into it.
class PendingSessionCollaborators final : public SessionCollaborators
{
public:
    explicit PendingSessionCollaborators(PlaceStore &placeStore) : m_placeStore(placeStore) {}

    void appStateResetForSignOut() override;
    quint64 signInEpoch() const override { return 0; }
    void loadOnboardingCompletion(const QString &userId) override;
    bool hasCompletedOnboarding() const override { return m_hasCompletedOnboarding; }
    void setHasCompletedOnboarding(bool completed) override { m_hasCompletedOnboarding = completed; }

    void pushBeginDeregistering() override;
    void pushResetForAccountChange() override;
    QCoro::Task<void> pushReportPresence(bool foreground, QString accountId, CancellationToken token) override;
    QCoro::Task<void> pushDisableDevice(QString accountId) override;
    void pushEndDeregistering() override;

    void streamingResetForAccountChange() override;

    void workspaceStoreResetForAccountChange() override;
    void waitingWorkReset() override;
    void loadDiskSnapshotIfNeeded() override;
    QCoro::Task<bool> refreshBootstrap() override;
    QCoro::Task<void> placeStoreFlush(CancellationToken token) override;
    void activityBadgeReset() override;

    void invalidateProviderAccountCaches() override;
    void providerReadinessResetForSignOut() override;
    void providerReadinessActivate(const QString &firebaseUserID) override;

    void clearSendApps() override;

    void localAgentAdvanceSyncDebounceGeneration() override;
    QCoro::Task<void> localAgentForgetAccount() override;
    QCoro::Task<void> localAgentCloseGatewayClients() override;

    QCoro::Task<void> endHelperAccountSession(quint64 stamp) override;

private:
    PlaceStore &m_placeStore;
    bool m_hasCompletedOnboarding = false;
};

} // namespace quorell
