#pragma once

#include "base/async/EventLoop.h"
#include "base/async/SharedCompletion.h"
#include "base/error/Error.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <utility>

namespace quorell {

// A one-shot completion of the gateway client, completed exactly once with a
// value or an error (later completions are ignored). Its waiters resume on a
// later turn of the event loop, never inside the call that completed them:
// a frame's handling or a close completes many waiters and goes on, and no
// caller's code may run in the middle of it. No token ends the wait; only a
// completion does. Copies share the completion. Main thread only.
template <typename T>
class OpenClawGatewayWaiter
{
public:
    void complete(T value) const
    {
        SharedCompletion<T> completion = m_completion;
        completion.finish(std::move(value));
    }
    void fail(std::exception_ptr error) const
    {
        SharedCompletion<T> completion = m_completion;
        completion.fail(std::move(error));
    }
    template <typename Error>
    void fail(const Error &error) const
    {
        fail(std::make_exception_ptr(error));
    }

    QCoro::Task<T> wait() const
    {
        const SharedCompletion<T> completion = m_completion;
        std::optional<T> value;
        std::exception_ptr error;
        try {
            T received = co_await completion.wait();
            value.emplace(std::move(received));
        } catch (...) {
            error = std::current_exception();
        }
        co_await nextEventLoopTurn();
        if (error)
            std::rethrow_exception(error);
        co_return std::move(*value);
    }

private:
    SharedCompletion<T> m_completion;
};

} // namespace quorell
