#include "services/place/PlaceStore.h"

#include "api/client/APIClient.h"
#include "api/places/PlaceAPI.h"
#include "base/async/Cancellation.h"
#include "base/async/GuardedAwait.h"
#include "base/error/Error.h"
#include "base/time/Clock.h"
#include "platform/logging/LoggingCategory.h"
#include "services/account/AccountSession.h"
#include "services/account/BackendUser.h"
#include "services/account/GuardedByAccount.h"
#include "services/place/DeviceKeptPlace.h"

#include <QtCore/QPointer>

#include <exception>
#include <utility>

namespace quorell {

namespace {

QUORELL_LOGGING_CATEGORY(lcPlace, "place")

// Failures reach nobody but this line, which names only the error's area:
// what is pending goes out with the next send. The store's own end is no failure.
void logPlaceFailure(const char *what, const std::exception_ptr &error, const CancellationToken &token)
{
    if (token.isCancelled())
        return;
    const QString area = readError(
        error, [](const Error &e) { return e.typeName(); }, QStringLiteral("Error"));
    qCInfo(lcPlace, "%s failed: %s", what, qUtf8Printable(area));
}

} // namespace

QCoro::Task<bool> PlaceStore::refresh()
{
    if (!m_refresh)
        startRefresh();
    const RefreshFlight flight = *m_refresh;
    co_await flight.task.finished();
    co_return bool(*flight.succeeded);
}

void PlaceStore::startRefresh()
{
    const auto succeeded = std::make_shared<bool>(false);
    const QPointer<PlaceStore> self(this);
    const TaskHandle task = m_tasks.startLater([this, self, succeeded](CancellationToken token) -> QCoro::Task<void> {
        std::exception_ptr failure;
        try {
            *succeeded = co_await refreshBody(token);
        } catch (...) {
            failure = std::current_exception();
        }
        if (self)
            m_refresh.reset();
        if (failure)
            std::rethrow_exception(failure);
    });
    m_refresh = RefreshFlight{task, succeeded};
}

QCoro::Task<bool> PlaceStore::refreshBody(CancellationToken token)
{
    const AccountHandle account = m_deps.session.handle();
    if (m_pending != PlaceState{}) {
        // The save's reply carries the server's place and completes the read.
        co_await guarded(account, flush(token));
        co_return (m_hasRead && m_pending == PlaceState{});
    }
    const auto [loaded, failure] = co_await guarded(account, settled(load(token)));
    if (failure)
        logPlaceFailure("Place read", failure, token);
    if (!loaded)
        co_return false;
    publish(m_state.merging(*loaded));
    completeRead();
    co_return true;
}

QCoro::Task<void> PlaceStore::flush(CancellationToken token)
{
    cancelDebounce();
    co_await send(std::move(token));
}

QCoro::Task<void> PlaceStore::send(CancellationToken token)
{
    const AccountHandle account = m_deps.session.handle();
    // Another send may start while we wait for the one in flight: look again.
    while (m_sendTask) {
        const TaskHandle running = *m_sendTask;
        co_await guarded(account, running.finished(token));
    }
    if (m_pending == PlaceState{})
        co_return;
    const TaskHandle started = startSendLoop();
    co_await started.finished(token);
}

TaskHandle PlaceStore::startSendLoop()
{
    const QPointer<PlaceStore> self(this);
    const TaskHandle task = m_tasks.startLater([this, self](CancellationToken token) -> QCoro::Task<void> {
        // The handle goes however the loop ended, or sends would wait on it forever.
        std::exception_ptr failure;
        try {
            co_await sendLoop(token);
        } catch (...) {
            failure = std::current_exception();
        }
        if (self)
            m_sendTask.reset();
        if (failure)
            std::rethrow_exception(failure);
    });
    m_sendTask = task;
    return task;
}

QCoro::Task<void> PlaceStore::sendLoop(CancellationToken token)
{
    const QPointer<PlaceStore> self(this);
    const AccountHandle account = m_deps.session.handle();
    while (m_pending != PlaceState{}) {
        const PlaceState batch = m_pending.firstBatch();
        m_pending = m_pending.subtracting(batch);
        const auto [reply, failure] = co_await guarded(account, settled(save(batch, token)));
        if (failure)
            logPlaceFailure("Place save", failure, token);
        if (!reply) {
            // Pending again; values recorded meanwhile keep their newer stamps.
            m_pending = m_pending.merging(batch);
            co_return;
        }
        publish(m_state.merging(*reply));
        completeRead();
        if (m_pending == PlaceState{})
            runAcknowledged();
        // What is left goes out at once: the rest beyond a batch, and changes
        // recorded while the save was in flight or while completing the read.
        // Those it told may have ended the session, and this store with it.
        if (!self)
            co_return;
    }
}

void PlaceStore::completeRead()
{
    m_hasRead = true;
    if (!m_heldMoves.isEmpty()) {
        const QStringList ids = replayHeldMoves(m_state.wyrleOrder ? m_state.wyrleOrder->value : QStringList());
        m_heldMoves.clear();
        record(orderChange(ids, m_deps.clock.now()));
    }
    adoptDeviceKept();
    if (m_didRead)
        m_didRead();
}

void PlaceStore::adoptDeviceKept()
{
    if (m_hasAdoptedDeviceKept)
        return;
    std::optional<DeviceKeptPlace> kept =
        DeviceKeptPlace::read(m_deps.session.userId(), m_deps.backendUser.id(), m_deps.defaults);
    if (!kept)
        return;
    m_hasAdoptedDeviceKept = true;
    PlaceState change = kept->visits;
    // A device's order never replaces one the account already has.
    if (kept->wyrleOrder && !m_state.wyrleOrder)
        change.wyrleOrder = PlaceState::Stamped<QStringList>{*kept->wyrleOrder, m_deps.clock.now()};
    record(change);
    runAfterAcknowledgement(QStringLiteral("deviceKept"), std::move(kept->remove));
}

void PlaceStore::runAcknowledged()
{
    const QHash<QString, std::function<void()>> actions = std::exchange(m_afterAcknowledgement, {});
    for (const std::function<void()> &action : actions)
        action();
}

QCoro::Task<PlaceState> PlaceStore::load(CancellationToken token)
{
    return PlaceAPI::fetchPlace(m_deps.session.userId(), m_deps.api, std::move(token));
}

QCoro::Task<PlaceState> PlaceStore::save(PlaceState change, CancellationToken token)
{
    return PlaceAPI::savePlace(m_deps.session.userId(), std::move(change), m_deps.api, std::move(token));
}

} // namespace quorell
