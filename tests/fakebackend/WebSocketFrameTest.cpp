// WebSocket framing on the wire: what a client's raw frames get, and the
// frames the server writes.
#include "tools/fakebackend/FakeBackend.h"
#include "base/websocket/WebSocketFrame.h"
#include "tools/fakebackend/WebSocketSession.h"

#include "tests/fakebackend/RawClient.h"
#include "tests/fakebackend/WebSocketWire.h"
#include "tests/support/Async.h"

#include <gtest/gtest.h>

#include <memory>

namespace quorell::fake {
namespace {

using test::lastCloseCode;
using test::maskedClose;
using test::maskedFrame;
using test::pumpUntil;
using test::RawClient;
using test::ServerFrame;
using test::serverFrames;

// Drives a listening FakeBackend with hand-built frames over a plain socket, and checks both the
// bytes that come back and what the server's session recorded. connect() sends the upgrade, waits
// for the response head and points session at the session opened for it. The tests then write
// masked frames, wait for an answer or for the end of the connection, and decode what arrived with
// serverFrames(). The wait comes before the checks because answers and records arrive through the
// event loop.
class WebSocketFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.listen()) << backend.errorString().toStdString();
        route = &backend.onWebSocket("/ws");
    }

    // A raw client whose upgrade was answered, and its session.
    std::unique_ptr<RawClient> connect()
    {
        auto client = std::make_unique<RawClient>(backend.port());
        client->send(test::webSocketUpgrade("/ws"));
        // Read before the first wait, so that the call for this upgrade raises the count above it.
        // From the second connect() on, lastSession() alone is no proof, since it can still name
        // the session before.
        const int before = route->calls();
        // EXPECT rather than ASSERT, as gtest's fatal checks need a function that returns void. A
        // failed upgrade therefore still returns a client, and session may be null.
        EXPECT_TRUE(client->waitForText("\r\n\r\n"));
        EXPECT_TRUE(pumpUntil([&] { return route->calls() > before && route->lastSession(); }));
        session = route->lastSession();
        return client;
    }

    FakeBackend backend;
    WebSocketRoute *route = nullptr;
    // Belongs to the latest connect(), which overwrites it; this class does not own it.
    WebSocketSession *session = nullptr;
};

TEST_F(WebSocketFrameTest, ProtocolFaultsCloseWithTheirCodeAndEndTheConnection)
{
    Limits limits;
    // Both cases over the limit miss it by one byte: a single frame of 1001, and fragments of 600
    // + 401, neither of which is too long by itself.
    limits.maxWebSocketMessageBytes = 1000;
    backend.setLimits(limits);
    // The explicit size of 4 keeps the zero byte in the literal, where a plain C string would end.
    // 0xFE is the mask bit with the marker 126, and the two bytes after it give the length 5.
    const QByteArray lengthIn16Bits = QByteArray("\x81\xFE\x00\x05", 4) + QByteArray(4, '\0') + "hello";
    // 0xFF is the mask bit with the marker 127; the eight length bytes end in 01 00, which is 256
    // and would fit the 16-bit form.
    const QByteArray lengthIn64Bits =
        QByteArray("\x82\xFF\x00\x00\x00\x00\x00\x00\x01\x00", 10) + QByteArray(4, '\0') + QByteArray(256, 'b');
    // No payload follows, so the server has to refuse the length from the header alone.
    const QByteArray topBitSet = QByteArray("\x82\xFF\x80\x00\x00\x00\x00\x00\x00\x00", 10) + QByteArray(4, '\0');
    // Each row is sent on a connection of its own. The first byte holds FIN (0x80), RSV1 to RSV3
    // (0x40, 0x20, 0x10) and the opcode: 0xC1 is a final text with RSV1 set, 0x09 a ping without
    // FIN. Code 1002 stands for a protocol error, 1007 for text that is not UTF-8 and 1009 for a
    // message that is too big.
    const struct
    {
        const char *why;
        QByteArray frames;
        quint16 code;
    } cases[] = {
        {"an unmasked frame", QByteArray("\x81\x02hi", 4), 1002},
        {"RSV1", maskedFrame(0xC1, "hi"), 1002},
        {"RSV3", maskedFrame(0x91, "hi"), 1002},
        {"a reserved data opcode", maskedFrame(0x83, "hi"), 1002},
        {"a reserved control opcode", maskedFrame(0x8B, "hi"), 1002},
        {"a ping of 126 bytes", maskedFrame(0x89, QByteArray(126, 'p')), 1002},
        {"a fragmented ping", maskedFrame(0x09, "p"), 1002},
        {"a continuation that begins nothing", maskedFrame(0x80, "x"), 1002},
        {"a message inside a fragmented one", maskedFrame(0x01, "a") + maskedFrame(0x81, "b"), 1002},
        {"a 16-bit length that fits 7 bits", lengthIn16Bits, 1002},
        {"a 64-bit length that fits 16 bits", lengthIn64Bits, 1002},
        {"a 64-bit length with its top bit set", topBitSet, 1002},
        {"an overlong text", maskedFrame(0x81, "\xC0\xAF"), 1007},
        {"an encoded surrogate", maskedFrame(0x81, "\xED\xA0\x80"), 1007},
        {"a text cut inside a character", maskedFrame(0x81, "caf\xC3"), 1007},
        {"a message over the limit", maskedFrame(0x82, QByteArray(1001, 'b')), 1009},
        {"fragments over the limit", maskedFrame(0x02, QByteArray(600, 'b')) + maskedFrame(0x80, QByteArray(401, 'b')),
            1009},
        {"a close code cut", maskedFrame(0x88, "\x03"), 1002},
        {"close code 1005", maskedClose(1005), 1002},
        {"close code 999", maskedClose(999), 1002},
        {"close code 2000", maskedClose(2000), 1002},
        {"a close reason that is no UTF-8", maskedClose(1000, "\xFF"), 1007},
    };
    for (const auto &c : cases) {
        const std::unique_ptr<RawClient> client = connect();
        ASSERT_TRUE(session) << c.why;
        client->send(c.frames);
        // Only after the end is received() complete, so that its last frame is the server's close.
        ASSERT_TRUE(client->waitForClose()) << c.why;
        EXPECT_EQ(lastCloseCode(client->received()), c.code) << c.why;
        EXPECT_EQ(session->state(), WebSocketSession::State::closed) << c.why;
        // Nothing of a faulty message is recorded, not even the first fragment "a" of the
        // interrupted one.
        EXPECT_TRUE(session->messages().isEmpty()) << c.why;
    }
    EXPECT_TRUE(pumpUntil([&] { return backend.openConnections() == 0; }));
}

TEST_F(WebSocketFrameTest, ReadsEveryLengthFormAndControlFramesBetweenFragments)
{
    const std::unique_ptr<RawClient> client = connect();
    // More than 65535 bytes, so maskedFrame() writes a 64-bit length; 125 and 126 below take the
    // 7-bit and the 16-bit form.
    const QByteArray large(70000, 'L');
    // The é is cut between its bytes C3 and A9, with a ping in the gap. The text is valid only as
    // a whole, so checking each fragment alone would refuse it.
    client->send(maskedFrame(0x82, QByteArray(125, 's')) + maskedFrame(0x82, QByteArray(126, 'm'))
        + maskedFrame(0x82, large) + maskedFrame(0x01, "caf\xC3") + maskedFrame(0x89, "are you there")
        + maskedFrame(0x80, "\xA9!"));
    ASSERT_TRUE(pumpUntil([&] { return session->messages().size() == 4; }));

    EXPECT_EQ(session->messages()[0].data, QByteArray(125, 's'));
    EXPECT_EQ(session->messages()[1].data, QByteArray(126, 'm'));
    EXPECT_EQ(session->messages()[2].data, large);
    EXPECT_FALSE(session->messages()[2].isText());
    EXPECT_TRUE(session->messages()[3].isText());
    EXPECT_EQ(session->messages()[3].text(), QStringLiteral("café!"));
    EXPECT_EQ(session->pingsReceived(), 1);
    // The messages can be recorded before the pong has reached the client, so it gets a wait of
    // its own.
    ASSERT_TRUE(client->waitFor([](const QByteArray &received) { return !serverFrames(received).isEmpty(); }));
    const ServerFrame pong = serverFrames(client->received()).first();
    EXPECT_EQ(pong.first, 0x8A);
    EXPECT_FALSE(pong.masked);
    EXPECT_EQ(pong.payload, "are you there");
}

TEST_F(WebSocketFrameTest, ServerFramesAreUnmaskedWithTheShortestLengthAndFragmentsOnRequest)
{
    const std::unique_ptr<RawClient> client = connect();
    // The four sizes lie on both sides of each change of length form: 125 and 126, then 65535 and
    // 65536.
    session->sendBinary(QByteArray(125, 'a'));
    session->sendBinary(QByteArray(126, 'b'));
    session->sendBinary(QByteArray(65535, 'c'));
    session->sendBinary(QByteArray(65536, 'd'));
    session->sendBinary("abcde", 2);
    session->sendText(QStringLiteral("héllo"), 2);
    // Four whole messages, three fragments of "abcde" and four of "héllo" make 11 frames.
    ASSERT_TRUE(client->waitFor([](const QByteArray &received) { return serverFrames(received).size() == 11; }));

    const QList<ServerFrame> frames = serverFrames(client->received());
    // lengthBytes counts the extra length bytes after the second header byte. In "héllo" the h
    // stands alone, because the two bytes of é would bring its frame to three, past the size of 2.
    const struct
    {
        quint8 first;
        int lengthBytes;
        QByteArray payload;
    } expected[] = {
        {0x82, 0, QByteArray(125, 'a')},
        {0x82, 2, QByteArray(126, 'b')},
        {0x82, 2, QByteArray(65535, 'c')},
        {0x82, 8, QByteArray(65536, 'd')},
        {0x02, 0, "ab"},
        {0x00, 0, "cd"},
        {0x80, 0, "e"},
        // A text's frames hold whole characters.
        {0x01, 0, "h"},
        {0x00, 0, "\xC3\xA9"},
        {0x00, 0, "ll"},
        {0x80, 0, "o"},
    };
    // Fatal, because the loop uses the index of frames for expected too.
    ASSERT_EQ(frames.size(), std::size(expected));
    for (qsizetype i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].first, expected[i].first) << i;
        EXPECT_FALSE(frames[i].masked) << i;
        EXPECT_EQ(frames[i].lengthBytes, expected[i].lengthBytes) << i;
        EXPECT_EQ(frames[i].payload, expected[i].payload) << i;
    }
}

TEST_F(WebSocketFrameTest, AClientsCloseIsEchoedAndTheServerEndsTheConnection)
{
    const std::unique_ptr<RawClient> client = connect();
    // Both frames leave in one write, so the message has to be recorded before the close is acted
    // on.
    client->send(maskedFrame(0x81, "last words") + maskedClose(4001, "done \xE2\x9C\x93"));
    ASSERT_TRUE(client->waitForClose());

    const QList<ServerFrame> frames = serverFrames(client->received());
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames.first().first, 0x88);
    // 0x0FA1 is 4001. The answer carries the code without the client's reason.
    EXPECT_EQ(frames.first().payload, QByteArray("\x0F\xA1", 2));
    EXPECT_EQ(session->clientCloseCode(), 4001);
    EXPECT_EQ(session->clientCloseReason(), QStringLiteral("done ✓"));
    EXPECT_EQ(session->messages().size(), 1);

    // A close without a code is answered by one without a code.
    const std::unique_ptr<RawClient> second = connect();
    second->send(maskedFrame(0x88, {}));
    ASSERT_TRUE(second->waitForClose());
    ASSERT_EQ(serverFrames(second->received()).size(), 1);
    EXPECT_TRUE(serverFrames(second->received()).first().payload.isEmpty());
    // connect() has moved session on to the second connection. A close frame without a code reads
    // as noStatus, while no close frame at all leaves clientCloseCode() empty.
    EXPECT_EQ(session->clientCloseCode(), WebSocketCloseCode::noStatus);
}

TEST_F(WebSocketFrameTest, AServersCloseEndsAtTheClientsAnswerAndSendsNothingAfter)
{
    const std::unique_ptr<RawClient> client = connect();
    // A control frame holds at most 125 bytes; the code takes 2 of them, which leaves 123 of the
    // 200 for the reason.
    session->close(4000, QString(200, QLatin1Char('r')));
    session->sendText(QStringLiteral("never"));
    session->sendPing("never");
    ASSERT_TRUE(client->waitFor([](const QByteArray &received) { return !serverFrames(received).isEmpty(); }));
    EXPECT_EQ(session->state(), WebSocketSession::State::closing);
    // A client still speaking is heard; its ping is not answered any more.
    client->send(maskedFrame(0x81, "still here") + maskedFrame(0x89, "p") + maskedClose(1000));
    ASSERT_TRUE(client->waitForClose());

    const QList<ServerFrame> frames = serverFrames(client->received());
    // A single frame shows that the text and the ping sent after close() were dropped, and that
    // the client's ping got no pong.
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames.first().first, 0x88);
    // The reason is cut to what a control frame holds.
    EXPECT_EQ(frames.first().payload, QByteArray("\x0F\xA0", 2) + QByteArray(123, 'r'));
    EXPECT_EQ(session->messages().size(), 1);
    EXPECT_EQ(session->clientCloseCode(), 1000);
}

TEST_F(WebSocketFrameTest, AServersCloseEndsTheConnectionWhenTheClientNeverAnswers)
{
    Limits limits;
    // Short, because this client never answers and the test has to sit out the whole timeout.
    limits.webSocketCloseTimeout = std::chrono::milliseconds(20);
    backend.setLimits(limits);
    const std::unique_ptr<RawClient> client = connect();
    session->close();
    ASSERT_TRUE(client->waitForClose());
    EXPECT_EQ(lastCloseCode(client->received()), 1000);
    EXPECT_FALSE(session->clientCloseCode());
}

TEST_F(WebSocketFrameTest, DropEndsTheConnectionWithoutACloseFrameAfterWhatWasSent)
{
    const std::unique_ptr<RawClient> client = connect();
    session->sendText(QStringLiteral("bye"));
    session->drop();
    ASSERT_TRUE(client->waitForClose());
    const QList<ServerFrame> frames = serverFrames(client->received());
    // One frame, the text, means that drop() let queued data out and added no close frame.
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames.first().first, 0x81);
    EXPECT_EQ(frames.first().payload, "bye");
}

TEST_F(WebSocketFrameTest, FramesSentWithTheUpgradeAreReadAfterTheSessionsGreeting)
{
    // Set before the client connects, so that the handler is in place when the session opens.
    route->onSession([](WebSocketSession &opened) { opened.sendText(QStringLiteral("hello first")); });
    RawClient client(backend.port());
    // Upgrade and ping go out in one write, which connect() cannot do, as it waits for the
    // response first. The ping may thus reach the server along with the request head and must be
    // kept for the session.
    client.send(test::webSocketUpgrade("/ws") + maskedFrame(0x89, "early"));
    ASSERT_TRUE(client.waitFor([](const QByteArray &received) { return serverFrames(received).size() == 2; }));
    const QList<ServerFrame> frames = serverFrames(client.received());
    EXPECT_EQ(frames[0].payload, "hello first");
    EXPECT_EQ(frames[1].first, 0x8A);
    EXPECT_EQ(frames[1].payload, "early");
}

TEST(WebSocketUtf8, AcceptsOnlyStrictUtf8)
{
    // Several rows sit right at a limit: F4 8F BF BF is the last code point and F4 90 80 80 the
    // first one past it, while E0 9F BF would spell U+07FF in three bytes where two are enough.
    const struct
    {
        QByteArray bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain", true},
        {"caf\xC3\xA9", true},
        {"\xE2\x82\xAC", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xF4\x8F\xBF\xBF", true}, // U+10FFFF
        {"\xEF\xBB\xBF", true},     // a byte order mark is a character like others
        {"\x80", false},
        {"\xC1\xBF", false},         // overlong
        {"\xE0\x9F\xBF", false},     // overlong
        {"\xF0\x8F\xBF\xBF", false}, // overlong
        {"\xED\xBF\xBF", false},     // surrogate
        {"\xF4\x90\x80\x80", false}, // past U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\xE2\x82", false}, // cut
        {"\xE2\x28\xA1", false},
    };
    // Printed as hex, since the invalid rows could not be shown as text.
    for (const auto &c : cases)
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.bytes.toHex().toStdString();
}

} // namespace
} // namespace quorell::fake
