#pragma once

#include "base/async/Cancellation.h"
#include "platform/net/HTTPRequest.h"
#include "platform/net/TransportError.h"
#include "platform/net/detail/Connection.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUrl>

#include <chrono>
#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace quorell::net::detail {

class ConnectionPool;

// One request and its response, over connections of the pool: follows
// redirects within the origin, sends a GET once more where its first send
// may never have reached the server, keeps the cookies, holds the body until
// it is read, and watches the transfer timeout and the deadline. Waiters
// resume from the event loop, never inside a connection's signal, and hold
// the exchange alive while they wait.
class Exchange : public QObject
{
    Q_OBJECT
public:
    using HeaderField = std::pair<QByteArray, QByteArray>;

    // request is complete: its own headers and any the transport adds.
    Exchange(ConnectionPool &pool, HTTPRequest request, const CancellationToken &token,
        std::chrono::milliseconds deadline);
    ~Exchange() override;

    // The final response's head is in, or the exchange ended without one.
    bool hasHead() const { return m_status != 0 || hasEnded(); }
    int status() const { return m_status; }
    // Repeated fields joined with ", ", in the order of their first.
    const QList<HeaderField> &headerFields() const { return m_fields; }
    // After the redirects followed.
    const QUrl &url() const { return m_request.url; }

    bool hasBytes() const { return m_bodyOffset < m_body.size(); }
    // At most maxSize of the body bytes that arrived.
    QByteArray read(qsizetype maxSize);
    // The body arrived whole: what read() hands out is all of it.
    bool isComplete() const { return m_complete; }
    // The body has been read to its end: the connection may serve another
    // request.
    void finishReading();

    // Nothing more will arrive: the body is whole, or the exchange failed.
    bool hasEnded() const { return m_complete || m_failure || isAborted(); }
    // Throws Cancelled after our own end, TransportError once failed.
    void throwIfFailed() const;
    // Our own end of the transfer: waiters see Cancelled. Idempotent.
    void cancel();
    // Ends the transfer as failed with code at once, dropping the bytes not
    // read yet, unless it already ended so.
    void fail(TransportError::Code code);
    // Cancelled, or failed by us: nothing more is handed out.
    bool isAborted() const { return m_cancelled || m_aborted; }
    // The deadline no longer applies (a stream's body is meant to last).
    void clearDeadline() { m_deadline.stop(); }

    // Suspends until the exchange's next step: head, body bytes, end.
    auto activity()
    {
        struct Awaiter
        {
            Exchange &exchange;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> waiter) noexcept { exchange.m_waiter = waiter; }
            void await_resume() const noexcept {}
        };
        return Awaiter{*this};
    }

private:
    // Sends the request over a kept connection, or a new one when asked to
    // or none is kept.
    void issue(bool newConnection);
    void onChanged();
    // A redirect's head: its Location within the origin is the next request.
    void redirect(const QByteArray &location);
    // Ends the transfer with code; the bytes that came stay to be read.
    void end(TransportError::Code code);
    // No timer, token or connection left, and the waiter told.
    void stop();
    void drop();
    void wake();

    QPointer<ConnectionPool> m_pool;
    HTTPRequest m_request;
    ConnectionPtr m_connection;
    bool m_overKeptConnection = false;
    bool m_resent = false;
    int m_redirects = 0;

    int m_status = 0;
    QList<HeaderField> m_fields;
    QByteArray m_body;
    qsizetype m_bodyOffset = 0; // where the bytes not read yet begin
    bool m_complete = false;
    bool m_readerBehind = false; // the connection waits for the body to be read

    bool m_cancelled = false;
    bool m_aborted = false;
    std::optional<TransportError::Code> m_failure;
    QString m_failureDetail;
    QTimer m_transferTimer;
    QTimer m_deadline;
    std::coroutine_handle<> m_waiter;
    CancellationRegistration m_registration;
};

} // namespace quorell::net::detail
