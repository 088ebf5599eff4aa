#pragma once

#include "base/async/Cancellation.h"
#include "base/error/AreaError.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <variant>

class QNetworkRequest;

namespace quorell {

// The longest relay message accepted from the backend; a longer one ends the
// connection.
inline constexpr qint64 kLocalAgentRelayMaximumMessageSize = 16 * 1024 * 1024;

// One message of the relay as it arrived: a text message, or the bytes of a
// binary one.
using LocalAgentRelayMessage = std::variant<QString, QByteArray>;

enum class LocalAgentRelayErrorCode {
    // The backend closed the connection.
    closed,
    // A message over the size limit arrived; the socket closed itself (1009).
    messageTooLarge,
    // A send on a socket that is not open.
    notConnected,
    // The backend broke the WebSocket protocol (a masked frame, reserved
    // bits, text that is not UTF-8 ...); the socket closed itself (1002, 1007).
    protocolError,
};

// The relay socket's own failures; those of the connection itself are
// net::TransportError.
class LocalAgentRelayError final : public AreaError<LocalAgentRelayErrorCode>
{
public:
    using Code = LocalAgentRelayErrorCode;
    using AreaError::AreaError;

    Code code() const { return errorCase(); }
    QString typeName() const override { return QStringLiteral("LocalAgentRelayError"); }
    QString message() const override;
    ErrorCategory category() const override;
};

// The relay WebSocket as the local agent uses it: opened once, read one
// message at a time, written one text message at a time, closed once. A
// socket that failed or closed fails every later receive and send. The
// service holds it through this interface so that tests can script it.
// Main thread only.
class LocalAgentRelaySocket
{
public:
    virtual ~LocalAgentRelaySocket() = default;

    // Connects with the request's address and headers. Throws a
    // net::TransportError (or LocalAgentRelayError) when the handshake fails,
    // Cancelled when the token fires first (the socket is then aborted).
    virtual QCoro::Task<void> open(QNetworkRequest request, CancellationToken token) = 0;
    // The next message, in arrival order; throws once the connection failed
    // or closed, after the messages that came before. A fired token ends
    // only this wait, with Cancelled.
    virtual QCoro::Task<LocalAgentRelayMessage> receive(CancellationToken token) = 0;
    // Hands one text message to the connection; throws when the socket is
    // not open or did not take all of it.
    virtual void sendText(const QString &text) = 0;
    // Closes with the close code and no reason; pending and later receives
    // fail. Idempotent.
    virtual void close(quint16 closeCode) = 0;
};

} // namespace quorell
