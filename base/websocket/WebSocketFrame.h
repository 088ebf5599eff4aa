#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>

#include <utility>

namespace quorell {

enum class WebSocketOpcode : quint8 {
    continuation = 0x0,
    text = 0x1,
    binary = 0x2,
    close = 0x8,
    ping = 0x9,
    pong = 0xA,
};

// What a control frame's payload may hold at most.
inline constexpr qsizetype kWebSocketMaxControlPayload = 125;

// Close codes (RFC 6455, 7.4.1).
namespace WebSocketCloseCode {
inline constexpr quint16 normal = 1000;
inline constexpr quint16 goingAway = 1001;
inline constexpr quint16 protocolError = 1002;
inline constexpr quint16 noStatus = 1005; // never on the wire: a close frame without a code
inline constexpr quint16 invalidPayload = 1007;
inline constexpr quint16 tooBig = 1009;
inline constexpr quint16 internalError = 1011;
} // namespace WebSocketCloseCode

// Which end wrote the frames a reader reads: a client masks every frame, a
// server none (RFC 6455, 5.1).
enum class WebSocketSender { client, server };

// One frame as its sender wrote it, its payload unmasked.
struct WebSocketFrame
{
    bool fin = true;
    WebSocketOpcode opcode = WebSocketOpcode::text;
    QByteArray payload;

    bool isControl() const { return static_cast<quint8>(opcode) >= 0x8; }
};

// A server frame: unmasked, its length in the shortest of the 7, 16 and 64
// bit forms.
QByteArray webSocketServerFrame(WebSocketOpcode opcode, QByteArrayView payload, bool fin = true);
// A client frame: the same, its payload masked with maskKey (a fresh random
// key for each frame, so that nothing a page writes steers the bytes).
QByteArray webSocketClientFrame(WebSocketOpcode opcode, QByteArrayView payload, quint32 maskKey, bool fin = true);
// A close frame's payload: the code, then the reason cut to fit a control
// frame without splitting a character.
QByteArray webSocketClosePayload(quint16 code, const QString &reason);

// Strict UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing past
// U+10FFFF.
bool isValidUtf8(QByteArrayView bytes);

// Whether a close code may come from the other end (RFC 6455, 7.4): the
// defined codes that are meant for the wire, and those of 3000 to 4999.
bool isValidReceivedCloseCode(quint16 code);

// The Sec-WebSocket-Accept value of a Sec-WebSocket-Key.
QByteArray webSocketAccept(QByteArrayView key);

// A strict, incremental reader of one sender's frames. A frame that breaks
// the protocol (reserved bits, an unknown opcode, a client frame without a
// mask or a server frame with one, a length not in its shortest form or with
// its top bit set, a control frame that is fragmented or longer than 125
// bytes) fails with 1002; one whose payload is longer than the limit given
// fails with 1009 before its payload is read. After a failure the rest of
// the stream is not read.
class WebSocketFrameReader
{
public:
    enum class State { needMore, frame, failed };

    explicit WebSocketFrameReader(WebSocketSender sender)
        : m_sender(sender)
    {
    }

    void append(const QByteArray &bytes);
    // Reads one frame if the buffer holds it; payloadLimit bounds the payload
    // of a data frame.
    State read(qint64 payloadLimit);
    WebSocketFrame takeFrame() { return std::move(m_frame); }

    quint16 failureCode() const { return m_failureCode; }
    const QString &failureReason() const { return m_failureReason; }

private:
    State fail(quint16 code, const QString &reason);

    WebSocketSender m_sender;
    QByteArray m_buffer;
    qsizetype m_offset = 0; // where the next frame starts in m_buffer
    WebSocketFrame m_frame;
    quint16 m_failureCode = 0;
    QString m_failureReason;
};

} // namespace quorell
