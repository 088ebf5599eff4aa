/*
 * Reads and changes a wyrle's app bindings and provider accounts by forwarding to the endpoint
 * functions, keeping no results of its own. Each call awaits its request behind a weak pointer to
 * m_lifetime, so the steps after the wait don't run on a destroyed manager. App changes post their
 * notification here once the request succeeds. Provider account changes instead pass the bus and
 * the cache-dropping callback down with the request.
 */
#include "services/wyrles/WyrleConnectedAppsManager.h"

#include "api/client/APIClient.h"
#include "api/wyrles/WyrleAppBindingsAPI.h"
#include "api/wyrles/WyrleConnectedAppsAPI.h"
#include "base/async/GuardedAwait.h"
#include "base/notify/NotificationBus.h"
#include "models/workspace/WyrleAppBinding.h"
#include "models/workspace/WyrleProviderAccounts.h"

namespace quorell {

WyrleConnectedAppsManager::WyrleConnectedAppsManager(Dependencies dependencies)
    : m_deps(std::move(dependencies))
{
}

WyrleConnectedAppsManager::~WyrleConnectedAppsManager() = default;

QCoro::Task<WyrleConnectedApps> WyrleConnectedAppsManager::connectedApps(QString wyrleId, CancellationToken token)
{
    const std::weak_ptr<const bool> alive = m_lifetime;
    co_return co_await guarded(alive,
        WyrleConnectedAppsAPI::fetchConnectedApps(std::move(wyrleId), m_deps.api, std::move(token)));
}

QCoro::Task<WyrleProviderAccounts> WyrleConnectedAppsManager::providerAccounts(QString wyrleId, CancellationToken token)
{
    const std::weak_ptr<const bool> alive = m_lifetime;
    co_return co_await guarded(alive,
        WyrleConnectedAppsAPI::fetchProviderAccounts(std::move(wyrleId), m_deps.api, std::move(token)));
}

QCoro::Task<void> WyrleConnectedAppsManager::addProviderAccount(QString wyrleId, QString accountId,
    CancellationToken token)
{
    const std::weak_ptr<const bool> alive = m_lifetime;
    // Nothing is posted after this wait: the bus and the callback travel with the request, which
    // keeps emptying the cache and announcing the change together in one place.
    co_await guarded(alive,
        WyrleConnectedAppsAPI::addProviderAccount(std::move(wyrleId), std::move(accountId), std::nullopt,
            {m_deps.notifications, m_deps.invalidateProviderAccounts}, m_deps.api, std::move(token)));
}

QCoro::Task<void> WyrleConnectedAppsManager::removeProviderAccount(QString wyrleId, QString accountId,
    CancellationToken token)
{
    const std::weak_ptr<const bool> alive = m_lifetime;
    co_await guarded(alive,
        WyrleConnectedAppsAPI::removeProviderAccount(std::move(wyrleId), std::move(accountId), std::nullopt,
            {m_deps.notifications, m_deps.invalidateProviderAccounts}, m_deps.api, std::move(token)));
}

QCoro::Task<void> WyrleConnectedAppsManager::saveApp(QString wyrleId, QString provider, WyrleAppChoice choice,
    CancellationToken token)
{
    const std::weak_ptr<const bool> alive = m_lifetime;
    // wyrleId is copied into the request while provider and choice are moved, because the
    // notification below still needs the id. Moving it here could announce a change for an empty
    // id.
    co_await guarded(alive,
        WyrleConnectedAppsAPI::bindApp(wyrleId, std::move(provider), std::move(choice), m_deps.api, std::move(token)));
    m_deps.notifications.post(WyrleConnectedAppsDidChange{.wyrleId = wyrleId});
}

QCoro::Task<void> WyrleConnectedAppsManager::removeApp(QString wyrleId, QString provider, CancellationToken token)
{
    const std::weak_ptr<const bool> alive = m_lifetime;
    // A failure throws from this wait and skips the post, so listeners hear only of removals that
    // succeeded.
    co_await guarded(alive,
        WyrleConnectedAppsAPI::unbindApp(wyrleId, std::move(provider), m_deps.api, std::move(token)));
    m_deps.notifications.post(WyrleConnectedAppsDidChange{.wyrleId = wyrleId});
}

} // namespace quorell
