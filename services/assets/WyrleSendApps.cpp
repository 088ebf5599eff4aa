/*
 * Caches the connected apps of each wyrle and keeps them fresh from two bus notifications. One
 * reloads every cached wyrle, the other only the wyrle it names. All loads go through load, where
 * a token per wyrle lets the newest one win, and setByWyrle is the one place the cache is
 * replaced.
 */
#include "services/assets/WyrleSendApps.h"

#include "api/connectedapps/ConnectedAppsNotifications.h"
#include "api/wyrles/WyrleAppBindingsAPI.h"
#include "base/async/GuardedAwait.h"
#include "base/notify/NotificationBus.h"
#include "models/assets/Asset.h"
#include "models/assets/AssetSendDestinations.h"
#include "models/workspace/Wyrle.h"

namespace quorell {

WyrleSendApps::WyrleSendApps(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    m_deps.bus.observe<ConnectedAppsDidChange>(this, [this](const ConnectedAppsDidChange &) {
        m_tasks.startLater([this](CancellationToken) { return reloadCached(); });
    });
    m_deps.bus.observe<WyrleConnectedAppsDidChange>(this, [this](const WyrleConnectedAppsDidChange &n) {
        // A change that names no wyrle reloads nothing.
        std::optional<QString> wyrleId;
        if (!n.wyrleId.isEmpty())
            wyrleId = n.wyrleId;
        m_tasks.startLater([this, wyrleId](CancellationToken) { return load(wyrleId); });
    });
}

std::function<QCoro::Task<WyrleConnectedApps>(QString)> WyrleSendApps::liveLoader(APIClient &client)
{
    return [&client](QString wyrleId) { return WyrleConnectedAppsAPI::fetchConnectedApps(std::move(wyrleId), client); };
}

void WyrleSendApps::setByWyrle(QMap<QString, WyrleConnectedApps> value)
{
    m_notifier.assign(m_byWyrle, std::move(value), Field::byWyrle);
}

QCoro::Task<void> WyrleSendApps::load(std::optional<QString> wyrleId)
{
    if (!wyrleId)
        co_return;
    const QString id = *wyrleId;
    const QUuid token = QUuid::createUuid();
    // Inserting overwrites the token of an older load, which is what makes that load drop its
    // reply.
    m_loads.insert(id, token);

    // A failed load keeps what was cached and reports nothing.
    std::optional<WyrleConnectedApps> reply = (co_await guarded(this, settled(m_deps.load(id)))).value;
    // If load A is overtaken by load B of the same wyrle, A finds B's token and leaves both the
    // entry and the cache alone. A missing entry reads as a null id, which matches no created
    // token.
    if (m_loads.value(id) != token)
        co_return; // a newer load of this wyrle owns the outcome
    // Removed before the reply is looked at: an entry left by a failed load would make
    // ensureLoaded skip this wyrle from then on.
    m_loads.remove(id);
    if (!reply)
        co_return;
    QMap<QString, WyrleConnectedApps> next = m_byWyrle;
    next.insert(id, std::move(*reply));
    setByWyrle(std::move(next));
}

QCoro::Task<void> WyrleSendApps::ensureLoaded(std::optional<QString> wyrleId)
{
    // With a load in flight this returns at once without waiting for it, so the end of
    // ensureLoaded does not mean the apps are there.
    if (!wyrleId || connectedAppsForWyrle(wyrleId) || m_loads.contains(*wyrleId))
        co_return;
    co_await load(std::move(wyrleId));
}

std::optional<WyrleConnectedApps> WyrleSendApps::connectedAppsForWyrle(const std::optional<QString> &wyrleId) const
{
    if (!wyrleId)
        return std::nullopt;
    const auto found = m_byWyrle.constFind(*wyrleId);
    if (found == m_byWyrle.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<WyrleConnectedApps> WyrleSendApps::connectedAppsForAsset(const Asset &asset) const
{
    // An unset wyrles function counts as an empty list.
    const QList<Wyrle> wyrles = m_deps.wyrles ? m_deps.wyrles() : QList<Wyrle>{};
    return connectedAppsForWyrle(resolvedWyrleId(asset, wyrles));
}

QCoro::Task<void> WyrleSendApps::reloadCached()
{
    // The keys are copied because each load may replace m_byWyrle during the loop. Wyrles are
    // reloaded one after another, and a failed one does not stop the rest.
    const QStringList wyrleIds = m_byWyrle.keys();
    for (const QString &wyrleId : wyrleIds) {
        std::optional<QString> next = wyrleId;
        co_await guarded(this, load(std::move(next)));
    }
}

} // namespace quorell
