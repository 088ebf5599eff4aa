#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>

#include <optional>

class QNetworkRequest;

namespace quorell {

// The opening handshake of the relay's WebSocket (RFC 6455, 4.1), client side.
namespace relayhandshake {

// The longest response head read; a longer one is no answer of a relay.
inline constexpr qsizetype kMaxHeadBytes = 16 * 1024;

// A fresh Sec-WebSocket-Key: 16 random bytes in base64.
QByteArray newKey();

// The upgrade request for the request's ws or wss address, with its header
// fields after ours; none for another scheme, an address without a host, or
// a field that could change the head (a line break, a NUL, a name that is
// no token, or one of the fields the handshake sets itself).
std::optional<QByteArray> upgradeRequest(const QNetworkRequest &request, const QByteArray &key);

// What a complete response head says.
enum class Answer {
    // 101 with the Upgrade, Connection and accept value that switch to the
    // WebSocket, and no extension or subprotocol, since none was offered.
    switched,
    // Another status: the server would not open the relay.
    refused,
    // No HTTP/1.1 head, or a 101 that does not switch as asked.
    invalid,
};
// head holds the response up to and including its blank line.
Answer answer(QByteArrayView head, const QByteArray &key);

} // namespace relayhandshake

} // namespace quorell
