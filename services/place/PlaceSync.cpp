#include "services/place/PlaceStore.h"

#include "api/client/APIClient.h"
#include "api/places/PlaceAPI.h"
#include "base/async/Cancellation.h"
#include "base/async/GuardedAwait.h"
#include "base/error/Error.h"
#include "base/time/Clock.h"
#include "platform/logging/LoggingCategory.h"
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
    const QString area = readError(error, [](const Error &e) { return e.typeName(); }, QStringLiteral("Error"));
    qCInfo(lcPlace, "%s failed: %s", what, qUtf8Printable(area));
}

} // namespace

QCoro::Task<bool> PlaceStore::refresh()
{
    if (!m_refresh) {
        const std::optional<QString> account = m_deps.currentAccountId();
        if (!account)
            co_return false;
        adopt(*account);
        startRefresh(*account);
    }
    const RefreshFlight flight = *m_refresh;
    co_await flight.task.finished();
    co_return bool(*flight.succeeded);
}

void PlaceStore::startRefresh(const QString &accountId)
{
    const quint64 id = ++m_refreshId;
    const quint64 binding = m_binding;
    const auto succeeded = std::make_shared<bool>(false);
    const QPointer<PlaceStore> self(this);
    const TaskHandle task = m_tasks.startLater([this, self, accountId, binding, id, succeeded](
                                                   CancellationToken token) -> QCoro::Task<void> {
        std::exception_ptr failure;
        try {
            *succeeded = co_await refreshBody(accountId, binding, token);
        } catch (...) {
            failure = std::current_exception();
        }
        if (self && m_refreshId == id)
            m_refresh.reset();
        if (failure)
            std::rethrow_exception(failure);
    });
    m_refresh = RefreshFlight{task, succeeded};
}

QCoro::Task<bool> PlaceStore::refreshBody(QString accountId, quint64 binding, CancellationToken token)
{
    if (!isBoundTo(accountId, binding))
        co_return false;
    if (m_pending != PlaceState{}) {
        // The save's reply carries the server's place and completes the read.
        co_await guarded(this, flush(token));
        co_return isBoundTo(accountId, binding) && m_hasRead && m_pending == PlaceState{};
    }
    const auto [loaded, failure] = co_await guarded(this, settled(load(accountId, token)));
    if (failure)
        logPlaceFailure("Place read", failure, token);
    if (!loaded || !isBoundTo(accountId, binding))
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
    // Another send may start while we wait for the one in flight: look again.
    while (m_sendTask) {
        const TaskHandle running = *m_sendTask;
        co_await guarded(this, running.finished(token));
    }
    if (m_pending == PlaceState{})
        co_return;
    const TaskHandle started = startSendLoop();
    co_await started.finished(token);
}

TaskHandle PlaceStore::startSendLoop()
{
    const quint64 id = ++m_sendId;
    const QPointer<PlaceStore> self(this);
    const TaskHandle task = m_tasks.startLater([this, self, id](CancellationToken token) -> QCoro::Task<void> {
        // The handle goes however the loop ended, or sends would wait on it forever.
        std::exception_ptr failure;
        try {
            co_await sendLoop(token);
        } catch (...) {
            failure = std::current_exception();
        }
        if (self && m_sendId == id)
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
    const std::optional<QString> account = m_deps.currentAccountId();
    if (!account || !m_accountId || *account != *m_accountId)
        co_return;
    const quint64 binding = m_binding;
    while (m_pending != PlaceState{}) {
        const PlaceState batch = m_pending.firstBatch();
        m_pending = m_pending.subtracting(batch);
        const auto [reply, failure] = co_await guarded(self, settled(save(*account, batch, token)));
        if (failure)
            logPlaceFailure("Place save", failure, token);
        // Under another account the reply, or the batch of a failed save, is dropped.
        if (!isBoundTo(*account, binding))
            co_return;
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
        if (!self || !isBoundTo(*account, binding))
            co_return;
    }
}

void PlaceStore::completeRead()
{
    m_hasRead = true;
    if (!m_heldMoves.isEmpty()) {
        const QStringList ids = replayHeldMoves(m_state.wyrleOrder ? m_state.wyrleOrder->value : QStringList());
        m_heldMoves.clear();
        if (m_accountId)
            record(orderChange(ids, m_deps.clock.now()), *m_accountId);
    }
    adoptDeviceKept();
    if (m_didRead)
        m_didRead();
}

void PlaceStore::adoptDeviceKept()
{
    if (m_hasAdoptedDeviceKept || !m_accountId)
        return;
    const QString accountId = *m_accountId;
    std::optional<DeviceKeptPlace> kept = DeviceKeptPlace::read(accountId, m_deps.backendUserId(), m_deps.defaults);
    if (!kept)
        return;
    m_hasAdoptedDeviceKept = true;
    PlaceState change = kept->visits;
    // A device's order never replaces one the account already has.
    if (kept->wyrleOrder && !m_state.wyrleOrder)
        change.wyrleOrder = PlaceState::Stamped<QStringList>{*kept->wyrleOrder, m_deps.clock.now()};
    record(change, accountId);
    runAfterAcknowledgement(QStringLiteral("deviceKept"), std::move(kept->remove));
}

void PlaceStore::runAcknowledged()
{
    const QHash<QString, std::function<void()>> actions = std::exchange(m_afterAcknowledgement, {});
    for (const std::function<void()> &action : actions)
        action();
}

QCoro::Task<PlaceState> PlaceStore::load(QString accountId, CancellationToken token)
{
    return PlaceAPI::fetchPlace(std::move(accountId), m_deps.api, std::move(token));
}

QCoro::Task<PlaceState> PlaceStore::save(QString accountId, PlaceState change, CancellationToken token)
{
    const APIRequestSpec spec = PlaceAPI::update();
    const PlaceAPI::Body body{std::move(change)};
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(accountId));
    const PlaceAPI::Response reply =
        co_await m_deps.api.request<PlaceAPI::Response>(spec, body, std::move(options), std::move(token));
    co_return PlaceState(reply.state);
}

} // namespace quorell
