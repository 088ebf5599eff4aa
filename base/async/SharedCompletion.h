#pragma once

#include "base/async/Cancellation.h"

#include <QCoro/QCoroTask>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

namespace quorell {

namespace detail {

// What a shared completion keeps whatever its value type: whether it ended,
// its error, and the coroutines waiting for it.
class CompletionCore : public std::enable_shared_from_this<CompletionCore>
{
public:
    class Awaiter;

    bool isFinished() const { return m_finished; }
    const std::exception_ptr &error() const { return m_error; }
    // Waits begun and not ended yet, cancelled ones no longer.
    int waiterCount() const { return static_cast<int>(m_waiters.size()); }
    // The first call wins. Resumes the waiters inside this call, in the order
    // they began to wait, like the end of an awaited task does.
    void finish(std::exception_ptr error);

private:
    bool m_finished = false;
    std::exception_ptr m_error;
    std::vector<Awaiter *> m_waiters;
};

// One coroutine's wait. Its token ends only this wait: the waiter leaves at
// once and resumes with Cancelled on the next event-loop turn, never inside
// the call that cancelled (that call may be its owner's destructor).
class CompletionCore::Awaiter
{
public:
    Awaiter(std::shared_ptr<CompletionCore> core, CancellationToken token);
    // GCC moves the awaiter into the frame before awaiting it; never after.
    Awaiter(Awaiter &&) = default;
    Awaiter &operator=(Awaiter &&) = delete;
    ~Awaiter();

    bool await_ready() noexcept;
    void await_suspend(std::coroutine_handle<> handle);
    // Throws Cancelled when the token fired, otherwise the shared error if any.
    void await_resume() const;

private:
    friend class CompletionCore;
    void leave();

    std::shared_ptr<CompletionCore> m_core;
    CancellationToken m_token;
    CancellationRegistration m_registration;
    std::coroutine_handle<> m_handle;
    bool m_cancelled = false;
};

} // namespace detail

// One result that any number of coroutines can await: a value (copied to each
// waiter) or an error (the same exception_ptr rethrown to each). Copies share
// the same completion. Main thread only.
template <typename T = void>
class SharedCompletion
{
public:
    SharedCompletion()
        : m_state(std::make_shared<State>())
    {
    }

    bool isFinished() const { return m_state->isFinished(); }
    // Coroutines waiting now: how a test sees that a wait has begun.
    int waiters() const { return m_state->waiterCount(); }

    // The first finish() or fail() wins; later ones are ignored.
    template <typename U = T>
        requires std::is_void_v<U>
    void finish()
    {
        const auto state = m_state;
        state->finish({});
    }

    template <typename U = T>
        requires(!std::is_void_v<U>)
    void finish(std::type_identity_t<U> value)
    {
        const auto state = m_state;
        if (state->isFinished())
            return;
        state->value.emplace(std::move(value));
        state->finish({});
    }

    void fail(std::exception_ptr error)
    {
        Q_ASSERT(error);
        const auto state = m_state;
        state->finish(std::move(error));
    }

    // Waits for the result; at once when it is there. A cancelled token makes
    // this wait throw Cancelled and leaves the completion and other waiters be.
    QCoro::Task<T> wait(CancellationToken token = {}) const
    {
        const auto state = m_state;
        co_await detail::CompletionCore::Awaiter(state, std::move(token));
        // A copy for each waiter: QCoro 0.8's co_return moves from an lvalue.
        if constexpr (!std::is_void_v<T>)
            co_return T(*state->value);
    }

private:
    struct State : detail::CompletionCore
    {
        std::conditional_t<std::is_void_v<T>, std::monostate, std::optional<T>> value;
    };

    std::shared_ptr<State> m_state;
};

} // namespace quorell
