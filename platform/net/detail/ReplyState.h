#pragma once

#include "base/async/Cancellation.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtNetwork/QNetworkReply>

#include <coroutine>

namespace quorell::net::detail {

// One QNetworkReply and what waits on it. Owns the reply (deleted later) and
// aborts it at cancellation. Waiters resume from the event loop, never inside
// a reply signal, and hold the state alive while they wait.
class ReplyState : public QObject
{
    Q_OBJECT
public:
    ReplyState(QNetworkReply *reply, const CancellationToken &token);
    ~ReplyState() override;

    // Null once the reply is gone with its network manager.
    QNetworkReply *reply() const { return m_reply.data(); }
    // The status and headers are known (past any redirect being followed), or
    // the reply ended.
    bool hasHead() const;
    // Throws Cancelled after our own abort (or when the reply is gone), and
    // TransportError when the transfer failed; an HTTP error status passes.
    void throwIfFailed() const;
    // Our own abort: waiters see Cancelled. Idempotent.
    void cancel();
    bool isCancelled() const { return m_cancelled; }

    // Suspends until the reply's next signal: head, data, end or deletion.
    auto activity()
    {
        struct Awaiter
        {
            ReplyState &state;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> waiter) noexcept { state.m_waiter = waiter; }
            void await_resume() const noexcept {}
        };
        return Awaiter{*this};
    }

private:
    void wake();

    QPointer<QNetworkReply> m_reply;
    bool m_cancelled = false;
    std::coroutine_handle<> m_waiter;
    CancellationRegistration m_registration;
};

} // namespace quorell::net::detail
