#pragma once

#include "base/async/Cancellation.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

namespace quorell {

struct WyrleAppChoice;
struct WyrleConnectedApps;
struct WyrleProviderAccounts;

// What a wyrle's connections page asks of the backend: its app bindings and
// the AI connections it may use. Each operation gives its result or fails
// with the API client's error (or Cancelled).
class WyrleConnectedAppsManaging
{
public:
    virtual ~WyrleConnectedAppsManaging() = default;

    virtual QCoro::Task<WyrleConnectedApps> connectedApps(QString wyrleId, CancellationToken token) = 0;
    virtual QCoro::Task<WyrleProviderAccounts> providerAccounts(QString wyrleId, CancellationToken token) = 0;
    virtual QCoro::Task<void> addProviderAccount(QString wyrleId, QString accountId, CancellationToken token) = 0;
    virtual QCoro::Task<void> removeProviderAccount(QString wyrleId, QString accountId, CancellationToken token) = 0;
    // Binds the app, or changes the account, access mode or resources of its
    // binding, to exactly what choice says.
    virtual QCoro::Task<void> saveApp(QString wyrleId, QString provider, WyrleAppChoice choice,
        CancellationToken token) = 0;
    virtual QCoro::Task<void> removeApp(QString wyrleId, QString provider, CancellationToken token) = 0;

protected:
    WyrleConnectedAppsManaging() = default;
    WyrleConnectedAppsManaging(const WyrleConnectedAppsManaging &) = default;
    WyrleConnectedAppsManaging &operator=(const WyrleConnectedAppsManaging &) = default;
};

} // namespace quorell
