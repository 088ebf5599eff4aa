#pragma once

#include <QtCore/QEventLoop>
#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace quorell::bench {

// Runs the event loop until the task ends; its result, or its error
// rethrown. A task that finishes without waiting never enters the loop.
template <typename T>
T runTask(QCoro::Task<T> task)
{
    struct Outcome
    {
        bool done = false;
        std::exception_ptr error;
        std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
        QEventLoop loop;
    };
    Outcome outcome;
    auto drive = [](QCoro::Task<T> inner, Outcome &o) -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<T>)
                co_await std::move(inner);
            else
                o.value.emplace(co_await std::move(inner));
        } catch (...) {
            o.error = std::current_exception();
        }
        o.done = true;
        o.loop.quit();
    };
    auto running = drive(std::move(task), outcome);
    if (!outcome.done)
        outcome.loop.exec();
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome.value);
}

} // namespace quorell::bench
