/*
 * Builds and reads WebSocket frames, with the UTF-8, close code and handshake helpers that go with
 * them. Both public writers share one builder and differ only in the mask key. On the reading
 * side, bytes go in through append, and read checks one frame head at a time before it copies the
 * payload out. A caller repeats read until it answers needMore, and takes each frame before the
 * next read overwrites it. A failure is final for that reader.
 */
#include "base/websocket/WebSocketFrame.h"

#include <QtCore/QCryptographicHash>

#include <algorithm>
#include <optional>

namespace quorell {

namespace {

// In the 7-bit length field values up to 125 are the length itself; 126 and 127 announce a 2-byte
// or an 8-byte length after it.
constexpr quint64 kLongestShortLength = 125;
constexpr quint64 kLongest16BitLength = 0xFFFF;

// The enum has a fixed underlying type, so casting an undefined value such as 0x3 is allowed; it
// matches no case and falls out of the switch.
bool isKnownOpcode(quint8 opcode)
{
    switch (static_cast<WebSocketOpcode>(opcode)) {
    case WebSocketOpcode::continuation:
    case WebSocketOpcode::text:
    case WebSocketOpcode::binary:
    case WebSocketOpcode::close:
    case WebSocketOpcode::ping:
    case WebSocketOpcode::pong:
        return true;
    }
    return false;
}

// Most significant byte first: 01 2C gives 1 * 256 + 44 = 300.
quint64 bigEndian(const uchar *bytes, int count)
{
    quint64 value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

// How many bytes the UTF-8 sequence led by this byte takes; 0 for a byte
// that cannot lead one (a continuation byte, C0, C1, F5 to FF).
int utf8SequenceLength(uchar lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

QByteArray webSocketFrame(WebSocketOpcode opcode, QByteArrayView payload, bool fin, std::optional<quint32> maskKey)
{
    QByteArray frame;
    // The longest head takes 14 bytes: 2 fixed, 8 of length and 4 of mask.
    frame.reserve(payload.size() + 14);
    frame.append(static_cast<char>((fin ? 0x80 : 0x00) | static_cast<quint8>(opcode)));
    const auto length = static_cast<quint64>(payload.size());
    const char maskBit = maskKey ? char(0x80) : char(0);
    int lengthBytes = 0;
    if (length <= kLongestShortLength) {
        frame.append(static_cast<char>(maskBit | char(length)));
    } else if (length <= kLongest16BitLength) {
        frame.append(static_cast<char>(maskBit | 126));
        lengthBytes = 2;
    } else {
        frame.append(static_cast<char>(maskBit | 127));
        lengthBytes = 8;
    }
    // A short length leaves lengthBytes at 0, so shift starts at -8 and nothing is written. A
    // length of 300 is written with shifts 8 and 0, as 01 2C.
    for (int shift = (lengthBytes - 1) * 8; shift >= 0; shift -= 8)
        frame.append(static_cast<char>(length >> shift & 0xFF));
    if (!maskKey) {
        frame.append(payload);
        return frame;
    }
    // The key travels in the frame, high byte first, and masks the payload in that same byte
    // order.
    const char mask[4] = {char(*maskKey >> 24), char(*maskKey >> 16), char(*maskKey >> 8), char(*maskKey)};
    frame.append(mask, 4);
    const qsizetype start = frame.size();
    frame.append(payload);
    // The pointer is taken after the last append, which may move the buffer.
    char *masked = frame.data() + start;
    for (qsizetype i = 0; i < payload.size(); ++i)
        masked[i] = static_cast<char>(masked[i] ^ mask[i % 4]);
    return frame;
}

} // namespace

QByteArray webSocketServerFrame(WebSocketOpcode opcode, QByteArrayView payload, bool fin)
{
    return webSocketFrame(opcode, payload, fin, std::nullopt);
}

QByteArray webSocketClientFrame(WebSocketOpcode opcode, QByteArrayView payload, quint32 maskKey, bool fin)
{
    return webSocketFrame(opcode, payload, fin, maskKey);
}

QByteArray webSocketClosePayload(quint16 code, const QString &reason)
{
    QByteArray payload;
    payload.append(static_cast<char>(code >> 8));
    payload.append(static_cast<char>(code & 0xFF));
    QByteArray text = reason.toUtf8();
    // The code takes two of the 125 bytes, which leaves 123 for the reason. With a character in
    // bytes 122 to 124, byte 123 is a continuation byte, so keep drops to 122 and the whole
    // character goes.
    qsizetype keep = std::min<qsizetype>(text.size(), kWebSocketMaxControlPayload - 2);
    // Back off to the start of a character.
    while (keep < text.size() && keep > 0 && (static_cast<uchar>(text[keep]) & 0xC0) == 0x80)
        --keep;
    text.truncate(keep);
    return payload + text;
}

bool isValidUtf8(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        const uchar lead = data[i];
        const int length = utf8SequenceLength(lead);
        // Checked before the continuation bytes are read, so a sequence cut short at the end is
        // refused without reading past it.
        if (length == 0 || i + length > size)
            return false;
        for (int k = 1; k < length; ++k) {
            if ((data[i + k] & 0xC0) != 0x80)
                return false;
        }
        // Some leads narrow the range of the second byte: ED A0 80 would be the surrogate U+D800
        // and is refused because A0 is above 9F. Two-byte overlong forms need no test, as C0 and
        // C1 cannot lead.
        if (length >= 3) {
            const uchar second = data[i + 1];
            // Overlong forms, surrogates and code points past U+10FFFF.
            if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90)
                || (lead == 0xF4 && second > 0x8F))
                return false;
        }
        i += length;
    }
    return true;
}

bool isValidReceivedCloseCode(quint16 code)
{
    // The gaps refuse 1004 to 1006, noStatus among them, and 1015 to 2999.
    return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1014) || (code >= 3000 && code <= 4999);
}

QByteArray webSocketAccept(QByteArrayView key)
{
    static constexpr QByteArrayView kGuid("258EAFA5-E914-47DA-95CA-C5AB0DC85B11");
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // The key is hashed as the text it is, its Base64 not decoded, followed by the fixed string of
    // RFC 6455.
    hash.addData(key);
    hash.addData(kGuid);
    return hash.result().toBase64();
}

void WebSocketFrameReader::append(const QByteArray &bytes)
{
    // Bytes that arrive after a failure are dropped, so the buffer does not grow again.
    if (m_failureCode == 0)
        m_buffer += bytes;
}

WebSocketFrameReader::State WebSocketFrameReader::read(qint64 payloadLimit)
{
    if (m_failureCode != 0)
        return State::failed;
    // Consumed frames are cut off in bulk, not one by one.
    if (m_offset > 0 && m_offset * 2 >= m_buffer.size()) {
        // Runs once at least half of the buffer is consumed, so no more bytes are moved than were
        // consumed. It must come before head is taken, since it shifts the data.
        m_buffer.remove(0, m_offset);
        m_offset = 0;
    }
    const qsizetype available = m_buffer.size() - m_offset;
    if (available < 2)
        return State::needMore;
    // Points into m_buffer, so it holds only while the buffer is unchanged. Each needMore below
    // leaves m_offset alone, and the next read parses this head again from its start.
    const auto *head = reinterpret_cast<const uchar *>(m_buffer.constData()) + m_offset;
    const bool fin = (head[0] & 0x80) != 0;
    if ((head[0] & 0x70) != 0)
        return fail(WebSocketCloseCode::protocolError, QStringLiteral("Reserved bits are set."));
    const quint8 opcode = head[0] & 0x0F;
    if (!isKnownOpcode(opcode))
        return fail(WebSocketCloseCode::protocolError, QStringLiteral("Unknown opcode."));
    const bool control = opcode >= 0x8;
    if (control && !fin)
        return fail(WebSocketCloseCode::protocolError, QStringLiteral("A control frame is fragmented."));
    const bool masked = (head[1] & 0x80) != 0;
    if (m_sender == WebSocketSender::client && !masked)
        return fail(WebSocketCloseCode::protocolError, QStringLiteral("A client frame is not masked."));
    if (m_sender == WebSocketSender::server && masked)
        return fail(WebSocketCloseCode::protocolError, QStringLiteral("A server frame is masked."));
    quint64 length = head[1] & 0x7F;
    // Still the 7-bit value, so a control frame that announces a longer length form (126 or 127)
    // is refused here too.
    if (control && length > kWebSocketMaxControlPayload)
        return fail(WebSocketCloseCode::protocolError, QStringLiteral("A control frame is too long."));
    qsizetype headLength = 2;
    if (length == 126) {
        headLength = 4;
        if (available < headLength)
            return State::needMore;
        length = bigEndian(head + 2, 2);
        if (length <= kLongestShortLength)
            return fail(WebSocketCloseCode::protocolError, QStringLiteral("A length is not in its shortest form."));
    } else if (length == 127) {
        headLength = 10;
        if (available < headLength)
            return State::needMore;
        length = bigEndian(head + 2, 8);
        if ((length >> 63) != 0)
            return fail(WebSocketCloseCode::protocolError, QStringLiteral("A length has its top bit set."));
        if (length <= kLongest16BitLength)
            return fail(WebSocketCloseCode::protocolError, QStringLiteral("A length is not in its shortest form."));
    }
    // A negative limit counts as 0, as the unsigned cast would otherwise make it huge. Control
    // frames are exempt, so a ping is still read when the limit is 0.
    if (!control && length > static_cast<quint64>(std::max<qint64>(payloadLimit, 0)))
        return fail(WebSocketCloseCode::tooBig, QStringLiteral("The message is too big."));
    const qsizetype maskAt = headLength;
    if (masked)
        headLength += 4;
    // The first test keeps the subtraction from going negative. Comparing what remains with
    // length, rather than adding length to the head, cannot overflow.
    if (available < headLength || static_cast<quint64>(available - headLength) < length)
        return State::needMore;

    // Fits, since length is by now no more than the bytes available.
    const auto payloadLength = static_cast<qsizetype>(length);
    m_frame.fin = fin;
    m_frame.opcode = static_cast<WebSocketOpcode>(opcode);
    // A deep copy: it is unmasked in place and outlives later changes to the buffer.
    m_frame.payload = QByteArray(reinterpret_cast<const char *>(head + headLength), payloadLength);
    if (masked) {
        // The same XOR that masked the bytes restores them, with the mask restarting at the first
        // payload byte.
        const uchar *mask = head + maskAt;
        char *payload = m_frame.payload.data();
        for (qsizetype i = 0; i < payloadLength; ++i)
            payload[i] = static_cast<char>(payload[i] ^ mask[i % 4]);
    }
    m_offset += headLength + payloadLength;
    return State::frame;
}

// A nonzero code is what makes append and read refuse further work. Clearing the buffer
// invalidates read's head pointer, so read returns at once with this result.
WebSocketFrameReader::State WebSocketFrameReader::fail(quint16 code, const QString &reason)
{
    m_failureCode = code;
    m_failureReason = reason;
    m_buffer.clear();
    m_offset = 0;
    return State::failed;
}

} // namespace quorell
