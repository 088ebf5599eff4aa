#include "localagent/service/LocalAgentWebSocket.h"

#include "platform/net/TransportError.h"

#include <QtCore/QPointer>
#include <QtNetwork/QNetworkRequest>

namespace quorell {

namespace {

net::TransportError transportErrorFor(QAbstractSocket::SocketError error)
{
    using Code = net::TransportErrorCode;
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionRefusedError:
    case QAbstractSocket::ProxyNotFoundError:
        return net::TransportError(Code::cannotConnectToHost);
    case QAbstractSocket::RemoteHostClosedError:
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::ProxyConnectionClosedError:
        return net::TransportError(Code::networkConnectionLost);
    case QAbstractSocket::HostNotFoundError:
        return net::TransportError(Code::cannotFindHost);
    case QAbstractSocket::SocketTimeoutError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
        return net::TransportError(Code::timedOut);
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return net::TransportError(Code::secureConnectionFailed);
    default:
        return net::TransportError(Code::unknown);
    }
}

} // namespace

QString LocalAgentRelayError::message() const
{
    switch (code()) {
    case Code::closed:
        return QStringLiteral("The relay connection was closed.");
    case Code::messageTooLarge:
        return QStringLiteral("The relay sent a message larger than 16 MiB.");
    case Code::notConnected:
        return QStringLiteral("WebSocket not connected");
    }
    Q_UNREACHABLE();
    return {};
}

ErrorCategory LocalAgentRelayError::category() const
{
    return code() == Code::messageTooLarge ? ErrorCategory::unknown : ErrorCategory::network;
}

LocalAgentWebSocket::LocalAgentWebSocket(qint64 maximumMessageSize, QObject *parent)
    : QObject(parent)
{
    m_socket.setMaxAllowedIncomingMessageSize(quint64(maximumMessageSize));
    m_socket.setMaxAllowedIncomingFrameSize(quint64(maximumMessageSize));
    // Queued: waiters resume from the event loop, never inside the socket's own signals.
    connect(&m_socket, &QWebSocket::connected, this, [this] { m_opened.finish(); }, Qt::QueuedConnection);
    connect(&m_socket, &QWebSocket::connected, this, [this] { m_connected = true; });
    connect(&m_socket, &QWebSocket::textMessageReceived, this, [this](const QString &text) { arrive(text); },
        Qt::QueuedConnection);
    connect(&m_socket, &QWebSocket::binaryMessageReceived, this, [this](const QByteArray &bytes) { arrive(bytes); },
        Qt::QueuedConnection);
    connect(&m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this](QAbstractSocket::SocketError error) {
        fail(std::make_exception_ptr(transportErrorFor(error)));
    }, Qt::QueuedConnection);
    connect(&m_socket, &QWebSocket::disconnected, this, [this] {
        // A handshake that failed may report its error after the disconnect.
        if (!m_connected && m_socket.error() != QAbstractSocket::UnknownSocketError) {
            fail(std::make_exception_ptr(transportErrorFor(m_socket.error())));
            return;
        }
        const bool tooLarge = m_socket.closeCode() == QWebSocketProtocol::CloseCodeTooMuchData;
        fail(std::make_exception_ptr(LocalAgentRelayError(tooLarge ? LocalAgentRelayError::Code::messageTooLarge
                                                                    : LocalAgentRelayError::Code::closed)));
    }, Qt::QueuedConnection);
}

LocalAgentWebSocket::~LocalAgentWebSocket()
{
    // No signal of the closing socket reaches the half-destroyed object.
    m_socket.disconnect(this);
    m_socket.abort();
}

std::shared_ptr<LocalAgentRelaySocket> LocalAgentWebSocket::make(qint64 maximumMessageSize)
{
    return std::shared_ptr<LocalAgentRelaySocket>(new LocalAgentWebSocket(maximumMessageSize),
        [](LocalAgentRelaySocket *socket) { static_cast<LocalAgentWebSocket *>(socket)->deleteLater(); });
}

QCoro::Task<void> LocalAgentWebSocket::open(QNetworkRequest request, CancellationToken token)
{
    token.throwIfCancelled();
    const QPointer<LocalAgentWebSocket> self(this);
    const SharedCompletion<void> opened = m_opened;
    m_socket.open(request);
    try {
        co_await opened.wait(token);
    } catch (const Cancelled &) {
        if (self)
            close(QWebSocketProtocol::CloseCodeGoingAway);
        throw;
    }
    if (!self)
        throw Cancelled();
    if (m_failure)
        std::rethrow_exception(m_failure);
}

QCoro::Task<LocalAgentRelayMessage> LocalAgentWebSocket::receive(CancellationToken token)
{
    const QPointer<LocalAgentWebSocket> self(this);
    for (;;) {
        if (!m_inbox.isEmpty())
            co_return m_inbox.takeFirst();
        if (m_failure)
            std::rethrow_exception(m_failure);
        const SharedCompletion<void> change = m_change;
        co_await change.wait(token);
        if (!self)
            throw Cancelled();
    }
}

void LocalAgentWebSocket::sendText(const QString &text)
{
    if (m_failure || m_socket.state() != QAbstractSocket::ConnectedState)
        throw LocalAgentRelayError(LocalAgentRelayError::Code::notConnected);
    const qint64 expected = text.toUtf8().size();
    if (m_socket.sendTextMessage(text) != expected)
        throw net::TransportError(net::TransportErrorCode::networkConnectionLost);
}

void LocalAgentWebSocket::close(quint16 closeCode)
{
    if (m_failure)
        return;
    fail(std::make_exception_ptr(LocalAgentRelayError(LocalAgentRelayError::Code::closed)));
    // A handshake under way has no close frame to send: it is cut off.
    if (m_connected)
        m_socket.close(QWebSocketProtocol::CloseCode(closeCode));
    else
        m_socket.abort();
}

void LocalAgentWebSocket::arrive(LocalAgentRelayMessage message)
{
    if (m_failure)
        return;
    m_inbox.append(std::move(message));
    wakeReceiver();
}

void LocalAgentWebSocket::fail(std::exception_ptr error)
{
    if (m_failure)
        return;
    m_failure = std::move(error);
    m_opened.finish();
    wakeReceiver();
}

void LocalAgentWebSocket::wakeReceiver()
{
    // A fresh completion first: a receiver resumed here waits on the next one.
    SharedCompletion<void> woken = std::exchange(m_change, SharedCompletion<void>());
    woken.finish();
}

} // namespace quorell
