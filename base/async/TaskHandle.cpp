/*
 * Gives tasks their ids and their ending, and lets handles act on a task through shared state.
 * launchTask() wraps that state in a handle while the detached driver holds the same state, which
 * finishTask() closes at the end.
 */
#include "base/async/TaskHandle.h"

#include <QtCore/QHashFunctions>

#include <atomic>

namespace quorell {

namespace detail {

namespace {
quint64 nextTaskId()
{
    static std::atomic<quint64> next{1};
    // Relaxed order is enough: ids need only differ, and fetch_add gives each caller its own
    // value.
    return next.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

TaskState::TaskState()
    : id(nextTaskId())
{
}

TaskHandle makeTaskHandle(std::shared_ptr<TaskState> state)
{
    return TaskHandle(std::move(state));
}

void finishTask(TaskState &state)
{
    // Emptied before the call, so it cannot run twice. A group's callback unlists the child here,
    // before done wakes the waiters.
    if (const auto onFinished = std::exchange(state.onFinished, {}))
        onFinished();
    state.done.finish();
}

} // namespace detail

TaskHandle::TaskHandle(std::shared_ptr<detail::TaskState> state)
    : m_state(std::move(state))
{
}

quint64 TaskHandle::id() const
{
    return m_state ? m_state->id : 0;
}

void TaskHandle::cancel() const
{
    if (m_state)
        m_state->source.cancel();
}

bool TaskHandle::isCancelled() const
{
    return m_state && m_state->source.isCancelled();
}

bool TaskHandle::isFinished() const
{
    return !m_state || m_state->done.isFinished();
}

QCoro::Task<void> TaskHandle::finished(CancellationToken token) const
{
    if (m_state)
        return m_state->done.wait(std::move(token));
    SharedCompletion<void> nothingRunning;
    nothingRunning.finish();
    return nothingRunning.wait(std::move(token));
}

int TaskHandle::waiters() const
{
    return m_state ? m_state->done.waiters() : 0;
}

size_t qHash(const TaskHandle &handle, size_t seed) noexcept
{
    // Equal handles share one state and so one id, which keeps the hash in step with ==.
    return ::qHash(handle.id(), seed);
}

} // namespace quorell
