/*
 * Builds the client's side of the WebSocket protocol as raw bytes and takes the server's side
 * apart again. The builders check nothing, so tests can form frames that break the protocol. The
 * reader works on everything received so far and returns the complete frames, so it can be called
 * again as more arrives.
 */
#include "tests/fakebackend/WebSocketWire.h"

namespace quorell::test {

namespace {

constexpr char kWireMask[4] = {'\x12', '\x34', '\x56', '\x78'};

} // namespace

// Each line in extraHeaders must end with CRLF, as the CRLF added last closes the head.
QByteArray webSocketUpgrade(const QByteArray &target, const QByteArray &extraHeaders)
{
    return "GET " + target
        + " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
          "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n"
        + extraHeaders + "\r\n";
}

QByteArray maskedFrame(quint8 first, const QByteArray &payload)
{
    QByteArray frame(1, static_cast<char>(first));
    const auto length = static_cast<quint64>(payload.size());
    int lengthBytes = 0;
    if (length <= 125) {
        frame.append(static_cast<char>(0x80 | length));
    } else if (length <= 0xFFFF) {
        frame.append(static_cast<char>(0x80 | 126));
        lengthBytes = 2;
    } else {
        frame.append(static_cast<char>(0x80 | 127));
        lengthBytes = 8;
    }
    // Big-endian: a payload of 126 bytes gives FE 00 7E. With no extra length bytes shift starts
    // at -8, and the loop does not run.
    for (int shift = (lengthBytes - 1) * 8; shift >= 0; shift -= 8)
        frame.append(static_cast<char>(length >> shift & 0xFF));
    frame.append(kWireMask, 4);
    for (qsizetype i = 0; i < payload.size(); ++i)
        frame.append(static_cast<char>(payload[i] ^ kWireMask[i % 4]));
    return frame;
}

QByteArray maskedClose(quint16 code, const QByteArray &reason)
{
    QByteArray payload;
    payload.append(static_cast<char>(code >> 8));
    payload.append(static_cast<char>(code & 0xFF));
    return maskedFrame(0x88, payload + reason);
}

QList<ServerFrame> serverFrames(const QByteArray &received)
{
    const qsizetype headEnd = received.indexOf("\r\n\r\n");
    const QByteArray bytes = received.startsWith("HTTP/") && headEnd >= 0 ? received.mid(headEnd + 4) : received;
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    QList<ServerFrame> frames;
    qsizetype at = 0;
    while (bytes.size() - at >= 2) {
        ServerFrame frame;
        frame.first = data[at];
        frame.masked = (data[at + 1] & 0x80) != 0;
        quint64 length = data[at + 1] & 0x7F;
        qsizetype head = 2;
        if (length >= 126) {
            frame.lengthBytes = length == 126 ? 2 : 8;
            head += frame.lengthBytes;
            if (bytes.size() - at < head)
                break;
            length = 0;
            for (int i = 0; i < frame.lengthBytes; ++i)
                length = length << 8 | data[at + 2 + i];
        }
        // The mask key is only skipped; the payload of a masked frame is returned still masked.
        if (frame.masked)
            head += 4;
        // The header is checked first, so the difference cannot be negative when cast. Comparing
        // what is left also avoids a sum that a huge length could overflow.
        if (bytes.size() - at < head || static_cast<quint64>(bytes.size() - at - head) < length)
            break;
        frame.payload = bytes.mid(at + head, static_cast<qsizetype>(length));
        frames.append(frame);
        at += head + static_cast<qsizetype>(length);
    }
    return frames;
}

std::optional<quint16> lastCloseCode(const QByteArray &received)
{
    const QList<ServerFrame> frames = serverFrames(received);
    if (frames.isEmpty() || (frames.last().first & 0x0F) != 0x8 || frames.last().payload.size() < 2)
        return std::nullopt;
    const QByteArray &payload = frames.last().payload;
    // Without the uchar casts a byte such as 0xA1 could be negative and spoil the high byte; 0F A1
    // gives 4001.
    return static_cast<quint16>(static_cast<uchar>(payload[0]) << 8 | static_cast<uchar>(payload[1]));
}

} // namespace quorell::test
