#pragma once

#include "base/async/Cancellation.h"
#include "base/async/SharedCompletion.h"

#include <QtCore/QHash>
#include <QCoro/QCoroTask>

#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace quorell {

namespace detail {

template <typename T>
struct Flight
{
    SharedCompletion<T> result;
    CancellationSource source;
};

// Runs one shared operation to its end (keeping the starter and its captures
// alive meanwhile), takes the flight off its table so that the next caller
// starts anew, then hands the result to every waiter.
template <typename T, typename Start, typename Land>
QCoro::Task<void> fly(std::shared_ptr<Flight<T>> flight, Start start, Land land)
{
    std::exception_ptr error;
    std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> value;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::invoke(start, flight->source.token());
            value.emplace();
        } else {
            value.emplace(co_await std::invoke(start, flight->source.token()));
        }
    } catch (...) {
        error = std::current_exception();
    }
    land();
    if (error)
        flight->result.fail(error);
    else if constexpr (std::is_void_v<T>)
        flight->result.finish();
    else
        flight->result.finish(std::move(*value));
}

} // namespace detail

// Joins callers of the same key onto one operation in flight. The first
// caller's starter runs (with a token of the operation's own); later callers
// wait for the same result, their starter unused. Each caller's token ends
// only its own wait: the operation goes on for the others, even with no
// waiter left. Once it has ended, the next call starts anew. Destroying the
// table cancels the operations in flight. Main thread only.
template <typename Key, typename T>
class KeyedSingleFlight
{
public:
    KeyedSingleFlight() = default;
    KeyedSingleFlight(const KeyedSingleFlight &) = delete;
    KeyedSingleFlight &operator=(const KeyedSingleFlight &) = delete;
    ~KeyedSingleFlight()
    {
        // A cancellation callback may land a flight, which edits the table,
        // or resume a caller of runAfresh, which must find the table gone.
        const auto flights = std::exchange(*m_flights, {});
        m_flights.reset();
        for (const auto &flight : flights)
            flight->source.cancel();
    }

    bool isRunning(const Key &key) const { return m_flights->contains(key); }

    template <typename Start>
        requires(std::invocable<Start &, CancellationToken>)
    QCoro::Task<T> run(Key key, Start start, CancellationToken token = {})
    {
        token.throwIfCancelled();
        auto flight = m_flights->value(key);
        if (!flight) {
            flight = std::make_shared<detail::Flight<T>>();
            m_flights->insert(key, flight);
            // Named: GCC 12 destroys twice a lambda made in a call inside a coroutine.
            auto land = [table = std::weak_ptr(m_flights), key, landed = flight.get()] {
                if (const auto flights = table.lock(); flights && flights->value(key).get() == landed)
                    flights->remove(key);
            };
            detail::fly(flight, std::move(start), std::move(land));
        }
        // From here on this frame touches only what it holds, not the table.
        if constexpr (std::is_void_v<T>)
            co_await flight->result.wait(std::move(token));
        else
            co_return co_await flight->result.wait(std::move(token));
    }

    // run, answered only by an operation begun after this call: for a caller
    // that knows the state the one in flight may have read has changed since
    // (a retry after the person fixed something). Waits for that one to end,
    // its outcome unused, then joins the next or starts it.
    template <typename Start>
        requires(std::invocable<Start &, CancellationToken>)
    QCoro::Task<T> runAfresh(Key key, Start start, CancellationToken token = {})
    {
        token.throwIfCancelled();
        if (const auto earlier = m_flights->value(key)) {
            const std::weak_ptr<Table> table = m_flights;
            try {
                co_await earlier->result.wait(token);
            } catch (...) {
                token.throwIfCancelled();
            }
            // Destroying the table ends the earlier flight too.
            if (table.expired())
                throwCancelled();
        }
        if constexpr (std::is_void_v<T>)
            co_await run(std::move(key), std::move(start), std::move(token));
        else
            co_return co_await run(std::move(key), std::move(start), std::move(token));
    }

private:
    using Table = QHash<Key, std::shared_ptr<detail::Flight<T>>>;
    std::shared_ptr<Table> m_flights = std::make_shared<Table>();
};

// KeyedSingleFlight with a single slot.
template <typename T>
class SingleFlight
{
public:
    bool isRunning() const { return m_flight.isRunning(0); }

    template <typename Start>
        requires(std::invocable<Start &, CancellationToken>)
    QCoro::Task<T> run(Start start, CancellationToken token = {})
    {
        return m_flight.run(0, std::move(start), std::move(token));
    }

private:
    KeyedSingleFlight<int, T> m_flight;
};

} // namespace quorell
