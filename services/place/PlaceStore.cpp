/*
 * Merges each local change into both the state that is shown and the pending part still to be
 * sent, then restarts a delay that ends in a send. Publishing rebuilds the display order from the
 * state's own order with the held moves replayed on top. Held moves therefore stay visible across
 * publishes until a completed read turns them into a recorded change and clears them.
 */
#include "services/place/PlaceStore.h"

#include "base/time/Clock.h"
#include "services/account/AccountSession.h"
#include "services/account/GuardedByAccount.h"
#include "services/place/WyrleOrder.h"

#include <utility>

namespace quorell {

PlaceStore::PlaceStore(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

PlaceStore::~PlaceStore() = default;

bool PlaceStore::hasUnsentChanges() const
{
    // A send takes its batch out of the pending part before the reply arrives, so an empty pending
    // part alone does not mean that everything was acknowledged.
    return m_pending != PlaceState{} || m_sendTask.has_value();
}

std::optional<TaskHandle> PlaceStore::refreshTask() const
{
    if (!m_refresh)
        return std::nullopt;
    return m_refresh->task;
}

void PlaceStore::record(const PlaceState &change)
{
    if (change == PlaceState{})
        return;
    publish(m_state.merging(change));
    m_pending = m_pending.merging(change);
    restartDebounce();
}

void PlaceStore::recordWyrleOrder(const QStringList &ids, const QDateTime &at)
{
    record(orderChange(ids, at));
}

void PlaceStore::recordActivitySeen(const QString &signature, const QDateTime &at)
{
    PlaceState change;
    change.activitySeen = PlaceState::Stamped<QString>{signature, at};
    record(change);
}

void PlaceStore::moveWyrle(const QString &wyrleId, qsizetype index, const QList<Wyrle> &wyrles)
{
    if (m_hasRead) {
        recordWyrleOrder(reorderWyrleIds(wyrleId, index, sortWyrlesByOrder(wyrles, m_wyrleOrder)), m_deps.clock.now());
        return;
    }
    // The account's own order is not known yet: the move shows now and is
    // replayed over whatever order the first read brings.
    m_heldMoves.append({wyrleId, index, wyrles});
    // The state is unchanged, but publishing it again replays the held moves, now with this one.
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

PlaceState PlaceStore::orderChange(const QStringList &ids, const QDateTime &at)
{
    PlaceState change;
    change.wyrleOrder = PlaceState::Stamped<QStringList>{ids, at};
    return change;
}

void PlaceStore::publish(PlaceState state)
{
    m_state = std::move(state);
    const QStringList ids = replayHeldMoves(m_state.wyrleOrder ? m_state.wyrleOrder->value : QStringList());
    m_notifier.assign(m_wyrleOrder, ids, Field::wyrleOrder);
}

QStringList PlaceStore::replayHeldMoves(QStringList ids) const
{
    // Each move works on the order left by the one before, so the moves must be replayed in the
    // order they were made.
    for (const HeldMove &move : m_heldMoves)
        ids = reorderWyrleIds(move.wyrleId, move.index, sortWyrlesByOrder(move.wyrles, ids));
    return ids;
}

void PlaceStore::restartDebounce()
{
    // Changes at 0 s and 1.5 s give one send, due at 3.5 s.
    cancelDebounce();
    m_flushTask = m_tasks.startNow([this](CancellationToken token) -> QCoro::Task<void> {
        co_await guarded(m_deps.session.handle(), m_deps.clock.sleep(flushDelay, token));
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
