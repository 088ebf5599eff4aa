/*
 * Lets a source tell the holders of its tokens to stop. Source, tokens and registrations meet in
 * one shared state with the flag and the callbacks: a token adds callbacks, a registration takes
 * its own out again when it is destroyed, and cancelling sets the flag once and runs what is
 * registered. A source made from a parent's token is cancelled along with the parent.
 */
#include "base/async/Cancellation.h"

#include "base/async/Cancelled.h"

#include <QtCore/QList>

#include <utility>

namespace quorell {

namespace detail {
struct CancellationState
{
    struct Callback
    {
        quint64 id;
        std::function<void()> fn;
    };
    bool cancelled = false;
    // Ids start at 1, as 0 marks a registration that holds none.
    quint64 nextId = 1;
    QList<Callback> callbacks;
};
} // namespace detail

CancellationRegistration::CancellationRegistration(std::weak_ptr<detail::CancellationState> state, quint64 id)
    : m_state(std::move(state))
    , m_id(id)
{
}

CancellationRegistration::CancellationRegistration(CancellationRegistration &&other) noexcept
    : m_state(std::move(other.m_state))
    , m_id(std::exchange(other.m_id, 0))
{
}

CancellationRegistration &CancellationRegistration::operator=(CancellationRegistration &&other) noexcept
{
    if (this != &other) {
        // Drops the callback held so far, which would otherwise stay registered with nothing left
        // to remove it.
        reset();
        m_state = std::move(other.m_state);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

CancellationRegistration::~CancellationRegistration()
{
    reset();
}

void CancellationRegistration::reset()
{
    if (const auto state = m_state.lock()) {
        state->callbacks.removeIf([id = m_id](const auto &callback) { return callback.id == id; });
    }
    m_state.reset();
    m_id = 0;
}

CancellationToken::CancellationToken(std::shared_ptr<detail::CancellationState> state)
    : m_state(std::move(state))
{
}

bool CancellationToken::isCancelled() const
{
    return m_state && m_state->cancelled;
}

void throwCancelled()
{
    throw Cancelled();
}

void CancellationToken::throwIfCancelled() const
{
    if (isCancelled())
        throw Cancelled();
}

CancellationRegistration CancellationToken::onCancel(std::function<void()> fn) const
{
    if (!m_state)
        return {};
    // The callback runs before this returns, so the empty registration has nothing to remove.
    if (m_state->cancelled) {
        fn();
        return {};
    }
    const quint64 id = m_state->nextId++;
    m_state->callbacks.append({id, std::move(fn)});
    return CancellationRegistration(m_state, id);
}

CancellationSource::CancellationSource()
    : m_state(std::make_shared<detail::CancellationState>())
{
}

CancellationSource::CancellationSource(const CancellationToken &parent)
    : CancellationSource()
{
    // The parent's callback holds the child's state weakly, so it does not keep a finished child
    // alive. If the parent is already cancelled, the callback runs at once and the new source
    // starts out cancelled.
    m_parentLink = std::make_shared<CancellationRegistration>(parent.onCancel([weak = std::weak_ptr(m_state)] {
        if (const auto state = weak.lock())
            CancellationSource::cancelState(*state);
    }));
}

CancellationToken CancellationSource::token() const
{
    return CancellationToken(m_state);
}

bool CancellationSource::isCancelled() const
{
    return m_state->cancelled;
}

void CancellationSource::cancel()
{
    // A callback may destroy this source; the state outlives the loop.
    const auto state = m_state;
    cancelState(*state);
}

void CancellationSource::cancelState(detail::CancellationState &state)
{
    if (state.cancelled)
        return;
    // Set before the callbacks run, so that one of them calling cancel again returns at once, and
    // one registering another callback has it run right away.
    state.cancelled = true;
    // A callback may register or drop others while we run, so take them all first.
    const auto callbacks = std::exchange(state.callbacks, {});
    for (const auto &callback : callbacks)
        callback.fn();
}

} // namespace quorell
