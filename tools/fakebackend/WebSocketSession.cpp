/*
 * Runs the server end of a WebSocket on an already accepted socket. Bytes from the socket go
 * through the message reader, whose events are answered, recorded or turned into a close, and each
 * recorded message wakes the coroutines waiting in nextText(). The state moves only forward, from
 * open through an optional closing to closed, and the sending methods check it before they write.
 * The closed() signal comes later than the closed state when the server ends the connection,
 * because it waits for the socket to disconnect.
 */
#include "tools/fakebackend/WebSocketSession.h"

#include "base/async/Cancellation.h"
#include "base/async/Cancelled.h"
#include "tools/fakebackend/WebSocketHandshake.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QPointer>
#include <QtNetwork/QTcpSocket>

#include <algorithm>
#include <utility>
#include <variant>

namespace quorell::fake {

namespace {

// A token that fires once the time is up.
class WebSocketWaitLimit
{
public:
    explicit WebSocketWaitLimit(std::chrono::milliseconds limit)
    {
        m_timer.setSingleShot(true);
        // The timer is its own context object, and it is destroyed before the source it cancels,
        // so the callback cannot run on a dead source.
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { m_source.cancel(); });
        m_timer.start(limit);
    }
    // The timeout callback holds this object's address, so it must stay where it was made.
    WebSocketWaitLimit(const WebSocketWaitLimit &) = delete;
    WebSocketWaitLimit &operator=(const WebSocketWaitLimit &) = delete;

    CancellationToken token() const { return m_source.token(); }

private:
    CancellationSource m_source;
    QTimer m_timer;
};

} // namespace

QJsonDocument WebSocketMessage::json() const
{
    return QJsonDocument::fromJson(data);
}

WebSocketSession::WebSocketSession(QTcpSocket *socket, Request request, const Limits &limits, QByteArray buffered,
    QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_request(std::move(request))
    , m_limits(limits)
    , m_reader(WebSocketSender::client, limits.maxWebSocketMessageBytes)
{
    m_socket->setParent(this);
    m_closeTimer.setSingleShot(true);
    connect(&m_closeTimer, &QTimer::timeout, this, &WebSocketSession::end);
    connect(m_socket, &QTcpSocket::readyRead, this, &WebSocketSession::readFrames);
    connect(m_socket, &QTcpSocket::disconnected, this, &WebSocketSession::onDisconnected);
    // Written in the constructor so that the head precedes any frame the session's opener sends
    // right afterwards.
    m_socket->write(webSocketSwitchingHead(m_request));
    m_socket->flush();
    // These bytes came before anything still in the socket, so they must enter the reader ahead of
    // the first readAll().
    m_reader.append(buffered);
    // Whoever opened the session scripts it first (a greeting goes out before
    // anything the client sent is answered).
    QMetaObject::invokeMethod(this, &WebSocketSession::readFrames, Qt::QueuedConnection);
}

// The callback holds its own copy of the completion, which outlives the session. A resumed
// nextText() then finds its pointer null and returns nothing.
WebSocketSession::~WebSocketSession()
{
    // A waiter resumes when this object is gone, never inside its destructor.
    QTimer::singleShot(0, [arrival = m_arrival]() mutable { arrival.finish(); });
}

void WebSocketSession::sendText(const QString &text, qsizetype fragmentBytes)
{
    writeMessage(WebSocketOpcode::text, text.toUtf8(), fragmentBytes);
}

void WebSocketSession::sendBinary(const QByteArray &data, qsizetype fragmentBytes)
{
    writeMessage(WebSocketOpcode::binary, data, fragmentBytes);
}

void WebSocketSession::sendPing(const QByteArray &payload)
{
    if (m_state == State::open)
        writeFrame(WebSocketOpcode::ping,
            QByteArrayView(payload).first(std::min(payload.size(), kWebSocketMaxControlPayload)));
}

void WebSocketSession::sendOversized(qint64 bytes)
{
    // A negative size is taken as 0 and sends an empty frame.
    if (m_state == State::open)
        writeFrame(WebSocketOpcode::text, QByteArray(std::max<qint64>(bytes, 0), 'x'));
}

void WebSocketSession::sendRaw(const QByteArray &bytes)
{
    if (m_state != State::open)
        return;
    m_socket->write(bytes);
    m_socket->flush();
}

void WebSocketSession::close(quint16 code, const QString &reason)
{
    if (m_state != State::open)
        return;
    writeFrame(WebSocketOpcode::close, webSocketClosePayload(code, reason));
    // From here on sends are ignored but reading continues, so that the client's close frame can
    // still arrive and end the session. The timer does it if none comes.
    m_state = State::closing;
    m_closeTimer.start(m_limits.webSocketCloseTimeout);
}

void WebSocketSession::drop()
{
    end();
}

void WebSocketSession::readFrames()
{
    readAvailable();
    // The client may have gone before the session began to read.
    if (m_socket->state() == QAbstractSocket::UnconnectedState)
        onDisconnected();
}

void WebSocketSession::readAvailable()
{
    if (m_state == State::closed)
        return;
    m_reader.append(m_socket->readAll());
    // The state is checked again before each event because handling one can end the session;
    // frames behind a close frame are then left unread.
    while (m_state != State::closed) {
        std::optional<WebSocketMessageReader::Event> event = m_reader.next();
        if (!event)
            break;
        handle(std::move(*event));
    }
}

void WebSocketSession::handle(WebSocketMessageReader::Event event)
{
    if (auto *ping = std::get_if<WebSocketMessageReader::Ping>(&event)) {
        ++m_pingsReceived;
        // While closing, a ping is still counted but no longer answered, since no frame may follow
        // the close frame.
        if (m_state == State::open)
            writeFrame(WebSocketOpcode::pong, ping->payload);
    } else if (auto *pong = std::get_if<WebSocketMessageReader::Pong>(&event)) {
        m_pongs.append(pong->payload);
        // At least the newest pong is kept, even with a limit of 0.
        if (m_pongs.size() > std::max<qsizetype>(m_limits.recordedWebSocketMessages, 1))
            m_pongs.removeFirst();
        Q_EMIT pongReceived(pong->payload);
    } else if (auto *message = std::get_if<WebSocketMessageReader::Message>(&event)) {
        record(WebSocketMessage{message->isText ? WebSocketMessage::Kind::text : WebSocketMessage::Kind::binary,
            std::move(message->data)});
    } else if (const auto *closing = std::get_if<WebSocketMessageReader::Close>(&event)) {
        handleClose(*closing);
    } else {
        const auto &failure = std::get<WebSocketMessageReader::Failure>(event);
        fail(failure.code, failure.reason);
    }
}

// When the server closed first, its frame is already out and this one is the answer, so no second
// close frame is written.
void WebSocketSession::handleClose(const WebSocketMessageReader::Close &closing)
{
    m_clientCloseCode = closing.code;
    m_clientCloseReason = closing.reason;
    // The answer echoes the code; the server then ends the connection first.
    if (m_state == State::open)
        writeFrame(WebSocketOpcode::close, closing.codeBytes);
    end();
}

void WebSocketSession::record(WebSocketMessage message)
{
    m_recordedBytes += message.data.size();
    m_messages.append(message);
    const qsizetype keptCount = std::max<qsizetype>(m_limits.recordedWebSocketMessages, 1);
    const auto overBounds = [&] {
        return m_messages.size() > keptCount || m_recordedBytes > m_limits.recordedWebSocketBytes;
    };
    // Drops the oldest messages until both bounds hold, but keeps the newest even if it alone is
    // too big. With a bound of 10 bytes, a message of 6 followed by one of 7 makes 13, so the
    // first goes and 7 remain. The sequence of the first message rises with each removal, which
    // keeps the numbers of the others unchanged.
    while (m_messages.size() > 1 && overBounds()) {
        m_recordedBytes -= m_messages.first().data.size();
        m_messages.removeFirst();
        ++m_firstSequence;
    }
    Q_EMIT messageReceived(message);
    wakeWaiters();
}

std::optional<QString> WebSocketSession::takeUnreadText()
{
    const qint64 end = m_firstSequence + m_messages.size();
    // The cursor may point at messages already dropped from the record, so the search starts at
    // the later of the two. With cursor 2 and messages 4 to 6 kept, it starts at 4; if 4 is binary
    // and 5 is text, 5 is returned and the cursor becomes 6.
    for (qint64 sequence = std::max(m_textCursor, m_firstSequence); sequence < end; ++sequence) {
        const WebSocketMessage &message = m_messages[sequence - m_firstSequence];
        if (message.isText()) {
            m_textCursor = sequence + 1;
            return message.text();
        }
    }
    // Everything recorded so far has been looked at, so the next call does not go over the same
    // binary messages again.
    m_textCursor = end;
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> WebSocketSession::nextText(std::chrono::milliseconds timeout)
{
    // The session can be deleted while this coroutine is suspended, so after each wait it is
    // reached only through this pointer.
    const QPointer<WebSocketSession> self(this);
    // One limit covers the whole call: a binary message wakes the loop but does not restart the
    // time.
    const WebSocketWaitLimit limit(timeout);
    const CancellationToken expired = limit.token();
    while (self) {
        // Tried before the state is checked, so texts recorded before the session closed can still
        // be taken afterwards.
        std::optional<QString> text = self->takeUnreadText();
        if (text)
            co_return text;
        if (self->m_state == State::closed)
            break;
        // A copy, because wakeWaiters() replaces the member and the session may be gone before the
        // wait ends.
        const SharedCompletion<> arrival = self->m_arrival;
        try {
            co_await arrival.wait(expired);
        } catch (const Cancelled &) {
            break;
        }
    }
    co_return std::nullopt;
}

// Does not check the state; callers do, as the close frame itself must pass through here.
void WebSocketSession::writeFrame(WebSocketOpcode opcode, QByteArrayView payload, bool fin)
{
    m_socket->write(webSocketServerFrame(opcode, payload, fin));
    m_socket->flush();
}

void WebSocketSession::writeMessage(WebSocketOpcode opcode, const QByteArray &data, qsizetype fragmentBytes)
{
    if (m_state != State::open)
        return;
    // Empty data also takes this path and goes out as one empty frame; the loop below would send
    // nothing for it.
    if (fragmentBytes <= 0 || data.size() <= fragmentBytes) {
        writeFrame(opcode, data);
        return;
    }
    // True inside a UTF-8 character, where a byte has the form 10xxxxxx. The end of the data
    // counts as a valid place to cut.
    const auto continues = [&data](qsizetype at) {
        return at < data.size() && (static_cast<uchar>(data[at]) & 0xC0) == 0x80;
    };
    for (qsizetype at = 0; at < data.size();) {
        qsizetype length = std::min(fragmentBytes, data.size() - at);
        // Qt 6.4's client takes a character split between frames for invalid
        // UTF-8, so a text is cut between characters, each frame holding one
        // at least.
        if (opcode == WebSocketOpcode::text) {
            // Moves the cut back to the start of a character. The bytes 61 C3 A9 with a limit of 2
            // would be cut before A9, so the first frame holds 61 and the second C3 A9.
            while (length > 0 && continues(at + length))
                --length;
            // The character is longer than the limit, so it is sent whole: with a limit of 1, C3
            // A9 still shares a frame. This also keeps the length above 0, without which the loop
            // would not advance.
            if (length == 0) {
                length = 1;
                while (continues(at + length))
                    ++length;
            }
        }
        // The first frame carries the opcode, later ones are continuations, and the last one has
        // the fin bit.
        writeFrame(at == 0 ? opcode : WebSocketOpcode::continuation, QByteArrayView(data).sliced(at, length),
            at + length == data.size());
        at += length;
    }
}

void WebSocketSession::fail(quint16 code, const QString &reason)
{
    if (m_state == State::open)
        writeFrame(WebSocketOpcode::close, webSocketClosePayload(code, reason));
    // Ends at once instead of waiting for the client's close frame as close() does.
    end();
}

void WebSocketSession::end()
{
    if (m_state == State::closed)
        return;
    // Set before the waiters are woken, so that a resumed nextText() sees the closed state and
    // stops waiting.
    m_state = State::closed;
    m_closeTimer.stop();
    wakeWaiters();
    // Graceful: what was written still reaches the client before the FIN.
    m_socket->disconnectFromHost();
}

void WebSocketSession::onDisconnected()
{
    // Both the socket's signal and readFrames() can lead here; the flag lets closed() be emitted
    // once.
    if (m_disconnected)
        return;
    // What came with the end of the stream still counts.
    readAvailable();
    m_disconnected = true;
    m_state = State::closed;
    m_closeTimer.stop();
    wakeWaiters();
    Q_EMIT closed();
}

void WebSocketSession::wakeWaiters()
{
    // A fresh completion is in place before the old one finishes, so a waiter that resumes and
    // waits again gets one that is still pending.
    std::exchange(m_arrival, {}).finish();
}

} // namespace quorell::fake
