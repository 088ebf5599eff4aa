// A peer's WebSocket bytes read into messages, pings, pongs and the close.
// Fed whole or in pieces of any size, the reader must tell the same events;
// what it yields keeps within the protocol's bounds, and after a close or a
// failure it yields nothing more.
#include "base/websocket/WebSocketMessageReader.h"
#include "fuzz/FuzzInput.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <variant>
#include <vector>

namespace {

using namespace quorell;
using Reader = WebSocketMessageReader;

// One event as plain bytes, to compare two readings.
QByteArray eventKey(const Reader::Event &event)
{
    if (const auto *message = std::get_if<Reader::Message>(&event))
        return (message->isText ? "text:" : "binary:") + message->data;
    if (const auto *ping = std::get_if<Reader::Ping>(&event))
        return "ping:" + ping->payload;
    if (const auto *pong = std::get_if<Reader::Pong>(&event))
        return "pong:" + pong->payload;
    if (const auto *closing = std::get_if<Reader::Close>(&event))
        return "close:" + QByteArray::number(closing->code) + ':' + closing->reason.toUtf8();
    const auto &failure = std::get<Reader::Failure>(event);
    return "failure:" + QByteArray::number(failure.code);
}

void checkEvent(const Reader::Event &event, qint64 limit)
{
    if (const auto *message = std::get_if<Reader::Message>(&event)) {
        fuzz::require(message->data.size() <= limit, "a message passes the limit");
        fuzz::require(!message->isText || QByteArrayView(message->data).isValidUtf8(), "a text is not UTF-8");
    } else if (const auto *ping = std::get_if<Reader::Ping>(&event)) {
        fuzz::require(ping->payload.size() <= kWebSocketMaxControlPayload, "a ping passes 125 bytes");
    } else if (const auto *pong = std::get_if<Reader::Pong>(&event)) {
        fuzz::require(pong->payload.size() <= kWebSocketMaxControlPayload, "a pong passes 125 bytes");
    } else if (const auto *closing = std::get_if<Reader::Close>(&event)) {
        fuzz::require(closing->code == WebSocketCloseCode::noStatus || isValidReceivedCloseCode(closing->code),
            "a close code that may not be sent");
        fuzz::require(closing->codeBytes.size() == (closing->code == WebSocketCloseCode::noStatus ? 0 : 2),
            "the code to echo does not match");
    } else {
        const quint16 code = std::get<Reader::Failure>(event).code;
        fuzz::require(code == WebSocketCloseCode::protocolError || code == WebSocketCloseCode::invalidPayload
                || code == WebSocketCloseCode::tooBig,
            "a failure with an unexpected code");
    }
}

// Every event of the bytes, fed in pieces of the given size (0: whole).
std::vector<QByteArray> readAll(WebSocketSender sender, qint64 limit, const QByteArray &bytes, qsizetype piece)
{
    Reader reader(sender, limit);
    std::vector<QByteArray> events;
    bool ended = false;
    const qsizetype step = piece > 0 ? piece : std::max<qsizetype>(bytes.size(), 1);
    for (qsizetype at = 0; at < bytes.size() || at == 0; at += step) {
        reader.append(bytes.mid(at, step));
        while (const std::optional<Reader::Event> event = reader.next()) {
            fuzz::require(!ended, "an event after the close or a failure");
            checkEvent(*event, limit);
            ended = std::holds_alternative<Reader::Close>(*event) || std::holds_alternative<Reader::Failure>(*event);
            events.push_back(eventKey(*event));
        }
        if (bytes.isEmpty())
            break;
    }
    return events;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // The first byte picks the sender, the limit and the size of the pieces.
    const WebSocketSender sender = (data[0] & 1) ? WebSocketSender::client : WebSocketSender::server;
    const qint64 limit = qint64(data[0] >> 1) * 37;
    const qsizetype piece = data[1] % 17 + 1;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    fuzz::require(readAll(sender, limit, bytes, 0) == readAll(sender, limit, bytes, piece),
        "the reading depends on how the bytes arrive");
    return 0;
}
