#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <variant>

namespace quorell {

// One WebSocket message: a text message's characters or a binary message's
// bytes.
using OpenClawGatewayMessage = std::variant<QString, QByteArray>;

// The transport of one gateway session. Tests script it; the app's is
// QtOpenClawGatewaySocket. Held by shared pointer: the client and its
// receive loop each keep it while they use it. Main thread only.
class OpenClawGatewaySocket
{
public:
    virtual ~OpenClawGatewaySocket() = default;

    // Sends one text message; throws the transport's error.
    virtual QCoro::Task<void> send(QString text) = 0;
    // The next message, in arrival order; throws the transport's error, also
    // once the connection has ended. One caller at a time.
    virtual QCoro::Task<OpenClawGatewayMessage> receive() = 0;
    // Closes with code 1001 and no reason and lets the connection go; a
    // waiting receive fails.
    virtual void close() = 0;
};

} // namespace quorell
