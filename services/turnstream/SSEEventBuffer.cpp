/*
 * Passes events between two coroutines through a shared State with one wake-up slot for each side.
 * enqueue appends and wakes the consumer; nextBatch takes the whole queue and wakes the reader.
 * finish and cancel set the completion and wake both, and each side checks its conditions again
 * after waking. Both coroutines hold State themselves, so it can outlive the buffer.
 */
#include "services/turnstream/SSEEventBuffer.h"

#include "base/async/EventLoop.h"
#include "services/journeys/Journeys.h"

#include <coroutine>
#include <utility>

namespace quorell {

struct SSEEventBuffer::State
{
    QList<ArrivedEvent> events;
    qsizetype bufferedBytes = 0;
    // Set once the stream is over; a null pointer is success.
    std::optional<std::exception_ptr> completion;
    // Each slot holds one handle. A second waiter on the same side would overwrite the first,
    // which would then never be resumed.
    std::coroutine_handle<> readerWaiter;
    std::coroutine_handle<> consumerWaiter;

    void resumeWaiters()
    {
        resume(readerWaiter);
        resume(consumerWaiter);
    }

    static void resume(std::coroutine_handle<> &waiter)
    {
        // The slot is emptied as the resume is scheduled, so one wait is not resumed twice.
        if (waiter)
            resumeOnEventLoop(std::exchange(waiter, {}));
    }
};

namespace {

// Suspends into a one-shot slot that the buffer's own operations resume.
struct BufferSlotWait
{
    std::coroutine_handle<> &slot;

    // Suspends without a check of its own; callers test first whether they need to wait.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { slot = handle; }
    void await_resume() const noexcept {}
};

} // namespace

SSEEventBuffer::SSEEventBuffer(Journeys &journeys)
    : m_journeys(journeys)
    , m_state(std::make_shared<State>())
{
}

SSEEventBuffer::~SSEEventBuffer()
{
    cancel();
}

QCoro::Task<bool> SSEEventBuffer::enqueue(ArrivedEvent event, CancellationToken token)
{
    // After a wait the buffer may be gone, so from here on only this copy is used, not the
    // members.
    const std::shared_ptr<State> state = m_state;
    if (state->completion || token.isCancelled())
        co_return false;
    // Read now because the event is moved into the queue before the byte count is raised.
    const qsizetype size = event.size;
    // With 63 events waiting another fits, with 64 the reader waits. One check is enough: the
    // consumer empties the whole queue before waking the only reader.
    if (state->events.size() >= maximumEvents || state->bufferedBytes + size > maximumBytes)
        co_await BufferSlotWait{state->readerWaiter};
    // The wait may have ended through finish() or cancel(), and the token may have fired
    // meanwhile.
    if (state->completion || token.isCancelled())
        co_return false;
    state->events.append(std::move(event));
    state->bufferedBytes += size;
    State::resume(state->consumerWaiter);
    co_return true;
}

QCoro::Task<std::optional<QList<ArrivedEvent>>> SSEEventBuffer::nextBatch()
{
    const std::shared_ptr<State> state = m_state;
    if (state->events.isEmpty() && !state->completion)
        co_await BufferSlotWait{state->consumerWaiter};
    // Events go before the completion, so a failure does not hide what arrived ahead of it.
    if (!state->events.isEmpty()) {
        QList<ArrivedEvent> batch = std::exchange(state->events, {});
        state->bufferedBytes = 0;
        State::resume(state->readerWaiter);
        co_return batch;
    }
    // The optional says the stream is over, the pointer inside whether it failed. It is kept, so a
    // further call throws again.
    if (state->completion && *state->completion)
        std::rethrow_exception(*state->completion);
    co_return std::nullopt;
}

void SSEEventBuffer::finish(std::exception_ptr failure)
{
    if (m_state->completion)
        return;
    m_state->completion = std::move(failure);
    m_state->resumeWaiters();
}

void SSEEventBuffer::cancel()
{
    // Taken out of the queue first, so a second cancel, such as the destructor's, ends no interval
    // twice.
    const QList<ArrivedEvent> dropped = std::exchange(m_state->events, {});
    for (const ArrivedEvent &event : dropped)
        m_journeys.endStreamChunkNotHandled(event.arrival);
    m_state->bufferedBytes = 0;
    m_state->completion = std::exception_ptr();
    m_state->resumeWaiters();
}

qsizetype SSEEventBuffer::waitingEvents() const
{
    return m_state->events.size();
}

qsizetype SSEEventBuffer::bufferedBytes() const
{
    return m_state->bufferedBytes;
}

} // namespace quorell
