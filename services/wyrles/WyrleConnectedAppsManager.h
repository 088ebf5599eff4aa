#pragma once

#include "api/connectedapps/ConnectedAppsNotifications.h"
#include "base/async/Cancellation.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <memory>

namespace quorell {

class APIClient;
class NotificationBus;
struct WyrleAppChoice;

// Binds and unbinds a wyrle's apps, and announces each change that the
// backend took with WyrleConnectedAppsDidChange; a failed change posts
// nothing and its APIError reaches the caller unchanged. Main thread only.
class WyrleConnectedAppsManager
{
public:
    struct Dependencies
    {
        APIClient &api;
        NotificationBus &notifications;
    };

    explicit WyrleConnectedAppsManager(Dependencies dependencies);
    WyrleConnectedAppsManager(const WyrleConnectedAppsManager &) = delete;
    WyrleConnectedAppsManager &operator=(const WyrleConnectedAppsManager &) = delete;
    ~WyrleConnectedAppsManager();

    // Binds the app, or changes the account, access mode or resources of its
    // binding, to exactly what choice says.
    QCoro::Task<void> saveApp(QString wyrleId, QString provider, WyrleAppChoice choice, CancellationToken token = {});
    QCoro::Task<void> removeApp(QString wyrleId, QString provider, CancellationToken token = {});

private:
    Dependencies m_deps;
    // A change that ends after the manager is gone announces nothing.
    std::shared_ptr<const bool> m_lifetime = std::make_shared<const bool>(true);
};

} // namespace quorell
