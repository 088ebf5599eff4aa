#include "platform/net/detail/Connection.h"

#include "platform/logging/LoggingCategory.h"
#include "platform/net/detail/HostLookup.h"
#include "platform/net/detail/ProxyRule.h"

#include <QtCore/QUrl>
#include <QtNetwork/QSslSocket>
#include <QtNetwork/QTcpSocket>

#include <algorithm>

namespace quorell::net::detail {

QUORELL_LOGGING_CATEGORY(lcTransport, "net")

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
        return Code::cannotConnectToHost;
    // A SOCKS5 proxy's: Qt speaks to it.
    case SocketError::ProxyConnectionRefusedError:
    case SocketError::ProxyNotFoundError:
    case SocketError::ProxyConnectionTimeoutError:
        return Code::cannotConnectToProxy;
    case SocketError::ProxyProtocolError:
        return Code::proxyRefusedConnection;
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
        return Code::proxyAuthenticationRequired;
    default:
        return Code::unknown;
    }
}

// "Basic" credentials of a proxy's login, or empty without one.
QByteArray proxyAuthorizationOf(const QNetworkProxy &proxy)
{
    if (proxy.user().isEmpty())
        return {};
    return "Basic " + (proxy.user() + QLatin1Char(':') + proxy.password()).toUtf8().toBase64();
}

} // namespace

QString originOf(const QUrl &url)
{
    return url.scheme() + QStringLiteral("://") + url.host() + QLatin1Char(':')
        + QString::number(url.port(defaultPort(url)));
}

Connection::Connection(const QUrl &url, AddressFilter allowsAddress)
    : m_origin(originOf(url))
    , m_host(url.host())
    , m_port(static_cast<quint16>(url.port(defaultPort(url))))
    , m_allowsAddress(std::move(allowsAddress))
{
    const bool secure = url.scheme() == QLatin1String("https");
    m_socket = secure ? new QSslSocket(this) : new QTcpSocket(this);
    const ProxyRoute route = proxyRouteFor(url);
    m_unusableProxy = route.unusable;
    if (route.proxy.type() == QNetworkProxy::HttpProxy) {
        // Spoken to here, not by Qt: its answers tell what went wrong. Plain
        // http goes to it whole (many proxies tunnel to port 443 alone), TLS
        // through a tunnel of its own, and so does a pinned address: the
        // proxy would resolve the name again.
        m_httpProxy = HttpProxy{route.proxy.hostName(), route.proxy.port(), proxyAuthorizationOf(route.proxy)};
        m_tunnel = secure || m_allowsAddress ? Tunnel::toAsk : Tunnel::none;
        m_socket->setProxy(QNetworkProxy::NoProxy);
    } else {
        m_socket->setProxy(route.proxy);
    }
    fitReads();
    connect(m_socket, &QAbstractSocket::readyRead, this, &Connection::readSocket);
    connect(m_socket, &QAbstractSocket::bytesWritten, this, &Connection::changed);
    connect(m_socket, &QAbstractSocket::connected, this, [this] {
        m_connected = true;
        Q_EMIT changed();
    });
    if (auto *secureSocket = qobject_cast<QSslSocket *>(m_socket)) {
        connect(secureSocket, &QSslSocket::sslErrors, this, [this](const QList<QSslError> &errors) {
            if (m_tlsFault || errors.isEmpty())
                return;
            // A certificate out of its dates is told before what follows
            // from it (a trusted one that expired is trusted no more): a
            // wrong clock then reads apart from a wrong certificate.
            const auto dated = std::find_if(errors.cbegin(), errors.cend(), [](const QSslError &error) {
                return error.error() == QSslError::CertificateExpired
                    || error.error() == QSslError::CertificateNotYetValid;
            });
            m_tlsFault = (dated != errors.cend() ? *dated : errors.first()).errorString();
        });
    }
    connect(m_socket, &QAbstractSocket::disconnected, this, &Connection::end);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &Connection::onError);
}

Connection::~Connection() = default;

void Connection::send(const QByteArray &head, const QByteArray &body, bool bodyless)
{
    m_response = ResponseReader(bodyless);
    fitReads();
    if (m_unusableProxy) {
        // Never straight past the proxy the person set: the request fails.
        QMetaObject::invokeMethod(this, &Connection::end, Qt::QueuedConnection);
        return;
    }
    if (m_allowsAddress && !m_address) {
        m_waitingHead = head;
        m_waitingBody = body;
        return resolve();
    }
    transmit(head, body);
}

void Connection::resolve()
{
    m_lookup = new HostLookup(this);
    connect(m_lookup, &HostLookup::finished, this, &Connection::onResolved);
    m_lookup->start(m_host);
}

void Connection::onResolved()
{
    const QList<QHostAddress> &addresses = m_lookup->addresses();
    if (addresses.isEmpty())
        return failEarly(Code::cannotFindHost, {});
    // Every address must pass: which one a later lookup would give first is
    // the name's owner's choice.
    const auto refused = std::find_if_not(addresses.cbegin(), addresses.cend(), m_allowsAddress);
    if (refused != addresses.cend())
        return failEarly(Code::cannotConnectToHost,
            QStringLiteral("it may not connect to %1").arg(refused->toString()));
    m_address = addresses.first();
    transmit(std::exchange(m_waitingHead, {}), std::exchange(m_waitingBody, {}));
}

void Connection::transmit(const QByteArray &head, const QByteArray &body)
{
    if (m_socket->state() == QAbstractSocket::UnconnectedState && !m_ended) {
        const QString target = m_address ? m_address->toString() : m_host;
        if (m_httpProxy)
            m_socket->connectToHost(m_httpProxy->host, m_httpProxy->port);
        else if (auto *secure = qobject_cast<QSslSocket *>(m_socket))
            secure->connectToHostEncrypted(target, m_port, m_host);
        else
            m_socket->connectToHost(target, m_port);
    }
    if (m_tunnel == Tunnel::toAsk) {
        m_tunnel = Tunnel::asked;
        const QByteArray authority = hostField();
        QByteArray ask = "CONNECT " + authority + " HTTP/1.1\r\nHost: " + authority + "\r\n";
        if (!m_httpProxy->authorization.isEmpty())
            ask += "Proxy-Authorization: " + m_httpProxy->authorization + "\r\n";
        m_socket->write(ask + "\r\n");
    }
    if (m_tunnel == Tunnel::asked) {
        m_waitingHead = head;
        m_waitingBody = body;
        return;
    }
    write(head, body);
    // Over a kept connection the request leaves now, not on the next pass of
    // the event loop.
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->flush();
}

void Connection::write(const QByteArray &head, const QByteArray &body)
{
    m_socket->write(head);
    // Written whole from the caller's bytes: Qt keeps a reference to them.
    if (!body.isEmpty())
        m_socket->write(body);
}

void Connection::setReading(bool reading)
{
    if (reading == m_reading)
        return;
    m_reading = reading;
    if (reading)
        QMetaObject::invokeMethod(this, &Connection::readSocket, Qt::QueuedConnection);
}

std::optional<ProxyForwarding> Connection::forwarding() const
{
    if (!m_httpProxy || m_tunnel != Tunnel::none)
        return std::nullopt;
    return ProxyForwarding{m_httpProxy->authorization};
}

std::optional<TransportError::Code> Connection::failure() const
{
    if (m_unusableProxy)
        return Code::proxyUnusable;
    if (m_earlyFailure)
        return m_earlyFailure;
    if (m_httpProxy && m_ended && !m_connected)
        return Code::cannotConnectToProxy;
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

QString Connection::failureDetail() const
{
    if (m_unusableProxy)
        return *m_unusableProxy;
    if (m_earlyFailure)
        return m_earlyDetail;
    if (m_httpProxy && m_ended && !m_connected)
        return m_httpProxy->host + QLatin1Char(':') + QString::number(m_httpProxy->port);
    if (failure() == Code::secureConnectionFailed)
        return m_tlsFault.value_or(QString());
    return {};
}

QString Connection::proxyLoginDetail() const
{
    return m_httpProxy && !m_httpProxy->authorization.isEmpty() ? QStringLiteral("it refused the login set for it")
                                                                : QStringLiteral("none is set for it");
}

QByteArray Connection::hostField() const
{
    const QString host = m_address ? m_address->toString() : m_host;
    return (host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host).toLatin1() + ':'
        + QByteArray::number(m_port);
}

void Connection::readTunnelAnswer()
{
    while (m_socket->bytesAvailable() > 0 && !m_tunnelAnswer.hasHead() && !m_tunnelAnswer.failure())
        m_tunnelAnswer.feed(m_socket->read(kHeadReadSize));
    if (m_tunnelAnswer.failure())
        return failEarly(Code::proxyRefusedConnection, QStringLiteral("its answer could not be read"));
    if (!m_tunnelAnswer.hasHead())
        return;
    const int status = m_tunnelAnswer.status();
    if (status == 407)
        return failEarly(Code::proxyAuthenticationRequired, proxyLoginDetail());
    if (status < 200 || status > 299 || m_tunnelAnswer.hasExtraBytes())
        return failEarly(Code::proxyRefusedConnection, QStringLiteral("it answered %1").arg(status));
    m_tunnel = Tunnel::open;
    if (auto *secure = qobject_cast<QSslSocket *>(m_socket)) {
        secure->setPeerVerifyName(m_host);
        secure->startClientEncryption();
    }
    // Held by the socket until the handshake, if any, is done.
    write(std::exchange(m_waitingHead, {}), std::exchange(m_waitingBody, {}));
    Q_EMIT changed();
}

void Connection::failEarly(TransportError::Code code, QString detail)
{
    m_earlyFailure = code;
    m_earlyDetail = std::move(detail);
    m_tunnel = Tunnel::none;
    m_socket->abort();
    end();
}

void Connection::readSocket()
{
    if (m_ended || !m_reading)
        return;
    if (m_tunnel == Tunnel::asked)
        return readTunnelAnswer();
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
    if (codeForSocketError(error) == Code::secureConnectionFailed && !m_tlsFailureLogged) {
        // The first fault tells a wrong clock from a wrong certificate or a
        // server that speaks no TLS.
        if (!m_tlsFault)
            m_tlsFault = m_socket->errorString();
        m_tlsFailureLogged = true;
        qCWarning(lcTransport).noquote() << "No secure connection to" << m_origin << "-" << *m_tlsFault;
    }
    // A TLS close_notify ends the connection too, though the socket stays
    // connected until the server closes its end, which some never do.
    if (m_socket->state() != QAbstractSocket::ConnectedState || error == SocketError::RemoteHostClosedError)
        end();
}

void Connection::end()
{
    if (m_ended)
        return;
    if (m_tunnel == Tunnel::asked && !m_earlyFailure) {
        // The proxy's last words come before its close.
        readTunnelAnswer();
        if (m_ended)
            return;
        if (m_connected)
            return failEarly(Code::proxyRefusedConnection, QStringLiteral("it closed the connection"));
    }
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
    if (m_lookup)
        m_lookup->disconnect(this);
    m_socket->disconnect(this);
    m_socket->abort();
}

void ConnectionDeleter::operator()(Connection *connection) const
{
    connection->close();
    connection->deleteLater();
}

} // namespace quorell::net::detail
