#pragma once

#include "base/async/Cancellation.h"
#include "base/async/EventLoop.h"
#include "base/async/Guarded.h"
#include "base/async/SharedCompletion.h"

#include <QCoro/QCoroTask>

#include <concepts>
#include <functional>
#include <memory>
#include <utility>

namespace quorell {

class TaskHandle;

namespace detail {

struct TaskState
{
    TaskState();

    const quint64 id;
    CancellationSource source;
    SharedCompletion<void> done;
    // Bookkeeping of an owning group; runs once, just before the waiters resume.
    std::function<void()> onFinished;
};

TaskHandle makeTaskHandle(std::shared_ptr<TaskState> state);
void finishTask(TaskState &state);

enum class TaskStart { now, later };

} // namespace detail

// What a task is made of: a coroutine factory taking the task's token.
template <typename F>
concept TaskFactory = std::invocable<F &, CancellationToken>;

// A view of a detached task: cancel it, see how it stands, wait for its end.
// Copies refer to the same task and compare equal. Dropping every handle
// neither cancels nor stops the task. Main thread only.
class TaskHandle
{
public:
    // Refers to no task: finished, never cancelled, id 0.
    TaskHandle() = default;

    // Unique among the tasks of this process, from 1.
    quint64 id() const;
    // Fires the task's token; the task ends at its next checkpoint.
    void cancel() const;
    bool isCancelled() const;
    bool isFinished() const;
    // Completes once the task has ended, however it ended. A cancelled token
    // ends only this wait (with Cancelled).
    QCoro::Task<void> finished(CancellationToken token = {}) const;
    // Coroutines waiting in finished() now: how a test sees that a wait has
    // begun.
    int waiters() const;

    friend bool operator==(const TaskHandle &, const TaskHandle &) = default;

private:
    friend TaskHandle detail::makeTaskHandle(std::shared_ptr<detail::TaskState> state);
    explicit TaskHandle(std::shared_ptr<detail::TaskState> state);

    std::shared_ptr<detail::TaskState> m_state;
};

size_t qHash(const TaskHandle &handle, size_t seed = 0) noexcept;

namespace detail {

// The detached frame of a task. It keeps the factory, and so the lambda's
// captures, alive until the task's coroutine has ended, and lets no error out.
template <typename Factory>
QCoro::Task<void> driveTask(std::shared_ptr<TaskState> state, Factory factory, TaskStart start)
{
    if (start == TaskStart::later)
        co_await nextEventLoopTurn();
    try {
        const CancellationToken token = state->source.token();
        token.throwIfCancelled();
        co_await std::invoke(factory, token);
    } catch (...) {
        reportEscapedError(std::current_exception(), QStringLiteral("task %1").arg(state->id));
    }
    finishTask(*state);
}

template <typename Factory>
TaskHandle launchTask(std::shared_ptr<TaskState> state, Factory factory, TaskStart start)
{
    // Not awaited: QCoro frees the frame of a dropped task when it ends.
    driveTask(state, std::move(factory), start);
    return makeTaskHandle(std::move(state));
}

} // namespace detail

// Starts a task now: it runs inside this call up to its first suspension.
template <TaskFactory Factory>
TaskHandle startTaskNow(Factory factory)
{
    return detail::launchTask(std::make_shared<detail::TaskState>(), std::move(factory), detail::TaskStart::now);
}

// Starts a task once the current call has returned to the event loop; a task
// cancelled before then never runs. Errors of the task are reported and
// swallowed (Cancelled silently):
//   m_refresh = startTaskLater([this](CancellationToken token) { return refresh(token); });
template <TaskFactory Factory>
TaskHandle startTaskLater(Factory factory)
{
    return detail::launchTask(std::make_shared<detail::TaskState>(), std::move(factory), detail::TaskStart::later);
}

} // namespace quorell
