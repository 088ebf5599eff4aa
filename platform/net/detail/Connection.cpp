#include "platform/net/detail/Connection.h"

#include "platform/net/detail/ProxyRule.h"

#include <QtCore/QUrl>
#include <QtNetwork/QSslSocket>
#include <QtNetwork/QTcpSocket>

namespace quorell::net::detail {

namespace {

using Code = TransportError::Code;
using SocketError = QAbstractSocket::SocketError;

// What a read takes from the socket at once, and what Qt holds for us at
// most, while a head is read: a head past its limit is refused before much
// more of it is read.
constexpr qint64 kHeadReadSize = 64 * 1024;
// The same once the head is read: a large body comes in fewer reads.
constexpr qint64 kBodyReadSize = 1024 * 1024;

int defaultPort(const QUrl &url)
{
    return url.scheme() == QLatin1String("https") ? 443 : 80;
}

Code codeForSocketError(SocketError error)
{
    switch (error) {
    case SocketError::ConnectionRefusedError:
    case SocketError::ProxyConnectionRefusedError:
    case SocketError::ProxyNotFoundError:
    case SocketError::ProxyConnectionTimeoutError:
    case SocketError::ProxyProtocolError:
        return Code::cannotConnectToHost;
    case SocketError::RemoteHostClosedError:
    case SocketError::NetworkError:
    case SocketError::ProxyConnectionClosedError:
        return Code::networkConnectionLost;
    case SocketError::HostNotFoundError:
        return Code::cannotFindHost;
    case SocketError::SocketTimeoutError:
        return Code::timedOut;
    case SocketError::SslHandshakeFailedError:
    case SocketError::SslInternalError:
    case SocketError::SslInvalidUserDataError:
        return Code::secureConnectionFailed;
    case SocketError::ProxyAuthenticationRequiredError:
        return Code::userAuthenticationRequired;
    default:
        return Code::unknown;
    }
}

} // namespace

QString originOf(const QUrl &url)
{
    return url.scheme() + QStringLiteral("://") + url.host() + QLatin1Char(':')
        + QString::number(url.port(defaultPort(url)));
}

Connection::Connection(const QUrl &url)
    : m_origin(originOf(url))
    , m_host(url.host())
    , m_port(static_cast<quint16>(url.port(defaultPort(url))))
{
    const bool secure = url.scheme() == QLatin1String("https");
    m_socket = secure ? new QSslSocket(this) : new QTcpSocket(this);
    const ProxyRoute route = proxyRouteFor(url);
    m_unusableProxy = route.unusable;
    m_socket->setProxy(route.proxy);
    fitReads();
    connect(m_socket, &QAbstractSocket::readyRead, this, &Connection::readSocket);
    connect(m_socket, &QAbstractSocket::bytesWritten, this, &Connection::changed);
    connect(m_socket, &QAbstractSocket::connected, this, &Connection::changed);
    connect(m_socket, &QAbstractSocket::disconnected, this, &Connection::end);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &Connection::onError);
}

Connection::~Connection() = default;

void Connection::send(const QByteArray &request, bool bodyless)
{
    m_response = ResponseReader(bodyless);
    fitReads();
    if (m_unusableProxy) {
        // Never straight past the proxy the person set: the request fails.
        QMetaObject::invokeMethod(this, &Connection::end, Qt::QueuedConnection);
        return;
    }
    if (m_socket->state() == QAbstractSocket::UnconnectedState && !m_ended) {
        if (auto *secure = qobject_cast<QSslSocket *>(m_socket))
            secure->connectToHostEncrypted(m_host, m_port);
        else
            m_socket->connectToHost(m_host, m_port);
    }
    m_socket->write(request);
    // Over a kept connection the request leaves now, not on the next pass of
    // the event loop.
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->flush();
}

void Connection::setReading(bool reading)
{
    if (reading == m_reading)
        return;
    m_reading = reading;
    if (reading)
        QMetaObject::invokeMethod(this, &Connection::readSocket, Qt::QueuedConnection);
}

std::optional<TransportError::Code> Connection::failure() const
{
    if (m_unusableProxy)
        return Code::proxyUnusable;
    if (m_response.failure())
        return m_response.failure();
    if (!m_ended || m_response.isComplete())
        return std::nullopt;
    return codeForSocketError(m_socketError.value_or(SocketError::RemoteHostClosedError));
}

bool Connection::isReusable() const
{
    return !m_ended && m_response.isComplete() && m_response.keepsAlive() && !m_response.hasExtraBytes()
        && m_socket->state() == QAbstractSocket::ConnectedState && m_socket->bytesAvailable() == 0;
}

void Connection::readSocket()
{
    if (m_ended || !m_reading)
        return;
    bool read = false;
    while (m_reading && m_socket->bytesAvailable() > 0 && !m_response.failure()) {
        m_response.feed(m_socket->read(m_readSize));
        fitReads();
        read = true;
    }
    if (read)
        Q_EMIT changed();
}

void Connection::fitReads()
{
    const qint64 size = m_response.hasHead() ? kBodyReadSize : kHeadReadSize;
    if (size == m_readSize)
        return;
    m_readSize = size;
    m_socket->setReadBufferSize(size);
}

void Connection::onError(QAbstractSocket::SocketError error)
{
    if (!m_socketError)
        m_socketError = error;
    // A TLS close_notify ends the connection too, though the socket stays
    // connected until the server closes its end, which some never do.
    if (m_socket->state() != QAbstractSocket::ConnectedState || error == SocketError::RemoteHostClosedError)
        end();
}

void Connection::end()
{
    if (m_ended)
        return;
    // Whatever the socket still holds belongs to the response, read or not.
    while (m_socket->bytesAvailable() > 0 && !m_response.failure())
        m_response.feed(m_socket->read(m_readSize));
    m_ended = true;
    if (m_response.hasStarted())
        m_response.endOfInput();
    Q_EMIT changed();
}

void Connection::close()
{
    disconnect();
    m_socket->disconnect(this);
    m_socket->abort();
}

void ConnectionDeleter::operator()(Connection *connection) const
{
    connection->close();
    connection->deleteLater();
}

} // namespace quorell::net::detail
