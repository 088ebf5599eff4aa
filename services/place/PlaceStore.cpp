#include "services/place/PlaceStore.h"

#include "base/async/GuardedAwait.h"
#include "base/time/Clock.h"
#include "services/place/WyrleOrder.h"

#include <utility>

namespace quorell {

PlaceStore::PlaceStore(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

PlaceStore::~PlaceStore() = default;

bool PlaceStore::hasReadForCurrentAccount() const
{
    const std::optional<QString> current = m_deps.currentAccountId();
    return m_hasRead && m_accountId && current && *current == *m_accountId;
}

PlaceState PlaceStore::currentState() const
{
    const std::optional<QString> current = m_deps.currentAccountId();
    return m_accountId && current && *current == *m_accountId ? m_state : PlaceState{};
}

bool PlaceStore::hasUnsentChanges() const
{
    return m_pending != PlaceState{} || m_sendTask.has_value();
}

std::optional<TaskHandle> PlaceStore::refreshTask() const
{
    if (!m_refresh)
        return std::nullopt;
    return m_refresh->task;
}

void PlaceStore::record(const PlaceState &change, const QString &accountId)
{
    const std::optional<QString> current = m_deps.currentAccountId();
    if (!current || *current != accountId || change == PlaceState{})
        return;
    adopt(accountId);
    publish(m_state.merging(change));
    m_pending = m_pending.merging(change);
    restartDebounce();
}

void PlaceStore::recordWyrleOrder(const QStringList &ids, const QDateTime &at)
{
    const std::optional<QString> current = m_deps.currentAccountId();
    if (!current)
        return;
    record(orderChange(ids, at), *current);
}

void PlaceStore::recordActivitySeen(const QString &signature, const QDateTime &at)
{
    const std::optional<QString> current = m_deps.currentAccountId();
    if (!current)
        return;
    PlaceState change;
    change.activitySeen = PlaceState::Stamped<QString>{signature, at};
    record(change, *current);
}

void PlaceStore::moveWyrle(const QString &wyrleId, qsizetype index, const QList<Wyrle> &wyrles)
{
    const std::optional<QString> current = m_deps.currentAccountId();
    if (!current)
        return;
    if (hasReadForCurrentAccount()) {
        recordWyrleOrder(reorderWyrleIds(wyrleId, index, sortWyrlesByOrder(wyrles, m_wyrleOrder)),
            m_deps.clock.now());
        return;
    }
    // The account's own order is not known yet: the move shows now and is
    // replayed over whatever order the first read brings.
    adopt(*current);
    m_heldMoves.append({wyrleId, index, wyrles});
    publish(m_state);
}

void PlaceStore::runAfterAcknowledgement(const QString &key, std::function<void()> action)
{
    if (m_pending == PlaceState{} && !m_sendTask) {
        action();
        return;
    }
    m_afterAcknowledgement.insert(key, std::move(action));
}

void PlaceStore::reset()
{
    cancelDebounce();
    // Tasks in flight go on; new ids keep them from clearing newer handles.
    m_refresh.reset();
    m_sendTask.reset();
    ++m_refreshId;
    ++m_sendId;
    m_afterAcknowledgement.clear();
    m_heldMoves.clear();
    m_hasAdoptedDeviceKept = false;
    m_hasRead = false;
    m_accountId.reset();
    ++m_binding;
    m_pending = {};
    publish({});
}

void PlaceStore::adopt(const QString &accountId)
{
    if (m_accountId == accountId)
        return;
    m_accountId = accountId;
    ++m_binding;
    m_hasRead = false;
    m_afterAcknowledgement.clear();
    m_heldMoves.clear();
    m_hasAdoptedDeviceKept = false;
    m_pending = {};
    publish({});
}

PlaceState PlaceStore::orderChange(const QStringList &ids, const QDateTime &at)
{
    PlaceState change;
    change.wyrleOrder = PlaceState::Stamped<QStringList>{ids, at};
    return change;
}

bool PlaceStore::isBoundTo(const QString &accountId, quint64 binding) const
{
    const std::optional<QString> current = m_deps.currentAccountId();
    return m_binding == binding && m_accountId == accountId && current == accountId;
}

void PlaceStore::publish(PlaceState state)
{
    m_state = std::move(state);
    const QStringList ids = replayHeldMoves(m_state.wyrleOrder ? m_state.wyrleOrder->value : QStringList());
    m_notifier.assign(m_wyrleOrder, ids, Field::wyrleOrder);
}

QStringList PlaceStore::replayHeldMoves(QStringList ids) const
{
    for (const HeldMove &move : m_heldMoves)
        ids = reorderWyrleIds(move.wyrleId, move.index, sortWyrlesByOrder(move.wyrles, ids));
    return ids;
}

void PlaceStore::restartDebounce()
{
    cancelDebounce();
    m_flushTask = m_tasks.startNow([this](CancellationToken token) -> QCoro::Task<void> {
        co_await guarded(this, m_deps.clock.sleep(flushDelay, token));
        if (token.isCancelled())
            co_return;
        // Once due, the send goes on even when a later change cancels this task.
        const CancellationToken whileSending;
        co_await send(whileSending);
    });
}

void PlaceStore::cancelDebounce()
{
    if (m_flushTask)
        m_flushTask->cancel();
    m_flushTask.reset();
}

} // namespace quorell
