// A relay server's answer to the opening handshake, read whole: no input
// may crash it, and only a head that names the accept value of our key may
// open the relay.
#include "base/websocket/WebSocketFrame.h"
#include "fuzz/FuzzInput.h"
#include "localagent/service/LocalAgentWebSocketHandshake.h"

#include <QtCore/QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace quorell;
    static const QByteArray key = "dGhlIHNhbXBsZSBub25jZQ==";
    const QByteArray head(reinterpret_cast<const char *>(data), qsizetype(size));
    if (relayhandshake::answer(head, key) == relayhandshake::Answer::switched) {
        fuzz::require(head.startsWith("HTTP/1.1 101"), "a switch that is no 101");
        fuzz::require(head.contains(webSocketAccept(key)), "a switch without our accept value");
        fuzz::require(head.endsWith("\r\n\r\n"), "a switch without its blank line");
    }
    return 0;
}
