#include "localagent/service/LocalAgentWebSocket.h"

#include "base/async/Cancelled.h"
#include "base/async/GuardedAwait.h"
#include "base/error/ErrorCategory.h"
#include "localagent/service/LocalAgentWebSocketHandshake.h"
#include "platform/net/TransportError.h"

#include <QtCore/QPointer>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkRequest>
#include <QtNetwork/QSslSocket>
#include <QtNetwork/QTcpSocket>

#include <variant>

namespace quorell {

namespace {

// What is read of the connection at a time, and what Qt may hold unread:
// beyond it the connection waits, and TCP holds the backend back.
constexpr qint64 kRelayReadChunkBytes = 64 * 1024;
constexpr qint64 kRelayReadBufferBytes = 256 * 1024;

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

std::exception_ptr relayError(LocalAgentRelayError::Code code)
{
    return std::make_exception_ptr(LocalAgentRelayError(code));
}

std::exception_ptr transportError(net::TransportErrorCode code)
{
    return std::make_exception_ptr(net::TransportError(code));
}

} // namespace

QString LocalAgentRelayError::message() const
{
    switch (code()) {
    case Code::closed:
        return QStringLiteral("The relay connection was closed.");
    case Code::messageTooLarge:
        return QStringLiteral("The relay sent a message larger than 16 MiB.");
    case Code::protocolError:
        return QStringLiteral("The relay broke the WebSocket protocol.");
    case Code::notConnected:
        return QStringLiteral("WebSocket not connected");
    }
    Q_UNREACHABLE();
    return {};
}

ErrorCategory LocalAgentRelayError::category() const
{
    switch (code()) {
    case Code::messageTooLarge:
    case Code::protocolError:
        return ErrorCategory::unknown;
    case Code::closed:
    case Code::notConnected:
        break;
    }
    return ErrorCategory::network;
}

LocalAgentWebSocket::LocalAgentWebSocket(qint64 maximumMessageSize, QObject *parent)
    : QObject(parent)
    , m_maximumMessageSize(maximumMessageSize)
{
}

LocalAgentWebSocket::~LocalAgentWebSocket()
{
    if (m_socket) {
        // No news of the closing connection reaches the half-destroyed object.
        m_socket->disconnect(this);
        m_socket->abort();
    }
    // Waiters resume after this object is gone, never inside its destructor.
    QTimer::singleShot(0, [opened = m_opened, change = m_change]() mutable {
        opened.finish();
        change.finish();
    });
}

std::shared_ptr<LocalAgentRelaySocket> LocalAgentWebSocket::make(qint64 maximumMessageSize)
{
    return std::shared_ptr<LocalAgentRelaySocket>(new LocalAgentWebSocket(maximumMessageSize),
        [](LocalAgentRelaySocket *socket) { static_cast<LocalAgentWebSocket *>(socket)->deleteLater(); });
}

QCoro::Task<void> LocalAgentWebSocket::open(QNetworkRequest request, CancellationToken token)
{
    token.throwIfCancelled();
    if (m_phase != Phase::idle)
        throw LocalAgentRelayError(LocalAgentRelayError::Code::notConnected);
    m_key = relayhandshake::newKey();
    const std::optional<QByteArray> upgrade = relayhandshake::upgradeRequest(request, m_key);
    if (!upgrade)
        throw net::TransportError(net::TransportErrorCode::badURL);
    m_upgrade = *upgrade;

    const QUrl url = request.url();
    const bool secure = url.scheme() == QLatin1String("wss");
    const auto port = quint16(url.port(secure ? 443 : 80));
    m_phase = Phase::connecting;
    if (secure) {
        auto socket = std::make_unique<QSslSocket>();
        QSslSocket *ssl = socket.get();
        m_socket = std::move(socket);
        connectSignals();
        connect(ssl, &QSslSocket::encrypted, this, &LocalAgentWebSocket::startHandshake, Qt::QueuedConnection);
        ssl->connectToHostEncrypted(url.host(), port);
    } else {
        m_socket = std::make_unique<QTcpSocket>();
        connectSignals();
        connect(m_socket.get(), &QTcpSocket::connected, this, &LocalAgentWebSocket::startHandshake,
            Qt::QueuedConnection);
        m_socket->connectToHost(url.host(), port);
    }

    const QPointer<LocalAgentWebSocket> self(this);
    const SharedCompletion<void> opened = m_opened;
    try {
        co_await opened.wait(token);
    } catch (const Cancelled &) {
        if (self)
            close(WebSocketCloseCode::goingAway);
        throw;
    }
    if (!self)
        throw Cancelled();
    if (m_failure)
        std::rethrow_exception(m_failure);
}

void LocalAgentWebSocket::connectSignals()
{
    // Queued: the socket's news is handled from the event loop, never inside
    // its own signals, so that handling it may end the connection.
    m_socket->setReadBufferSize(kRelayReadBufferBytes);
    connect(m_socket.get(), &QTcpSocket::readyRead, this, &LocalAgentWebSocket::readAvailable, Qt::QueuedConnection);
    connect(m_socket.get(), &QTcpSocket::disconnected, this, &LocalAgentWebSocket::connectionEnded,
        Qt::QueuedConnection);
    connect(
        m_socket.get(), &QTcpSocket::errorOccurred, this,
        [this](QAbstractSocket::SocketError error) {
            if (error == QAbstractSocket::RemoteHostClosedError) {
                connectionEnded();
                return;
            }
            if (m_phase == Phase::closed)
                return;
            m_phase = Phase::closed;
            m_socket->abort();
            fail(std::make_exception_ptr(transportErrorFor(error)));
        },
        Qt::QueuedConnection);
}

void LocalAgentWebSocket::startHandshake()
{
    if (m_phase != Phase::connecting)
        return;
    m_phase = Phase::handshaking;
    m_socket->write(m_upgrade);
    readAvailable();
}

void LocalAgentWebSocket::readAvailable()
{
    if (m_phase == Phase::handshaking)
        readHandshake();
    if (m_phase == Phase::open)
        readMessages();
}

void LocalAgentWebSocket::readHandshake()
{
    m_head += m_socket->readAll();
    const qsizetype end = m_head.indexOf("\r\n\r\n");
    if (end < 0) {
        if (m_head.size() > relayhandshake::kMaxHeadBytes) {
            m_phase = Phase::closed;
            m_socket->abort();
            fail(transportError(net::TransportErrorCode::badServerResponse));
        }
        return;
    }
    const QByteArray head = m_head.first(end + 4);
    const QByteArray frames = m_head.sliced(end + 4);
    m_head.clear();
    switch (relayhandshake::answer(head, m_key)) {
    case relayhandshake::Answer::switched:
        m_phase = Phase::open;
        m_reader.emplace(WebSocketSender::server, m_maximumMessageSize);
        m_reader->append(frames);
        wakeLater();
        return;
    case relayhandshake::Answer::refused:
        m_phase = Phase::closed;
        m_socket->abort();
        fail(transportError(net::TransportErrorCode::cannotConnectToHost));
        return;
    case relayhandshake::Answer::invalid:
        m_phase = Phase::closed;
        m_socket->abort();
        fail(transportError(net::TransportErrorCode::badServerResponse));
        return;
    }
}

void LocalAgentWebSocket::readMessages()
{
    while (m_phase == Phase::open && m_inbox.size() < maximumWaitingMessages) {
        std::optional<WebSocketMessageReader::Event> event = m_reader->next();
        if (event) {
            handle(std::move(*event));
            continue;
        }
        const QByteArray bytes = m_socket->read(kRelayReadChunkBytes);
        if (bytes.isEmpty())
            return;
        m_reader->append(bytes);
    }
}

void LocalAgentWebSocket::handle(WebSocketMessageReader::Event event)
{
    if (auto *message = std::get_if<WebSocketMessageReader::Message>(&event)) {
        if (message->isText)
            m_inbox.append(QString::fromUtf8(message->data));
        else
            m_inbox.append(std::move(message->data));
        wakeLater();
    } else if (const auto *ping = std::get_if<WebSocketMessageReader::Ping>(&event)) {
        writeFrame(WebSocketOpcode::pong, ping->payload);
    } else if (const auto *closing = std::get_if<WebSocketMessageReader::Close>(&event)) {
        // The backend's close is answered with its code; it then ends the connection.
        closeWith(closing->codeBytes);
        fail(relayError(LocalAgentRelayError::Code::closed));
    } else if (const auto *failure = std::get_if<WebSocketMessageReader::Failure>(&event)) {
        closeWith(webSocketClosePayload(failure->code, failure->reason));
        fail(relayError(failure->code == WebSocketCloseCode::tooBig ? LocalAgentRelayError::Code::messageTooLarge
                                                                    : LocalAgentRelayError::Code::protocolError));
    }
    // A pong answers nothing of ours: the relay pings with messages.
}

void LocalAgentWebSocket::writeFrame(WebSocketOpcode opcode, QByteArrayView payload)
{
    m_socket->write(webSocketClientFrame(opcode, payload, QRandomGenerator::system()->generate()));
}

void LocalAgentWebSocket::closeWith(QByteArray payload)
{
    if (m_phase != Phase::open)
        return;
    writeFrame(WebSocketOpcode::close, payload);
    m_phase = Phase::closed;
    // Graceful: the close frame still goes out before the connection ends.
    m_socket->disconnectFromHost();
}

void LocalAgentWebSocket::connectionEnded()
{
    // What came before the end still counts, however many wait.
    if (m_phase == Phase::handshaking)
        readHandshake();
    while (m_phase == Phase::open) {
        if (std::optional<WebSocketMessageReader::Event> event = m_reader->next()) {
            handle(std::move(*event));
            continue;
        }
        const QByteArray bytes = m_socket->readAll();
        if (bytes.isEmpty())
            break;
        m_reader->append(bytes);
    }
    m_phase = Phase::closed;
    fail(transportError(net::TransportErrorCode::networkConnectionLost));
}

void LocalAgentWebSocket::fail(std::exception_ptr error)
{
    if (m_failure)
        return;
    m_failure = std::move(error);
    wakeLater();
}

void LocalAgentWebSocket::wakeLater()
{
    if (m_wakeQueued)
        return;
    m_wakeQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_wakeQueued = false;
            if (m_phase == Phase::open || m_failure)
                m_opened.finish();
            // A fresh completion first: a receiver resumed here waits on the next one.
            SharedCompletion<void> woken = std::exchange(m_change, SharedCompletion<void>());
            woken.finish();
        },
        Qt::QueuedConnection);
}

QCoro::Task<LocalAgentRelayMessage> LocalAgentWebSocket::receive(CancellationToken token)
{
    for (;;) {
        if (!m_inbox.isEmpty()) {
            // Room again: the connection is read on.
            if (m_inbox.size() >= maximumWaitingMessages && m_phase == Phase::open)
                QMetaObject::invokeMethod(this, &LocalAgentWebSocket::readAvailable, Qt::QueuedConnection);
            co_return m_inbox.takeFirst();
        }
        if (m_failure)
            std::rethrow_exception(m_failure);
        const SharedCompletion<void> change = m_change;
        co_await guarded(this, change.wait(token));
    }
}

void LocalAgentWebSocket::sendText(const QString &text)
{
    if (m_failure || m_phase != Phase::open)
        throw LocalAgentRelayError(LocalAgentRelayError::Code::notConnected);
    const QByteArray frame =
        webSocketClientFrame(WebSocketOpcode::text, text.toUtf8(), QRandomGenerator::system()->generate());
    if (m_socket->write(frame) != frame.size())
        throw net::TransportError(net::TransportErrorCode::networkConnectionLost);
}

void LocalAgentWebSocket::close(quint16 closeCode)
{
    if (m_failure)
        return;
    fail(relayError(LocalAgentRelayError::Code::closed));
    if (m_phase == Phase::open) {
        closeWith(webSocketClosePayload(closeCode, {}));
        return;
    }
    // An opening under way has no close frame to send: it is cut off.
    m_phase = Phase::closed;
    if (m_socket)
        m_socket->abort();
}

} // namespace quorell
