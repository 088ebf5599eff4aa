#pragma once

#include "base/async/Cancellation.h"
#include "base/async/EventLoop.h"
#include "base/async/SharedCompletion.h"
#include "base/time/Clock.h"
#include "services/cache/Freshness.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QCoro/QCoroTask>

#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace quorell {

// A cache that backend services put in front of their reads. Per key:
// callers of a key whose request is still running share it; a successful
// result is served again for a window each call chooses; a caller may force a
// new request; and the owner invalidates keys after its writes, when the
// change feed reports a change and when the account changes. Once a key is
// invalidated or forced, no result of a request started before is stored or
// handed out: its callers get Cancelled.
//
// A request runs outside the cache with a token of its own, which the cache
// fires when it replaces or invalidates it. A caller's token ends only that
// caller's wait: the request goes on for the others and is still stored.
// Ages use the monotonic clock, so a clock set back never keeps a value fresh.
// Main thread only.
template <typename Key, typename Value>
class KeyedFreshRequestCache
{
public:
    using Result = FreshValue<Value>;

    explicit KeyedFreshRequestCache(Clock &clock);
    KeyedFreshRequestCache(const KeyedFreshRequestCache &) = delete;
    KeyedFreshRequestCache &operator=(const KeyedFreshRequestCache &) = delete;
    // Cancels the requests in flight; their callers get Cancelled.
    ~KeyedFreshRequestCache();

    // The key's value: a fresh cached one, the one of the request in flight,
    // or that of a new request made with loader (called on a later event-loop
    // turn with the request's own token). Fails with the loader's error, or
    // Cancelled when the caller's token fired or the key was invalidated or
    // forced meanwhile.
    template <typename Loader>
        requires(std::same_as<std::invoke_result_t<Loader &, CancellationToken>, QCoro::Task<Value>>)
    QCoro::Task<Result> value(Key key, Freshness freshness, Loader loader, CancellationToken token = {});

    void invalidate(const Key &key);
    // Every key the cache knows (cached, in flight, or invalidated before).
    void invalidateMatching(const std::function<bool(const Key &)> &predicate);
    void invalidateAll();

    // For a value obtained elsewhere (a bootstrap reply): take a ticket before
    // asking, then store the answer with it. The store does nothing when the
    // key was invalidated or forced since, a request for it is in flight, or a
    // result fetched since the ticket is already cached.
    FillTicket fillTicket(const Key &key) const;
    void storeFill(const Key &key, Value value, const FillTicket &ticket);

private:
    struct Request;
    struct State;

    static QCoro::Task<Result> ready(Result result);
    template <typename Loader>
    static QCoro::Task<void> runRequest(std::weak_ptr<State> state, Key key, std::shared_ptr<Request> request,
        std::chrono::milliseconds maxAge, Loader loader);
    static QCoro::Task<Result> awaitRequest(std::weak_ptr<State> state, Key key, std::shared_ptr<Request> request,
        CancellationToken token);

    std::shared_ptr<State> m_state;
};

// ---------------------------------------------------------------------------
// Implementation

// One request: shared by its in-flight entry, the task running it and each
// caller waiting for it.
template <typename Key, typename Value>
struct KeyedFreshRequestCache<Key, Value>::Request
{
    qint64 generation = 0;
    QDateTime startedAt;
    bool isForced = false;
    CancellationSource source;
    SharedCompletion<Value> outcome;
};

template <typename Key, typename Value>
struct KeyedFreshRequestCache<Key, Value>::State
{
    struct Cached
    {
        Value value;
        Clock::Instant fetchedAt;
        QDateTime startedAt;
        qint64 generation;
    };

    explicit State(Clock &clock)
        : clock(clock)
    {
    }

    Clock &clock;
    QHash<Key, Cached> cached;
    QHash<Key, std::shared_ptr<Request>> inFlight;
    QHash<Key, qint64> generations; // only ever counted up

    qint64 generation(const Key &key) const { return generations.value(key, 0); }

    // Takes the key's request off the table before firing its token: the
    // token's callbacks may re-enter the cache.
    void cancelInFlight(const Key &key)
    {
        if (const auto request = inFlight.take(key))
            request->source.cancel();
    }

    void invalidate(const Key &key)
    {
        ++generations[key];
        cached.remove(key);
        cancelInFlight(key);
    }

    QList<Key> knownKeys() const
    {
        QList<Key> keys = generations.keys();
        for (const Key &key : cached.keys()) {
            if (!generations.contains(key))
                keys.append(key);
        }
        for (const Key &key : inFlight.keys()) {
            if (!generations.contains(key) && !cached.contains(key))
                keys.append(key);
        }
        return keys;
    }

    // Stores a success only while its request is still the key's current one;
    // a failure only takes the request off the table and keeps the cached value.
    void settle(const Key &key, const std::shared_ptr<Request> &request, std::chrono::milliseconds maxAge,
        const Value *value)
    {
        const auto entry = inFlight.constFind(key);
        if (entry == inFlight.cend() || *entry != request)
            return;
        if (!value) {
            inFlight.erase(entry);
            return;
        }
        if (request->generation != generation(key))
            return;
        inFlight.erase(entry);
        if (maxAge > std::chrono::milliseconds::zero())
            cached.insert(key, Cached{*value, clock.monotonicNow(), request->startedAt, request->generation});
        else
            cached.remove(key);
    }
};

template <typename Key, typename Value>
KeyedFreshRequestCache<Key, Value>::KeyedFreshRequestCache(Clock &clock)
    : m_state(std::make_shared<State>(clock))
{
}

template <typename Key, typename Value>
KeyedFreshRequestCache<Key, Value>::~KeyedFreshRequestCache()
{
    for (const auto &request : std::exchange(m_state->inFlight, {}))
        request->source.cancel();
}

template <typename Key, typename Value>
template <typename Loader>
    requires(std::same_as<std::invoke_result_t<Loader &, CancellationToken>, QCoro::Task<Value>>)
QCoro::Task<typename KeyedFreshRequestCache<Key, Value>::Result> KeyedFreshRequestCache<Key, Value>::value(Key key,
    Freshness freshness, Loader loader, CancellationToken token)
{
    // Everything up to the wait happens inside this call, so two callers
    // never both start a request for one key unless the second is forced.
    State &state = *m_state;
    if (const auto running = state.inFlight.value(key)) {
        if (!freshness.forceRefresh || running->isForced)
            return awaitRequest(m_state, std::move(key), running, std::move(token));
        state.cancelInFlight(key);
    }
    if (freshness.forceRefresh) {
        ++state.generations[key];
        state.cached.remove(key);
    }
    const qint64 generation = state.generation(key);
    if (!freshness.forceRefresh && !freshness.bypassCache && freshness.maxAge > std::chrono::milliseconds::zero()) {
        const auto cached = state.cached.constFind(key);
        // Strictly younger: a value exactly maxAge old is stale.
        if (cached != state.cached.cend() && cached->generation == generation
            && freshness.maxAge > state.clock.monotonicNow() - cached->fetchedAt) {
            return ready(Result{cached->value, cached->startedAt});
        }
    }
    auto request = std::make_shared<Request>();
    request->generation = generation;
    request->startedAt = state.clock.now();
    request->isForced = freshness.forceRefresh;
    state.inFlight.insert(key, request);
    runRequest(m_state, key, request, freshness.maxAge, std::move(loader));
    return awaitRequest(m_state, std::move(key), std::move(request), std::move(token));
}

template <typename Key, typename Value>
void KeyedFreshRequestCache<Key, Value>::invalidate(const Key &key)
{
    m_state->invalidate(key);
}

template <typename Key, typename Value>
void KeyedFreshRequestCache<Key, Value>::invalidateMatching(const std::function<bool(const Key &)> &predicate)
{
    for (const Key &key : m_state->knownKeys()) {
        if (predicate(key))
            m_state->invalidate(key);
    }
}

template <typename Key, typename Value>
void KeyedFreshRequestCache<Key, Value>::invalidateAll()
{
    for (const Key &key : m_state->knownKeys())
        ++m_state->generations[key];
    m_state->cached.clear();
    for (const auto &request : std::exchange(m_state->inFlight, {}))
        request->source.cancel();
}

template <typename Key, typename Value>
FillTicket KeyedFreshRequestCache<Key, Value>::fillTicket(const Key &key) const
{
    return FillTicket{m_state->generation(key), m_state->clock.now(), m_state->clock.monotonicNow()};
}

template <typename Key, typename Value>
void KeyedFreshRequestCache<Key, Value>::storeFill(const Key &key, Value value, const FillTicket &ticket)
{
    State &state = *m_state;
    if (state.generation(key) != ticket.generation || state.inFlight.contains(key))
        return;
    const auto cached = state.cached.constFind(key);
    if (cached != state.cached.cend() && cached->generation == ticket.generation
        && cached->fetchedAt >= ticket.issuedAtTick) {
        return;
    }
    state.cached.insert(key,
        typename State::Cached{std::move(value), state.clock.monotonicNow(), ticket.issuedAt, ticket.generation});
}

template <typename Key, typename Value>
QCoro::Task<typename KeyedFreshRequestCache<Key, Value>::Result> KeyedFreshRequestCache<Key, Value>::ready(
    Result result)
{
    co_return result;
}

template <typename Key, typename Value>
template <typename Loader>
QCoro::Task<void> KeyedFreshRequestCache<Key, Value>::runRequest(std::weak_ptr<State> state, Key key,
    std::shared_ptr<Request> request, std::chrono::milliseconds maxAge, Loader loader)
{
    // A request runs on its own, never inside the call that started it.
    co_await nextEventLoopTurn();
    std::optional<Value> value;
    std::exception_ptr error;
    try {
        const CancellationToken token = request->source.token();
        token.throwIfCancelled();
        value.emplace(co_await std::invoke(loader, token));
    } catch (...) {
        error = std::current_exception();
    }
    // Stored before the callers resume, so a caller that comes back at once
    // finds it.
    if (const auto alive = state.lock())
        alive->settle(key, request, maxAge, value ? &*value : nullptr);
    if (value)
        request->outcome.finish(std::move(*value));
    else
        request->outcome.fail(error);
}

template <typename Key, typename Value>
QCoro::Task<typename KeyedFreshRequestCache<Key, Value>::Result> KeyedFreshRequestCache<Key, Value>::awaitRequest(
    std::weak_ptr<State> state, Key key, std::shared_ptr<Request> request, CancellationToken token)
{
    // This frame touches only what it holds: the cache may be gone when the
    // wait ends. The caller's token ends only this wait, and only while it
    // waits: once the value has arrived, a late cancellation is ignored.
    std::optional<Value> value;
    std::exception_ptr error;
    try {
        value.emplace(co_await request->outcome.wait(token));
    } catch (...) {
        error = std::current_exception();
    }
    const auto alive = state.lock();
    const bool stillCurrent = alive && alive->generation(key) == request->generation;
    if (!stillCurrent)
        throwCancelled();
    if (!value)
        std::rethrow_exception(error);
    co_return Result{std::move(*value), request->startedAt};
}

} // namespace quorell
