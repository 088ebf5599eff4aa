#pragma once

#include "base/async/Cancellation.h"
#include "base/async/CancellationError.h"
#include "tests/support/Deadlines.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QCoro/QCoroTask>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

namespace quorell::test {

using namespace std::chrono_literals;

inline constexpr std::chrono::milliseconds kTaskDeadline = 5s;

[[noreturn]] void abortOnDeadline(const char *what, std::chrono::milliseconds deadline);

// Runs the event loop until the task completes and returns its result or
// rethrows its error. A task still running at the deadline ends the test
// process at once: the coroutine may still point into the test's frame.
template <typename T>
T runTask(QCoro::Task<T> task, std::chrono::milliseconds deadline = kTaskDeadline)
{
    struct State
    {
        bool done = false;
        std::exception_ptr error;
        std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
        QEventLoop loop;
    };
    State state;
    auto driver = [](QCoro::Task<T> inner, State &s) -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<T>)
                co_await std::move(inner);
            else
                s.value.emplace(co_await std::move(inner));
        } catch (...) {
            s.error = std::current_exception();
        }
        s.done = true;
        s.loop.quit();
    };
    auto running = driver(std::move(task), state);
    if (!state.done) {
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &state.loop, &QEventLoop::quit);
        const std::chrono::milliseconds bound = machineDeadline(deadline);
        timer.start(bound);
        state.loop.exec();
        if (!state.done)
            abortOnDeadline("task", bound);
    }
    if (state.error)
        std::rethrow_exception(state.error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*state.value);
}

// Runs the task to its end: true when it ended with Cancelled, false when it
// finished or failed otherwise.
template <typename T>
bool endsCancelled(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
    } catch (...) {
        return isCancelled(std::current_exception());
    }
    return false;
}

// Delivers posted events, deferred deletions and due zero timers.
void pumpEvents();

// Runs the event loop until the predicate holds; a miss at the deadline (as
// machineDeadline stretches it) fails the test (returns false) without
// aborting.
bool pumpUntil(const std::function<bool()> &predicate, std::chrono::milliseconds deadline = kTaskDeadline);

} // namespace quorell::test
