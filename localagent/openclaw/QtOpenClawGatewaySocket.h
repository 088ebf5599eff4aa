#pragma once

#include "localagent/openclaw/OpenClawGatewayInbox.h"
#include "localagent/openclaw/OpenClawGatewayRPCClient.h"
#include "localagent/openclaw/OpenClawGatewaySocket.h"

#include <QtCore/QObject>
#include <QtCore/QUrl>
#include <QtWebSockets/QWebSocket>

#include <memory>

namespace quorell {

// The gateway transport over Qt's WebSocket client. The connection opens as
// soon as the socket is made, with no header of its own on the upgrade
// (credentials travel only inside the "connect" request) and no time limit.
// Messages that arrive before anyone receives wait in order. The transport
// refuses a message over transportMessageLimit itself and ends the
// connection; the client measures every smaller one against its own frame
// limit. Main thread only.
class QtOpenClawGatewaySocket final : public QObject, public OpenClawGatewaySocket
{
    Q_OBJECT
public:
    // Room above the largest frame limit of the protocol, so that the
    // client's own limit decides for every frame near it, while no message
    // can make the transport hold unbounded memory.
    static constexpr quint64 transportMessageLimit = 2 * quint64(OpenClawGatewayRPCClient::defaultInboundFrameLimit);

    // The default socket factory of the gateway client.
    static std::shared_ptr<OpenClawGatewaySocket> open(const QUrl &url);

    explicit QtOpenClawGatewaySocket(const QUrl &url);
    ~QtOpenClawGatewaySocket() override;

    QCoro::Task<void> send(QString text) override;
    QCoro::Task<OpenClawGatewayMessage> receive() override;
    void close() override;

private:
    QWebSocket m_socket;
    OpenClawGatewayInbox m_inbox;
};

} // namespace quorell
