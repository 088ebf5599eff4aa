#pragma once

#include "tools/fakebackend/Reply.h"
#include "tools/fakebackend/Request.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>

#include <optional>

namespace quorell::fake {

// The opening handshake of RFC 6455, server side. A valid upgrade is a GET
// over HTTP/1.1 with "websocket" among its Upgrade tokens, "Upgrade" among
// its Connection tokens (any case, any field), version 13 and one key that is
// 16 bytes in canonical base64. Anything else gets a JSON error: 426 when the
// client asked for no WebSocket or another version (saying which one we
// speak), 400 otherwise; the connection closes after it.
std::optional<Reply> webSocketHandshakeRefusal(const Request &request);

// The whole 101 head that switches a valid upgrade request's connection.
QByteArray webSocketSwitchingHead(const Request &request);

} // namespace quorell::fake
