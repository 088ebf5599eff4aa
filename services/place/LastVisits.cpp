/*
 * Keeps track of the wyrle and thread the user is in and sends each arrival, departure and
 * presence stamp to the place store as a small PlaceState change. Changes pass through record,
 * which hands them to the store once it has read, and otherwise merges them into m_deferred and
 * starts the retry loop. The store's read callback leads to placeDidRead, which stops the loop,
 * flushes the collected changes and then tells the owners. Readiness is asked of the store each
 * time and not cached here.
 */
#include "services/place/LastVisits.h"

#include "base/time/Clock.h"
#include "platform/defaults/UserDefaults.h"
#include "services/place/DeviceKeptPlace.h"
#include "services/place/PlaceStore.h"

#include <algorithm>
#include <utility>

namespace quorell {

namespace {

const QString lastVisitsDevice = QStringLiteral("mac");

QString lastWyrleKey(const QString &accountId)
{
    return QStringLiteral("lastWyrle.") + accountId;
}

PlaceState wyrleVisit(const QString &wyrleId, const QDateTime &at)
{
    PlaceState change;
    change.wyrles.insert(wyrleId, PlaceState::Wyrle{.lastVisitAt = at});
    return change;
}

PlaceState threadVisit(const QString &threadId, const QDateTime &at)
{
    PlaceState change;
    change.threadVisits.insert(threadId, at);
    return change;
}

} // namespace

// Attempt 0 waits 2 s and attempt 4 waits 32 s; attempt 5 would give 64 s and is cut to 60.
// Clamping the exponent keeps the shift valid for any attempt number.
std::chrono::milliseconds LastVisits::retryBackoff(int attempt)
{
    const int exponent = std::clamp(attempt, 0, 5);
    return std::min<std::chrono::milliseconds>(std::chrono::seconds(2LL << exponent), std::chrono::seconds(60));
}

LastVisits::LastVisits(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    // The store keeps this callback, so it holds the object weakly and does nothing once the
    // object is gone.
    const QPointer<LastVisits> self(this);
    m_deps.store.setDidRead([self] {
        if (self)
            self->placeDidRead();
    });
}

LastVisits::~LastVisits() = default;

LastVisits::DeferredArrival LastVisits::arriveAtWyrle(const QString &wyrleId, const QDateTime &at)
{
    m_deps.defaults.setString(lastWyrleKey(m_deps.accountId), wyrleId);
    if (!isReadyForCurrentAccount()) {
        // While the arrival waits there is no present wyrle, so stampPresence does not stamp one.
        // A further arrival replaces the waiting one; only the latest is kept.
        m_presentWyrle.reset();
        m_deferredWyrle = wyrleId;
        scheduleRetry();
        return {};
    }

    m_deferredWyrle.reset();
    const std::optional<QString> previous = std::exchange(m_presentWyrle, wyrleId);
    // Looked up before record runs, or the answer would be the visit being recorded now. An
    // unknown wyrle gives an empty entry and so no previous visit.
    const DeferredArrival arrival{m_deps.store.currentState().wyrles.value(wyrleId).lastVisitAt};

    PlaceState change = wyrleVisit(wyrleId, at);
    // Leaving the previous wyrle is stamped too.
    if (previous && *previous != wyrleId)
        change.wyrles.insert(*previous, PlaceState::Wyrle{.lastVisitAt = at});
    change.lastWyrle = PlaceState::LastWyrle{wyrleId, lastVisitsDevice, at};
    record(change);
    return arrival;
}

std::optional<QDateTime> LastVisits::arriveAtThread(const QString &threadId, const QString &wyrleId,
    const QDateTime &at)
{
    // Several threads can be open at once, but only the one arrived at last is present.
    m_openThreads.insert(threadId);
    m_presentThreadId = threadId;

    const PlaceState current = m_deps.store.currentState();
    const auto previous = current.threadVisits.constFind(threadId);
    const std::optional<QDateTime> lastVisit =
        previous == current.threadVisits.cend() ? std::nullopt : std::optional<QDateTime>(*previous);

    // Unlike a wyrle's arrival, this one is not put off: before the read, record collects the
    // change, and the visit keeps its original time.
    PlaceState change = threadVisit(threadId, at);
    change.wyrles.insert(wyrleId, PlaceState::Wyrle{.lastThreadId = threadId, .lastThreadAt = at});
    change.lastWyrle = PlaceState::LastWyrle{wyrleId, lastVisitsDevice, at};
    record(change);
    return lastVisit;
}

void LastVisits::leaveThread(const QString &threadId, const QDateTime &at)
{
    // Leaving a thread that is not open records nothing, so a second call does not move its time.
    // Leaving a thread that is open but not present keeps the present one.
    const bool wasOpen = m_openThreads.remove(threadId);
    if (m_presentThreadId == threadId)
        m_presentThreadId.reset();
    if (wasOpen)
        record(threadVisit(threadId, at));
}

std::optional<LastVisits::DeferredArrival> LastVisits::reArriveAtPresentWyrle(const QDateTime &at)
{
    if (!isReadyForCurrentAccount() || !m_deferredWyrle)
        return std::nullopt;
    return arriveAtWyrle(*m_deferredWyrle, at);
}

std::optional<QString> LastVisits::storedLastWyrleId() const
{
    return m_deps.defaults.string(lastWyrleKey(m_deps.accountId));
}

bool LastVisits::isReadyForCurrentAccount() const
{
    return m_deps.store.hasRead();
}

void LastVisits::registerPlaceReadOwner(QObject *owner, std::function<void()> handler)
{
    // Drops owners that have gone along with this owner's earlier entry, so no owner is told twice
    // of one read.
    m_placeReadOwners.removeIf([owner](const PlaceReadOwner &entry) { return !entry.owner || entry.owner == owner; });
    m_placeReadOwners.append({owner, std::move(handler)});
}

void LastVisits::noteScenePhaseChange(ScenePhase oldPhase, ScenePhase newPhase, const QDateTime &at)
{
    // Only the step out of active counts: going from active to inactive and on to background
    // stamps once, at the first change.
    if (oldPhase != ScenePhase::active || newPhase == ScenePhase::active)
        return;
    // Stamped before the flush is started, so the flush can carry these times.
    stampPresence(at);
    m_tasks.startLater([&store = m_deps.store](CancellationToken token) { return store.flush(std::move(token)); });
}

void LastVisits::forgetOnThisDevice(const QString &accountId, UserDefaults &defaults)
{
    DeviceKeptPlace::removeVisitRecord(accountId, defaults);
    defaults.remove(lastWyrleKey(accountId));
}

bool LastVisits::isRetrying() const
{
    return m_retryTask && !m_retryTask->isFinished();
}

void LastVisits::record(const PlaceState &change)
{
    // Changes collected earlier must reach the store before this newer one.
    flushDeferred();
    if (isReadyForCurrentAccount()) {
        m_deps.store.record(change);
        return;
    }
    m_deferred = m_deferred.merging(change);
    scheduleRetry();
}

void LastVisits::flushDeferred()
{
    if (!isReadyForCurrentAccount() || m_deferred == PlaceState{})
        return;
    // Emptied in the same step as it is handed over, so a call coming back in through the store
    // finds nothing to record twice.
    m_deps.store.record(std::exchange(m_deferred, PlaceState{}));
}

void LastVisits::scheduleRetry()
{
    // A loop that ended without a read (it cannot, short of an error) would
    // otherwise block every later one.
    if (isRetrying())
        return;
    m_retryTask = m_tasks.startLater([this](CancellationToken token) { return retryLoop(std::move(token)); });
}

QCoro::Task<void> LastVisits::retryLoop(CancellationToken token)
{
    // The group cancels this loop before the object goes, and a cancelled
    // sleep throws: after a wait `this` is still here.
    for (int attempt = 0;; ++attempt) {
        if (token.isCancelled())
            co_return;
        // The wait comes first, also on attempt 0, because the loop is started when the store has
        // just been found unread.
        co_await m_deps.clock.sleep(m_deps.retryDelay(attempt), token);
        if (token.isCancelled())
            co_return;
        // A successful read has run placeDidRead by now.
        if (co_await m_deps.store.refresh())
            co_return;
    }
}

void LastVisits::placeDidRead()
{
    // The read may have come from elsewhere while the loop was asleep; without this it would wake
    // and refresh again.
    cancelRetry();
    flushDeferred();
    // Owners that have gone are dropped before the check for emptiness, as they would otherwise
    // keep the branch without owners from being taken.
    m_placeReadOwners.removeIf([](const PlaceReadOwner &entry) { return !entry.owner; });
    if (m_placeReadOwners.isEmpty()) {
        reArriveAtPresentWyrle(m_deps.clock.now());
        return;
    }
    // A handler may register owners; those hear of the next read.
    const QList<PlaceReadOwner> owners = m_placeReadOwners;
    for (const PlaceReadOwner &entry : owners) {
        // Checked again for each entry, since an earlier handler may have destroyed this owner.
        if (entry.owner)
            entry.handler();
    }
}

void LastVisits::stampPresence(const QDateTime &at)
{
    if (m_presentWyrle)
        record(wyrleVisit(*m_presentWyrle, at));
    if (m_presentThreadId && m_openThreads.contains(*m_presentThreadId))
        record(threadVisit(*m_presentThreadId, at));
}

void LastVisits::cancelRetry()
{
    if (m_retryTask)
        m_retryTask->cancel();
    // With the handle gone isRetrying is false at once, so a new loop can be scheduled even if the
    // cancelled one has not finished yet.
    m_retryTask.reset();
}

} // namespace quorell
