#include "localagent/openclaw/QtOpenClawGatewaySocket.h"

#include "platform/net/TransportError.h"

#include <QtNetwork/QAbstractSocket>
#include <QtNetwork/QNetworkRequest>
#include <QtWebSockets/QWebSocketProtocol>

#include <utility>

namespace quorell {

namespace {

net::TransportError openClawTransportError(QAbstractSocket::SocketError error)
{
    using Code = net::TransportError::Code;
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return net::TransportError(Code::cannotConnectToHost);
    case QAbstractSocket::HostNotFoundError:
        return net::TransportError(Code::cannotFindHost);
    case QAbstractSocket::SocketTimeoutError:
        return net::TransportError(Code::timedOut);
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return net::TransportError(Code::secureConnectionFailed);
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::RemoteHostClosedError:
        return net::TransportError(Code::networkConnectionLost);
    default:
        return net::TransportError(Code::unknown);
    }
}

} // namespace

std::shared_ptr<OpenClawGatewaySocket> QtOpenClawGatewaySocket::open(const QUrl &url)
{
    return std::make_shared<QtOpenClawGatewaySocket>(url);
}

QtOpenClawGatewaySocket::QtOpenClawGatewaySocket(const QUrl &url)
{
    m_socket.setMaxAllowedIncomingFrameSize(transportMessageLimit);
    m_socket.setMaxAllowedIncomingMessageSize(transportMessageLimit);
    connect(&m_socket, &QWebSocket::textMessageReceived, this,
        [this](const QString &text) { m_inbox.deliver(OpenClawGatewayMessage(text)); });
    connect(&m_socket, &QWebSocket::binaryMessageReceived, this,
        [this](const QByteArray &data) { m_inbox.deliver(OpenClawGatewayMessage(data)); });
    connect(&m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
        [this](QAbstractSocket::SocketError error) {
            m_inbox.end(std::make_exception_ptr(openClawTransportError(error)));
        });
    connect(&m_socket, &QWebSocket::disconnected, this, [this] {
        m_inbox.end(std::make_exception_ptr(net::TransportError(net::TransportError::Code::networkConnectionLost)));
    });
    m_socket.open(QNetworkRequest(url));
}

QtOpenClawGatewaySocket::~QtOpenClawGatewaySocket()
{
    // Signals of the socket's own teardown reach nobody.
    m_socket.disconnect(this);
    m_socket.abort();
}

QCoro::Task<void> QtOpenClawGatewaySocket::send(QString text)
{
    if (m_inbox.hasEnded() || m_socket.state() != QAbstractSocket::ConnectedState)
        throw net::TransportError(net::TransportError::Code::networkConnectionLost);
    m_socket.sendTextMessage(text);
    co_return;
}

QCoro::Task<OpenClawGatewayMessage> QtOpenClawGatewaySocket::receive()
{
    // Nothing of this object is touched after the wait: it may be gone.
    return m_inbox.receive();
}

void QtOpenClawGatewaySocket::close()
{
    m_inbox.end(std::make_exception_ptr(net::TransportError(net::TransportError::Code::networkConnectionLost)));
    m_inbox.clear();
    if (m_socket.state() == QAbstractSocket::ConnectedState) {
        m_socket.close(QWebSocketProtocol::CloseCodeGoingAway);
        m_socket.flush();
    } else {
        m_socket.abort();
    }
}

} // namespace quorell
