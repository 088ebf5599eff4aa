/*
 * Turns the frames cut by m_frames into events, one per call of next(). Bytes enter through
 * append(), and next() is then to be called until it gives none, since one append may hold several
 * frames. Ping, pong and close frames become events at once and leave m_fragments alone, while
 * data() joins the other frames until one has fin set. close() and fail() set m_ended, after which
 * next() reads no further frame.
 */
#include "base/websocket/WebSocketMessageReader.h"

#include <utility>

namespace quorell {

WebSocketMessageReader::WebSocketMessageReader(WebSocketSender sender, qint64 maximumMessageBytes)
    : m_frames(sender)
    , m_maximumMessageBytes(maximumMessageBytes)
{
}

std::optional<WebSocketMessageReader::Event> WebSocketMessageReader::next()
{
    while (!m_ended) {
        // A data frame may fill what the message under way leaves of the limit.
        const qint64 room = m_maximumMessageBytes - m_fragments.size();
        switch (m_frames.read(room)) {
        case WebSocketFrameReader::State::needMore:
            return std::nullopt;
        case WebSocketFrameReader::State::failed:
            return fail(m_frames.failureCode(), m_frames.failureReason());
        case WebSocketFrameReader::State::frame:
            break;
        }
        WebSocketFrame frame = m_frames.takeFrame();
        switch (frame.opcode) {
        case WebSocketOpcode::ping:
            return Ping{std::move(frame.payload)};
        case WebSocketOpcode::pong:
            return Pong{std::move(frame.payload)};
        case WebSocketOpcode::close:
            return close(frame.payload);
        case WebSocketOpcode::continuation:
        case WebSocketOpcode::text:
        case WebSocketOpcode::binary:
            if (std::optional<Event> event = data(std::move(frame)))
                return event;
            break;
        }
    }
    return std::nullopt;
}

std::optional<WebSocketMessageReader::Event> WebSocketMessageReader::data(WebSocketFrame frame)
{
    if (frame.opcode == WebSocketOpcode::continuation) {
        // Asks whether a message is under way, not whether it is text: a binary message holds
        // false here and still counts as begun.
        if (!m_fragmentIsText)
            return fail(WebSocketCloseCode::protocolError, QStringLiteral("A continuation frame began no message."));
    } else {
        if (m_fragmentIsText)
            return fail(WebSocketCloseCode::protocolError, QStringLiteral("A message began inside another."));
        m_fragmentIsText = frame.opcode == WebSocketOpcode::text;
    }
    m_fragments += frame.payload;
    if (!frame.fin)
        return std::nullopt;
    // Both exchanges clear the state, so the next text or binary frame may begin a message and has
    // the whole limit as its room again.
    Message message{*std::exchange(m_fragmentIsText, std::nullopt), std::exchange(m_fragments, {})};
    // Checked on the joined bytes, since a fragment may end inside a character: E2 82 and AC are
    // each invalid alone but together make the euro sign.
    if (message.isText && !isValidUtf8(message.data))
        return fail(WebSocketCloseCode::invalidPayload, QStringLiteral("A text message is not UTF-8."));
    return message;
}

WebSocketMessageReader::Event WebSocketMessageReader::close(const QByteArray &payload)
{
    if (payload.size() == 1)
        return fail(WebSocketCloseCode::protocolError, QStringLiteral("A close frame's code is cut."));
    Close closing;
    if (payload.size() >= 2) {
        // The high byte comes first: 03 E8 gives 3 * 256 + 232 = 1000. Without the uchar casts a
        // byte such as E8 could be negative and set the high bits.
        closing.code = static_cast<quint16>(static_cast<uchar>(payload[0]) << 8 | static_cast<uchar>(payload[1]));
        if (!isValidReceivedCloseCode(closing.code))
            return fail(WebSocketCloseCode::protocolError, QStringLiteral("A close code that may not be sent."));
        const QByteArrayView reasonBytes = QByteArrayView(payload).sliced(2);
        if (!isValidUtf8(reasonBytes))
            return fail(WebSocketCloseCode::invalidPayload, QStringLiteral("A close reason is not UTF-8."));
        closing.reason = QString::fromUtf8(reasonBytes);
        closing.codeBytes = payload.first(2);
    }
    m_ended = true;
    return closing;
}

WebSocketMessageReader::Event WebSocketMessageReader::fail(quint16 code, const QString &reason)
{
    m_ended = true;
    return Failure{code, reason};
}

} // namespace quorell
