#pragma once

#include "api/connectedapps/ConnectedAppsNotifications.h"
#include "services/wyrles/WyrleConnectedAppsManaging.h"

#include <functional>
#include <memory>

namespace quorell {

class APIClient;
class NotificationBus;

// The live connections of a wyrle over the wyrle endpoints. Announces each
// app change the backend took with WyrleConnectedAppsDidChange, and each AI
// connection turned on or off with AIConnectionUseChanged after the provider
// accounts' cache was emptied; a failed change posts nothing and its
// APIError reaches the caller unchanged. Main thread only.
class WyrleConnectedAppsManager final : public WyrleConnectedAppsManaging
{
public:
    struct Dependencies
    {
        APIClient &api;
        NotificationBus &notifications;
        // Drops the provider account service's cached and in-flight lists.
        std::function<void()> invalidateProviderAccounts;
    };

    explicit WyrleConnectedAppsManager(Dependencies dependencies);
    WyrleConnectedAppsManager(const WyrleConnectedAppsManager &) = delete;
    WyrleConnectedAppsManager &operator=(const WyrleConnectedAppsManager &) = delete;
    ~WyrleConnectedAppsManager() override;

    QCoro::Task<WyrleConnectedApps> connectedApps(QString wyrleId, CancellationToken token) override;
    QCoro::Task<WyrleProviderAccounts> providerAccounts(QString wyrleId, CancellationToken token) override;
    QCoro::Task<void> addProviderAccount(QString wyrleId, QString accountId, CancellationToken token) override;
    QCoro::Task<void> removeProviderAccount(QString wyrleId, QString accountId, CancellationToken token) override;
    QCoro::Task<void> saveApp(QString wyrleId, QString provider, WyrleAppChoice choice,
        CancellationToken token) override;
    QCoro::Task<void> removeApp(QString wyrleId, QString provider, CancellationToken token) override;

private:
    Dependencies m_deps;
    // A change that ends after the manager is gone announces nothing.
    std::shared_ptr<const bool> m_lifetime = std::make_shared<const bool>(true);
};

} // namespace quorell
