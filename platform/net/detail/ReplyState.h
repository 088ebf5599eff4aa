#pragma once

#include "base/async/Cancellation.h"
#include "platform/net/TransportError.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkReply>

#include <chrono>
#include <coroutine>
#include <functional>
#include <optional>
#include <utility>

namespace quorell::net::detail {

// One QNetworkReply and what waits on it. Owns the reply and lets it go
// (deletes it) at cancellation, at its deadline or at a fault found in what it
// delivered. Waiters resume from the event loop, never inside a reply signal,
// and hold the state alive while they wait.
class ReplyState : public QObject
{
    Q_OBJECT
public:
    // onHeadStalled runs once when the reply times out before its head is in.
    ReplyState(QNetworkReply *reply, const CancellationToken &token, std::chrono::milliseconds deadline,
        std::function<void()> onHeadStalled);
    ~ReplyState() override;

    using HeaderField = std::pair<QByteArray, QByteArray>;

    // Null once the reply is let go, or gone with its network manager.
    QNetworkReply *reply() const { return m_reply.data(); }
    // The header fields of the response itself, none of a redirect followed
    // on the way; once it has a head.
    QList<HeaderField> headerFields() const;
    // Body bytes are there to read (a reply Qt closed at its own timeout may
    // still count some it won't hand out).
    bool hasBytes() const { return m_reply && m_reply->isOpen() && m_reply->bytesAvailable() > 0; }
    // The status and headers are known (past any redirect being followed), or
    // the reply ended or was let go.
    bool hasHead() const;
    // Throws Cancelled after our own abort (or when the reply is gone), and
    // TransportError when the transfer or its deadline failed; an HTTP error
    // status passes.
    void throwIfFailed() const;
    // Our own end of the transfer: waiters see Cancelled. Idempotent.
    void cancel();
    // Ends the transfer as failed with code, unless it already ended so.
    void fail(TransportError::Code code);
    // Cancelled, or failed by us: nothing more comes from the reply.
    bool isAborted() const { return m_cancelled || m_failure; }
    // The deadline no longer applies (a stream's body is meant to last).
    void clearDeadline() { m_deadline.stop(); }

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
    void release();
    void onMetaData();
    void onFinished();

    QPointer<QNetworkReply> m_reply;
    bool m_cancelled = false;
    std::optional<TransportError::Code> m_failure;
    QTimer m_deadline;
    std::function<void()> m_onHeadStalled;
    QList<HeaderField> m_redirectFields; // of the last redirect seen
    std::coroutine_handle<> m_waiter;
    CancellationRegistration m_registration;
};

} // namespace quorell::net::detail
