#include "tools/fakebackend/WebSocketHandshake.h"

#include "base/websocket/WebSocketFrame.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

namespace quorell::fake {

namespace {

constexpr qsizetype kHandshakeKeyBytes = 16;

// The connection ends with the refusal: it is no WebSocket, and Qt's client
// would wait on it in its connecting state.
Reply handshakeRefusal(int status, const QString &detail, const QByteArray &connection = "close")
{
    return Reply::json(QJsonObject{{QStringLiteral("detail"), detail}}, status).withHeader("Connection", connection);
}

// The values of every field of that name, in arrival order.
QList<QByteArray> handshakeFieldValues(const Request &request, QByteArrayView name)
{
    QList<QByteArray> values;
    for (const auto &[fieldName, value] : request.headers) {
        if (fieldName.compare(name, Qt::CaseInsensitive) == 0)
            values.append(value);
    }
    return values;
}

// Exactly 16 bytes, written as the canonical base64 of 16 bytes (24
// characters, "==" padded): a key that decodes loosely is no key.
bool isValidHandshakeKey(const QByteArray &key)
{
    const auto decoded = QByteArray::fromBase64Encoding(key, QByteArray::AbortOnBase64DecodingErrors);
    return decoded && decoded.decoded.size() == kHandshakeKeyBytes && decoded.decoded.toBase64() == key;
}

} // namespace

std::optional<Reply> webSocketHandshakeRefusal(const Request &request)
{
    if (request.method != "GET")
        return handshakeRefusal(400, QStringLiteral("A WebSocket opens with a GET."));
    if (request.version != "HTTP/1.1")
        return handshakeRefusal(400, QStringLiteral("A WebSocket opens over HTTP/1.1."));
    if (!listsToken(request.headers, "Upgrade", "websocket")) {
        return handshakeRefusal(426, QStringLiteral("This address speaks WebSocket only."), "Upgrade, close")
            .withHeader("Upgrade", "websocket");
    }
    if (!listsToken(request.headers, "Connection", "Upgrade"))
        return handshakeRefusal(400, QStringLiteral("The Connection field must list Upgrade."));
    if (handshakeFieldValues(request, "Sec-WebSocket-Version") != QList<QByteArray>{"13"}) {
        return handshakeRefusal(426, QStringLiteral("Only WebSocket version 13 is spoken here."))
            .withHeader("Sec-WebSocket-Version", "13");
    }
    const QList<QByteArray> keys = handshakeFieldValues(request, "Sec-WebSocket-Key");
    if (keys.size() != 1 || !isValidHandshakeKey(keys.first()))
        return handshakeRefusal(400, QStringLiteral("The Sec-WebSocket-Key must be 16 bytes in base64."));
    return std::nullopt;
}

QByteArray webSocketSwitchingHead(const Request &request)
{
    return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: "
        + webSocketAccept(request.header("Sec-WebSocket-Key")) + "\r\n\r\n";
}

} // namespace quorell::fake
