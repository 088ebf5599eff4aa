/*
 * Checks the relay's opening handshake as pure functions over bytes, with no socket involved.
 * upgradeRequest turns a network request and a key into the exact head to send, or into nothing
 * when the address or a field is unfit. answer judges a response head against that same key, and
 * newKey makes the keys. The small builders at the top assemble valid pieces, so that a rejected
 * case differs from an accepted one in a single respect.
 */
#include "localagent/service/LocalAgentWebSocketHandshake.h"

#include "base/websocket/WebSocketFrame.h"

#include <QtCore/QUrl>
#include <QtNetwork/QNetworkRequest>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using relayhandshake::Answer;

// A fixed key, so the request head can be compared byte for byte and the matching accept value is
// the same in each run.
const QByteArray handshakeKey = "dGhlIHNhbXBsZSBub25jZQ==";

// Each field passed in must bring its own CRLF; the CRLF added at the end then forms the blank
// line that closes the head.
QByteArray switchingHead(const QByteArray &fields)
{
    return "HTTP/1.1 101 Switching Protocols\r\n" + fields + "\r\n";
}

// The accept value derived from the fixed key, as a whole line with its CRLF, so it can be
// repeated, left out or joined to other fields.
QByteArray acceptField()
{
    return "Sec-WebSocket-Accept: " + webSocketAccept(handshakeKey) + "\r\n";
}

QNetworkRequest relayRequest(const QString &url)
{
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("Authorization", "Bearer token-a");
    return request;
}

// The escaped space in the query must stay %20, since a decoded one would split the request line.
// The handshake's own fields come before the caller's Authorization.
TEST(LocalAgentWebSocketHandshake, TheUpgradeAsksForTheAddressWithOurFieldsFirst)
{
    const std::optional<QByteArray> upgrade = relayhandshake::upgradeRequest(
        relayRequest(QStringLiteral("wss://relay.test/api/v1/local-agents/ws?agent_id=mac-a%20b")), handshakeKey);
    ASSERT_TRUE(upgrade);
    EXPECT_EQ(*upgrade,
        "GET /api/v1/local-agents/ws?agent_id=mac-a%20b HTTP/1.1\r\nHost: relay.test\r\nUpgrade: websocket\r\n"
        "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n"
        "Authorization: Bearer token-a\r\n\r\n");

    // An empty path is asked for as "/". A port is named in Host only when it isn't the scheme's
    // default: 443 is dropped for wss but kept for ws, whose default is 80. An IPv6 address keeps
    // its brackets, so its colons can't be taken for the one before the port.
    const struct
    {
        const char *url;
        QByteArray requestLine;
        QByteArray host;
    } addresses[] = {
        {"ws://127.0.0.1:8080", "GET / HTTP/1.1", "Host: 127.0.0.1:8080"},
        {"wss://relay.test:443/ws", "GET /ws HTTP/1.1", "Host: relay.test"},
        {"ws://relay.test:443/ws", "GET /ws HTTP/1.1", "Host: relay.test:443"},
        {"ws://[::1]:9000/ws", "GET /ws HTTP/1.1", "Host: [::1]:9000"},
    };
    for (const auto &address : addresses) {
        SCOPED_TRACE(address.url);
        const std::optional<QByteArray> head =
            relayhandshake::upgradeRequest(relayRequest(QString::fromLatin1(address.url)), handshakeKey);
        ASSERT_TRUE(head);
        EXPECT_TRUE(head->startsWith(address.requestLine + "\r\n" + address.host + "\r\n"));
    }
}

TEST(LocalAgentWebSocketHandshake, NoUpgradeForAnotherSchemeOrAFieldThatWouldChangeTheHead)
{
    // Two schemes that are not WebSocket ones, an address without a host, and one without a
    // scheme.
    for (const char *url : {"https://relay.test/ws", "http://relay.test/ws", "ws:///ws", "relay.test/ws"}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(relayhandshake::upgradeRequest(relayRequest(QString::fromLatin1(url)), handshakeKey), std::nullopt);
    }
    // Values with CR, LF or NUL are refused because they could end the field early: "Bearer
    // a\r\nX-Admin: 1" would put a second field into the head. Names the handshake sets itself, or
    // whose offer it doesn't make, are refused too, in any case, as "upgrade" shows.
    const struct
    {
        const char *why;
        QByteArray name;
        QByteArray value;
    } fields[] = {
        {"a line break in the value", "Authorization", "Bearer a\r\nX-Admin: 1"},
        {"a bare line feed", "Authorization", "Bearer a\nX-Admin: 1"},
        {"a NUL", "Authorization", QByteArray("Bearer a\0b", 10)},
        {"a name that is no token", "Bad Name", "1"},
        {"a name with a colon", "X-A:B", "1"},
        {"the host", "Host", "elsewhere.test"},
        {"the upgrade", "upgrade", "h2c"},
        {"a subprotocol", "Sec-WebSocket-Protocol", "chat"},
        {"an extension", "Sec-WebSocket-Extensions", "permessage-deflate"},
    };
    for (const auto &field : fields) {
        SCOPED_TRACE(field.why);
        QNetworkRequest request = relayRequest(QStringLiteral("wss://relay.test/ws"));
        // For "Authorization" this replaces the good value relayRequest has set; the other names
        // are added beside it.
        request.setRawHeader(field.name, field.value);
        EXPECT_EQ(relayhandshake::upgradeRequest(request, handshakeKey), std::nullopt);
    }
}

// There are three outcomes. A well-formed head with another status, such as 401 or 302, is
// refused, and the redirect is not followed. A head that says 101 but fails any check, or that
// can't be parsed, is invalid.
TEST(LocalAgentWebSocketHandshake, OnlyAHeadThatSwitchesAsAskedOpensTheRelay)
{
    // The two fields a valid switch needs besides the accept value. Cases that test one of these
    // spell out their own pair instead.
    const QByteArray upgrade = "Upgrade: websocket\r\nConnection: Upgrade\r\n";
    const struct
    {
        const char *name;
        QByteArray head;
        // Names and tokens match in any case, and "Upgrade" may stand among other Connection
        // tokens. The accept value must be there exactly once: a repeated one is invalid even when
        // both copies are right. An extension or subprotocol in the answer is invalid because
        // upgradeRequest never offers one.
        Answer answer;
    } cases[] = {
        {"the switch", switchingHead(upgrade + acceptField()), Answer::switched},
        {"tokens in any case, among others",
            switchingHead("upgrade: WebSocket\r\nconnection: keep-alive, UPGRADE\r\n" + acceptField()),
            Answer::switched},
        {"no reason phrase", "HTTP/1.1 101\r\n" + upgrade + acceptField() + "\r\n", Answer::switched},
        {"a refusal", "HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n", Answer::refused},
        {"a redirect", "HTTP/1.1 302 Found\r\nLocation: wss://elsewhere.test/\r\n\r\n", Answer::refused},
        {"the accept value of another key",
            switchingHead(upgrade + "Sec-WebSocket-Accept: " + webSocketAccept("AQIDBAUGBwgJCgsMDQ4PEA==") + "\r\n"),
            Answer::invalid},
        {"the key itself", switchingHead(upgrade + "Sec-WebSocket-Accept: " + handshakeKey + "\r\n"), Answer::invalid},
        {"no accept value", switchingHead(upgrade), Answer::invalid},
        {"the accept value twice", switchingHead(upgrade + acceptField() + acceptField()), Answer::invalid},
        {"no upgrade", switchingHead("Connection: Upgrade\r\n" + acceptField()), Answer::invalid},
        {"another upgrade", switchingHead("Upgrade: h2c\r\nConnection: Upgrade\r\n" + acceptField()), Answer::invalid},
        {"no connection upgrade", switchingHead("Upgrade: websocket\r\nConnection: keep-alive\r\n" + acceptField()),
            Answer::invalid},
        {"an extension never offered",
            switchingHead(upgrade + acceptField() + "Sec-WebSocket-Extensions: permessage-deflate\r\n"),
            Answer::invalid},
        {"a subprotocol never offered", switchingHead(upgrade + acceptField() + "Sec-WebSocket-Protocol: chat\r\n"),
            Answer::invalid},
        {"HTTP/1.0", "HTTP/1.0 101 Switching Protocols\r\n" + upgrade + acceptField() + "\r\n", Answer::invalid},
        {"a status of four digits", "HTTP/1.1 1010 Switching\r\n" + upgrade + acceptField() + "\r\n", Answer::invalid},
        {"a status that is no number", "HTTP/1.1 1x1 Switching\r\n" + upgrade + acceptField() + "\r\n",
            Answer::invalid},
        {"a line ended by a bare line feed", "HTTP/1.1 101 Switching Protocols\n" + upgrade + acceptField() + "\r\n",
            Answer::invalid},
        {"a folded line", switchingHead(upgrade + " folded\r\n" + acceptField()), Answer::invalid},
        {"a line without a colon", switchingHead(upgrade + "Nonsense\r\n" + acceptField()), Answer::invalid},
        {"no blank line", "HTTP/1.1 101 Switching Protocols\r\n" + upgrade + acceptField(), Answer::invalid},
        {"no head at all", "\r\n\r\n", Answer::invalid},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(relayhandshake::answer(c.head, handshakeKey), c.answer);
    }
}

// Sixteen bytes make 24 base64 characters, the last two of them padding.
TEST(LocalAgentWebSocketHandshake, EveryKeyIsFreshSixteenBytesInBase64)
{
    const QByteArray first = relayhandshake::newKey();
    const QByteArray second = relayhandshake::newKey();
    EXPECT_NE(first, second);
    for (const QByteArray &key : {first, second}) {
        // Strict decoding fails on any character outside the alphabet, where the lenient default
        // would skip it and could still give 16 bytes.
        const auto decoded = QByteArray::fromBase64Encoding(key, QByteArray::AbortOnBase64DecodingErrors);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded.decoded.size(), 16);
        // Encoding again catches a key that decodes but isn't in canonical form: 22 characters
        // hold 132 bits, 4 more than the 128 needed, and those spare bits must be zero.
        EXPECT_EQ(decoded.decoded.toBase64(), key);
    }
}

} // namespace
} // namespace quorell
