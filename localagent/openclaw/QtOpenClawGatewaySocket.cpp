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
        [this](const QString &text) { deliver(OpenClawGatewayMessage(text)); });
    connect(&m_socket, &QWebSocket::binaryMessageReceived, this,
        [this](const QByteArray &data) { deliver(OpenClawGatewayMessage(data)); });
    connect(&m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
        [this](QAbstractSocket::SocketError error) { end(std::make_exception_ptr(openClawTransportError(error))); });
    connect(&m_socket, &QWebSocket::disconnected, this, [this] {
        end(std::make_exception_ptr(net::TransportError(net::TransportError::Code::networkConnectionLost)));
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
    if (m_ended || m_socket.state() != QAbstractSocket::ConnectedState)
        throw net::TransportError(net::TransportError::Code::networkConnectionLost);
    m_socket.sendTextMessage(text);
    co_return;
}

QCoro::Task<OpenClawGatewayMessage> QtOpenClawGatewaySocket::receive()
{
    if (!m_received.isEmpty())
        co_return m_received.takeFirst();
    if (m_ended)
        std::rethrow_exception(m_ended);
    const OpenClawGatewayWaiter<OpenClawGatewayMessage> waiter;
    m_receiver = waiter;
    // Nothing of this object is touched after the wait: it may be gone.
    co_return co_await waiter.wait();
}

void QtOpenClawGatewaySocket::close()
{
    end(std::make_exception_ptr(net::TransportError(net::TransportError::Code::networkConnectionLost)));
    m_received.clear();
    if (m_socket.state() == QAbstractSocket::ConnectedState) {
        m_socket.close(QWebSocketProtocol::CloseCodeGoingAway);
        m_socket.flush();
    } else {
        m_socket.abort();
    }
}

void QtOpenClawGatewaySocket::deliver(OpenClawGatewayMessage message)
{
    if (m_ended)
        return;
    if (m_receiver)
        std::exchange(m_receiver, std::nullopt)->complete(std::move(message));
    else
        m_received.append(std::move(message));
}

void QtOpenClawGatewaySocket::end(std::exception_ptr error)
{
    if (m_ended)
        return;
    m_ended = error;
    if (m_receiver)
        std::exchange(m_receiver, std::nullopt)->fail(std::move(error));
}

} // namespace quorell
