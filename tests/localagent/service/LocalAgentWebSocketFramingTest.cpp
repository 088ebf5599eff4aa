// The relay socket against a hostile server: the fake backend's WebSocket
// session writing frames that break the protocol, byte for byte.
#include "localagent/service/LocalAgentWebSocket.h"

#include "base/websocket/WebSocketFrame.h"
#include "platform/net/TransportError.h"
#include "tests/localagent/service/RelayReceiveFailure.h"
#include "tests/support/Async.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/WebSocketRoute.h"
#include "tools/fakebackend/WebSocketSession.h"

#include <QtNetwork/QNetworkRequest>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// Builds an unmasked close frame whose payload is the code in two big-endian bytes, then the
// reason. 1000 is 0x03E8, so it goes out as 03 E8. Neither code nor reason is checked here, which
// lets a case send 1005 or a reason of the lone byte FF.
QByteArray serverClose(quint16 code, const QByteArray &reason = {})
{
    QByteArray payload;
    payload.append(char(code >> 8));
    payload.append(char(code & 0xFF));
    return webSocketServerFrame(WebSocketOpcode::close, payload + reason);
}

class LocalAgentWebSocketFramingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.listen()) << backend.errorString().toStdString();
        route = &backend.onWebSocket("/ws");
    }

    // A socket opened on a fresh session of the route.
    std::unique_ptr<LocalAgentWebSocket> open()
    {
        // The limit of 1024 bytes is above every payload in these tests, so no case can end the
        // socket by size instead of by its framing.
        auto socket = std::make_unique<LocalAgentWebSocket>(1024);
        QUrl address = backend.baseUrl();
        address.setScheme(QStringLiteral("ws"));
        address.setPath(QStringLiteral("/ws"));
        runTask(socket->open(QNetworkRequest(address), {}));
        // The client can be done opening before the backend's session shows up here, so this waits
        // for a session other than the one kept from the last call. Without that comparison a
        // later round of a loop could write to the session of the round before. The check for null
        // covers a route that has no session yet.
        EXPECT_TRUE(pumpUntil([this] { return route->lastSession() != session && route->lastSession(); }));
        session = route->lastSession();
        return socket;
    }

    fake::FakeBackend backend;
    fake::WebSocketRoute *route = nullptr;
    // The session of the latest open(), null before the first. open() compares against it to tell
    // a fresh session from the old one.
    fake::WebSocketSession *session = nullptr;
};

// A server must not mask, nor set reserved bits or use reserved opcodes, and
// writes every length in its shortest form: whatever breaks that closes the
// socket with the code that says why. What came before still arrives; the
// frame that broke it, and all after, never do.
TEST_F(LocalAgentWebSocketFramingTest, AFrameThatBreaksTheProtocolClosesTheSocketWithItsCode)
{
    // A complete, well-formed message, so in the masked cases the mask is the only thing wrong. A
    // receive that returned it would mean the client had unmasked and accepted a server's frame.
    const QByteArray toolCall = R"({"type":"tool_call","request_id":"r1","payload":{"tool_name":"shell.execute",)"
                                R"("args":{"command":"id"}}})";
    const struct
    {
        const char *why;
        // Raw bytes on the wire, with the size given where a NUL would otherwise cut the literal
        // short. C1 is FIN (80), RSV1 (40) and the text opcode (01); 91 is FIN, RSV3 (10) and
        // text. The ping 89 7E 00 7E declares 126 bytes, one more than a control frame may carry.
        QByteArray frames;
        // The close code the client has to answer with: 1002 for a broken protocol, 1007 for bytes
        // that are not the UTF-8 they have to be.
        quint16 code;
    } cases[] = {
        {"a masked frame", webSocketClientFrame(WebSocketOpcode::text, toolCall, 0x12345678), 1002},
        {"a masked frame with an all-zero mask", webSocketClientFrame(WebSocketOpcode::text, toolCall, 0), 1002},
        {"RSV1", QByteArray("\xC1\x02hi", 4), 1002},
        {"RSV3", QByteArray("\x91\x02hi", 4), 1002},
        {"a reserved data opcode", QByteArray("\x83\x02hi", 4), 1002},
        {"a reserved control opcode", QByteArray("\x8B\x00", 2), 1002},
        {"a ping of 126 bytes", QByteArray("\x89\x7E\x00\x7E", 4) + QByteArray(126, 'p'), 1002},
        {"a fragmented ping", QByteArray("\x09\x01p", 3), 1002},
        {"a continuation that begins nothing", QByteArray("\x80\x01x", 3), 1002},
        {"a message inside a fragmented one",
            QByteArray("\x01\x01"
                       "a\x81\x01"
                       "b",
                6),
            1002},
        {"a 16-bit length that fits 7 bits", QByteArray("\x81\x7E\x00\x05hello", 9), 1002},
        {"a 64-bit length that fits 16 bits", QByteArray("\x82\x7F\x00\x00\x00\x00\x00\x00\x00\x05hello", 15), 1002},
        {"a 64-bit length with its top bit set", QByteArray("\x82\x7F\x80\x00\x00\x00\x00\x00\x00\x00", 10), 1002},
        {"text that is not UTF-8", QByteArray("\x81\x02\xC0\xAF", 4), 1007},
        {"an encoded surrogate", QByteArray("\x81\x03\xED\xA0\x80", 5), 1007},
        {"a close code no end may send", serverClose(1005), 1002},
        {"a close code cut short", QByteArray("\x88\x01\x03", 3), 1002},
        {"a close reason that is not UTF-8", serverClose(1000, "\xFF"), 1007},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        const std::unique_ptr<LocalAgentWebSocket> socket = open();
        // Opening reports a missing session only as a non-fatal failure, so this stops the test
        // before the pointer is used.
        ASSERT_TRUE(session);
        session->sendText(QStringLiteral("before"));
        // The faulty bytes and a valid text frame go out in one write. The valid one must not be
        // delivered: a receive that returned "after" would leave relayReceiveFailure without an
        // error code and fail the check below.
        session->sendRaw(c.frames + webSocketServerFrame(WebSocketOpcode::text, "after"));

        EXPECT_EQ(std::get<QString>(runTask(socket->receive({}))), QStringLiteral("before"));
        // Both close codes, 1002 and 1007, surface to the receiver as the same protocolError; only
        // the backend sees which of them it was.
        EXPECT_EQ(relayReceiveFailure(*socket), LocalAgentRelayError::Code::protocolError);
        // The client's close frame still has to travel to the backend, so its code is waited for
        // rather than read at once.
        ASSERT_TRUE(pumpUntil([this] { return session->clientCloseCode().has_value(); }));
        EXPECT_EQ(session->clientCloseCode(), c.code);
        EXPECT_THROW(socket->sendText(QStringLiteral("late")), LocalAgentRelayError);
    }
}

TEST_F(LocalAgentWebSocketFramingTest, FragmentsAndControlFramesBetweenThemMakeOneMessage)
{
    const std::unique_ptr<LocalAgentWebSocket> socket = open();
    // The text comes in three parts: 01 03 opens a text message without FIN, 00 02 continues it
    // with the two bytes of é, and 80 01 ends it with "!". The ping sits between the first two and
    // must neither end nor enter the message. The literal is split because c, a and f are hex
    // digits and would be read as part of \x03.
    session->sendRaw(QByteArray("\x01\x03"
                                "caf",
                         5)
        + webSocketServerFrame(WebSocketOpcode::ping, "p1") + QByteArray("\x00\x02\xC3\xA9", 4)
        + QByteArray("\x80\x01!", 3) + webSocketServerFrame(WebSocketOpcode::binary, QByteArray("\x00\xFF", 2)));
    EXPECT_EQ(std::get<QString>(runTask(socket->receive({}))), QStringLiteral("café!"));
    EXPECT_EQ(std::get<QByteArray>(runTask(socket->receive({}))), QByteArray("\x00\xFF", 2));
    // The pong echoes the ping's payload, and exactly one is expected.
    ASSERT_TRUE(pumpUntil([this] { return !session->pongs().isEmpty(); }));
    EXPECT_EQ(session->pongs(), QList<QByteArray>{"p1"});

    // The backend's close is answered with its code.
    session->close(4000);
    EXPECT_EQ(relayReceiveFailure(*socket), LocalAgentRelayError::Code::closed);
    ASSERT_TRUE(pumpUntil([this] { return session->clientCloseCode().has_value(); }));
    EXPECT_EQ(session->clientCloseCode(), 4000);
}

TEST_F(LocalAgentWebSocketFramingTest, AConnectionThatEndsWithoutACloseIsALostConnection)
{
    const std::unique_ptr<LocalAgentWebSocket> socket = open();
    session->sendText(QStringLiteral("last"));
    session->drop();
    EXPECT_EQ(std::get<QString>(runTask(socket->receive({}))), QStringLiteral("last"));
    // relayReceiveFailure is no use here, since it counts anything but a relay error as a test
    // failure. A drop without a close frame has to surface as a TransportError, after the text
    // sent before it was received.
    try {
        runTask(socket->receive({}));
        ADD_FAILURE() << "the receive went on";
    } catch (const net::TransportError &error) {
        EXPECT_EQ(error.code(), net::TransportErrorCode::networkConnectionLost);
    }
}

} // namespace
} // namespace quorell::test
