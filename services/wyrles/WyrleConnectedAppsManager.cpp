#include "services/wyrles/WyrleConnectedAppsManager.h"

#include "api/client/APIClient.h"
#include "api/wyrles/WyrleAppBindingsAPI.h"
#include "base/async/GuardedAwait.h"
#include "base/notify/NotificationBus.h"
#include "models/workspace/WyrleAppBinding.h"

namespace quorell {

WyrleConnectedAppsManager::WyrleConnectedAppsManager(Dependencies dependencies)
    : m_deps(dependencies)
{
}

WyrleConnectedAppsManager::~WyrleConnectedAppsManager() = default;

QCoro::Task<void> WyrleConnectedAppsManager::saveApp(QString wyrleId, QString provider, WyrleAppChoice choice,
    CancellationToken token)
{
    const std::weak_ptr<const bool> alive = m_lifetime;
    co_await guarded(alive, WyrleConnectedAppsAPI::bindApp(wyrleId, std::move(provider), std::move(choice),
        m_deps.api, std::move(token)));
    m_deps.notifications.post(WyrleConnectedAppsDidChange{.wyrleId = wyrleId});
}

QCoro::Task<void> WyrleConnectedAppsManager::removeApp(QString wyrleId, QString provider, CancellationToken token)
{
    const std::weak_ptr<const bool> alive = m_lifetime;
    co_await guarded(alive, WyrleConnectedAppsAPI::unbindApp(wyrleId, std::move(provider), m_deps.api,
        std::move(token)));
    m_deps.notifications.post(WyrleConnectedAppsDidChange{.wyrleId = wyrleId});
}

} // namespace quorell
