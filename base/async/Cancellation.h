#pragma once

#include <QtCore/QtGlobal>

#include <functional>
#include <memory>

namespace quorell {

// Throws Cancelled (Cancelled.h), for a header that would otherwise need the
// error class itself.
[[noreturn]] void throwCancelled();

namespace detail {
struct CancellationState;
}

// Unregisters a cancellation callback when destroyed.
class CancellationRegistration
{
public:
    CancellationRegistration() = default;
    CancellationRegistration(CancellationRegistration &&other) noexcept;
    CancellationRegistration &operator=(CancellationRegistration &&other) noexcept;
    CancellationRegistration(const CancellationRegistration &) = delete;
    CancellationRegistration &operator=(const CancellationRegistration &) = delete;
    ~CancellationRegistration();

    void reset();

private:
    friend class CancellationToken;
    CancellationRegistration(std::weak_ptr<detail::CancellationState> state, quint64 id);

    std::weak_ptr<detail::CancellationState> m_state;
    quint64 m_id = 0;
};

// A cheap copyable view of a CancellationSource. A default token is never
// cancelled. Main thread only, like every async operation of the app.
class CancellationToken
{
public:
    CancellationToken() = default;

    bool isCancelled() const;
    bool canBeCancelled() const { return m_state != nullptr; }
    // Throws Cancelled (Cancelled.h) when cancelled: the checkpoint of a cancellable operation.
    void throwIfCancelled() const;
    // Runs fn once at cancellation, or at once if already cancelled.
    [[nodiscard]] CancellationRegistration onCancel(std::function<void()> fn) const;

private:
    friend class CancellationSource;
    explicit CancellationToken(std::shared_ptr<detail::CancellationState> state);

    std::shared_ptr<detail::CancellationState> m_state;
};

class CancellationSource
{
public:
    CancellationSource();
    // A source that is also cancelled when parent is.
    explicit CancellationSource(const CancellationToken &parent);

    CancellationToken token() const;
    bool isCancelled() const;
    // Idempotent; callbacks run synchronously, in registration order.
    void cancel();

private:
    static void cancelState(detail::CancellationState &state);

    std::shared_ptr<detail::CancellationState> m_state;
    std::shared_ptr<CancellationRegistration> m_parentLink;
};

} // namespace quorell
