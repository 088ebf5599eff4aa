#pragma once

#include "base/async/SharedCompletion.h"
#include "base/websocket/WebSocketMessageReader.h"
#include "tools/fakebackend/Limits.h"
#include "tools/fakebackend/Request.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QTimer>
#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

class QJsonDocument;
class QTcpSocket;

namespace quorell::fake {

// One message a client sent, reassembled from its frames.
struct WebSocketMessage
{
    enum class Kind { text, binary };

    Kind kind = Kind::text;
    QByteArray data; // a text message's UTF-8

    bool isText() const { return kind == Kind::text; }
    QString text() const { return QString::fromUtf8(data); }
    QJsonDocument json() const;
};

// The server end of one WebSocket (RFC 6455), scripted by a test. It answers
// a ping with a pong and a close frame with a close frame, then ends the
// connection. A frame or message that breaks the protocol closes it with the
// code that says why: 1002, 1007 for text that is not UTF-8, 1009 for a
// message over Limits::maxWebSocketMessageBytes. The client's messages are
// recorded within the Limits. Once a close frame is out, nothing more is
// sent. Lives on the backend's thread, which owns it and keeps it readable
// for a while after the connection ended.
class WebSocketSession : public QObject
{
    Q_OBJECT
public:
    enum class State {
        open,
        closing, // the server's close frame is out; the client's is awaited
        closed,  // nothing more is read or sent; the connection ends or ended
    };

    // Takes the socket as a child and writes the 101 head that switches it.
    // Frames are read from the next event-loop pass on, beginning with
    // buffered, the bytes that came after the upgrade request.
    WebSocketSession(QTcpSocket *socket, Request request, const Limits &limits, QByteArray buffered,
        QObject *parent = nullptr);
    ~WebSocketSession() override;

    // The upgrade request as the backend recorded it.
    const Request &request() const { return m_request; }
    State state() const { return m_state; }

    // Sends are ignored unless the session is open. A message goes in one
    // frame, or with fragmentBytes in frames of at most that many bytes (a
    // text's frames hold whole characters, one at least).
    void sendText(const QString &text, qsizetype fragmentBytes = 0);
    void sendBinary(const QByteArray &data, qsizetype fragmentBytes = 0);
    // The payload is cut to the 125 bytes a control frame may carry.
    void sendPing(const QByteArray &payload = {});
    // One text frame of this many bytes, for a client's size limit.
    void sendOversized(qint64 bytes);
    // Bytes as they are, frames that break the protocol among them, for a
    // client's handling of a hostile server.
    void sendRaw(const QByteArray &bytes);
    // Sends a close frame, then ends the connection once the client answers
    // it, or after Limits::webSocketCloseTimeout.
    void close(quint16 code = WebSocketCloseCode::normal, const QString &reason = {});
    // Ends the connection without a close frame; what was sent goes out first.
    void drop();

    // The newest messages the client sent, oldest first.
    const QList<WebSocketMessage> &messages() const { return m_messages; }
    // Payloads of the client's pongs, and how many pings it sent.
    const QList<QByteArray> &pongs() const { return m_pongs; }
    int pingsReceived() const { return m_pingsReceived; }
    // The client's close frame: its code (noStatus when it had none) and its
    // reason; nothing before one came.
    std::optional<quint16> clientCloseCode() const { return m_clientCloseCode; }
    const QString &clientCloseReason() const { return m_clientCloseReason; }

    // The oldest text message of the record that no call has returned yet;
    // waits for one up to timeout. Nothing when time is up, or when the
    // session closed or went first.
    QCoro::Task<std::optional<QString>> nextText(std::chrono::milliseconds timeout = std::chrono::seconds(5));

Q_SIGNALS:
    void messageReceived(const quorell::fake::WebSocketMessage &message);
    void pongReceived(const QByteArray &payload);
    // The connection ended; once.
    void closed();

private:
    void readFrames();
    void readAvailable();
    void handle(WebSocketMessageReader::Event event);
    void handleClose(const WebSocketMessageReader::Close &closing);
    void record(WebSocketMessage message);
    std::optional<QString> takeUnreadText();
    void writeFrame(WebSocketOpcode opcode, QByteArrayView payload, bool fin = true);
    void writeMessage(WebSocketOpcode opcode, const QByteArray &data, qsizetype fragmentBytes);
    void fail(quint16 code, const QString &reason);
    void end();
    void onDisconnected();
    void wakeWaiters();

    QTcpSocket *m_socket;
    Request m_request;
    Limits m_limits;
    WebSocketMessageReader m_reader;
    State m_state = State::open;
    bool m_disconnected = false;
    QTimer m_closeTimer;

    QList<WebSocketMessage> m_messages;
    qint64 m_recordedBytes = 0;
    qint64 m_firstSequence = 0;   // of m_messages.first(): messages are numbered as they come
    qint64 m_textCursor = 0;      // the first message nextText has not looked at
    SharedCompletion<> m_arrival; // finished at each message and at the end
    QList<QByteArray> m_pongs;
    int m_pingsReceived = 0;
    std::optional<quint16> m_clientCloseCode;
    QString m_clientCloseReason;
};

} // namespace quorell::fake
