// The WebSocket opening handshake, over raw bytes.
#include "base/websocket/WebSocketFrame.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/WebSocketHandshake.h"
#include "tools/fakebackend/WebSocketSession.h"

#include "tests/fakebackend/RawClient.h"
#include "tests/fakebackend/WebSocketWire.h"
#include "tests/support/Async.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

namespace quorell::fake {
namespace {

using test::bodyOf;
using test::pumpUntil;
using test::RawClient;
using test::webSocketUpgrade;

// Sends whole request heads to a listening backend and compares the raw responses. The fixture
// only listens; each test registers its own route on /ws, because the tests differ in the checks
// and handlers it carries.
class WebSocketHandshakeTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(backend.listen()) << backend.errorString().toStdString(); }

    FakeBackend backend;
};

TEST_F(WebSocketHandshakeTest, SwitchesAValidUpgradeAndRecordsItLikeAnyRequest)
{
    WebSocketRoute &route = backend.onWebSocket("/ws");
    RawClient client(backend.port());
    client.send(webSocketUpgrade("/ws?agent_id=a%2Fb", "Authorization: Bearer t0k\r\n"));
    ASSERT_TRUE(client.waitForText("\r\n\r\n"));

    // Comparing all the bytes pins the order of the header fields and shows that nothing follows
    // the blank line. The accept value fits the fixed key that webSocketUpgrade() sends.
    EXPECT_EQ(client.received(),
        QByteArray("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                   "Sec-WebSocket-Accept: ")
            + test::kSampleWebSocketAccept + "\r\n\r\n");
    ASSERT_EQ(backend.requests().size(), 1);
    const Request &recorded = backend.requests().first();
    EXPECT_EQ(recorded.method, "GET");
    // The target is recorded as it was sent: %2F is not decoded to a slash, neither here nor in
    // query().
    EXPECT_EQ(recorded.target, "/ws?agent_id=a%2Fb");
    EXPECT_EQ(recorded.query(), "agent_id=a%2Fb");
    EXPECT_EQ(recorded.header("Authorization"), "Bearer t0k");
    // The client can see the 101 before the session is there, so the session is waited for.
    ASSERT_TRUE(pumpUntil([&] { return route.lastSession() != nullptr; }));
    EXPECT_EQ(route.lastSession()->request().target, recorded.target);
    EXPECT_EQ(route.calls(), 1);
    EXPECT_EQ(backend.openConnections(), 1);
}

TEST_F(WebSocketHandshakeTest, AcceptsTokenListsInAnyCase)
{
    backend.onWebSocket("/ws");
    RawClient client(backend.port());
    // Written by hand, because webSocketUpgrade() has fixed spellings. Header names and tokens
    // vary in case, and "websocket" and "upgrade" each come second in a comma-separated list.
    client.send("GET /ws HTTP/1.1\r\nHost: x\r\nupgrade: h2c, WebSocket\r\nconnection: keep-alive, UPGRADE\r\n"
                "sec-websocket-key: dGhlIHNhbXBsZSBub25jZQ==\r\nsec-websocket-version: 13\r\n\r\n");
    ASSERT_TRUE(client.waitForText("\r\n\r\n"));
    EXPECT_TRUE(client.received().startsWith("HTTP/1.1 101 Switching Protocols\r\n"))
        << client.received().toStdString();
}

TEST_F(WebSocketHandshakeTest, RefusesWhatIsNoValidUpgradeAndRecordsIt)
{
    WebSocketRoute &route = backend.onWebSocket("/ws");
    const QByteArray key = "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n";
    const QByteArray version = "Sec-WebSocket-Version: 13\r\n";
    const QByteArray upgrade = "Upgrade: websocket\r\nConnection: Upgrade\r\n";
    // Each entry in fields has to end with its own CRLF; the last CRLF added here is then the
    // blank line that ends the head.
    const auto request = [](const QByteArray &firstLine, const QByteArray &fields) {
        return firstLine + "\r\nHost: 127.0.0.1\r\n" + fields + "\r\n";
    };
    // The rows expect 426 where the client should ask for another protocol or version, with a
    // field that names it, and 400 where the upgrade itself is malformed. The short key has 20
    // base64 characters, which is 15 bytes, while the protocol wants 16. Sending the version twice
    // is refused even though both values are 13.
    const struct
    {
        const char *why;
        QByteArray request;
        QByteArray statusLine;
        QByteArray field; // a header the refusal carries
    } cases[] = {
        {"a plain GET", request("GET /ws HTTP/1.1", {}), "HTTP/1.1 426 Upgrade Required", "Upgrade: websocket"},
        {"another protocol", request("GET /ws HTTP/1.1", "Upgrade: h2c\r\nConnection: Upgrade\r\n" + key + version),
            "HTTP/1.1 426 Upgrade Required", "Upgrade: websocket"},
        {"no Upgrade connection option",
            request("GET /ws HTTP/1.1", "Upgrade: websocket\r\nConnection: keep-alive\r\n" + key + version),
            "HTTP/1.1 400 Bad Request", {}},
        {"another version", request("GET /ws HTTP/1.1", upgrade + key + "Sec-WebSocket-Version: 8\r\n"),
            "HTTP/1.1 426 Upgrade Required", "Sec-WebSocket-Version: 13"},
        {"two versions", request("GET /ws HTTP/1.1", upgrade + key + version + version),
            "HTTP/1.1 426 Upgrade Required", "Sec-WebSocket-Version: 13"},
        {"no key", request("GET /ws HTTP/1.1", upgrade + version), "HTTP/1.1 400 Bad Request", {}},
        {"a key of 15 bytes",
            request("GET /ws HTTP/1.1", upgrade + "Sec-WebSocket-Key: AAAAAAAAAAAAAAAAAAAA\r\n" + version),
            "HTTP/1.1 400 Bad Request", {}},
        {"a key that is no base64",
            request("GET /ws HTTP/1.1", upgrade + "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ=*\r\n" + version),
            "HTTP/1.1 400 Bad Request", {}},
        {"a key without its padding",
            request("GET /ws HTTP/1.1", upgrade + "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ\r\n" + version),
            "HTTP/1.1 400 Bad Request", {}},
        {"two keys", request("GET /ws HTTP/1.1", upgrade + key + key + version), "HTTP/1.1 400 Bad Request", {}},
        {"a POST", request("POST /ws HTTP/1.1", upgrade + key + version + "Content-Length: 0\r\n"),
            "HTTP/1.1 400 Bad Request", {}},
        {"HTTP/1.0", request("GET /ws HTTP/1.0", upgrade + key + version), "HTTP/1.1 400 Bad Request", {}},
    };
    for (const auto &c : cases) {
        // Emptied for each case, so that the count of 1 below belongs to this request alone.
        backend.clearRequests();
        RawClient client(backend.port());
        client.send(c.request);
        // The refusal ends the connection.
        ASSERT_TRUE(client.waitForClose()) << c.why;
        EXPECT_TRUE(client.received().startsWith(c.statusLine + "\r\n")) << c.why << "\n"
                                                                         << client.received().toStdString();
        // The rows with status 400 name no field, so there is nothing to look for.
        if (!c.field.isEmpty()) {
            EXPECT_TRUE(client.received().contains("\r\n" + c.field + "\r\n")) << c.why;
        }
        // The connection has ended by now, so the body is complete. A body that is not a JSON
        // object would give an empty object here and fail the check.
        EXPECT_TRUE(QJsonDocument::fromJson(bodyOf(client.received())).object().contains(QStringLiteral("detail")));
        ASSERT_EQ(backend.requests().size(), 1) << c.why;
        EXPECT_EQ(backend.requests().first().path(), "/ws");
    }
    // Refused requests count as calls of the route too, one for each row, yet none of them opens a
    // session.
    EXPECT_EQ(route.calls(), std::size(cases));
    EXPECT_TRUE(route.sessions().isEmpty());
}

TEST_F(WebSocketHandshakeTest, TheRoutesCheckRefusesBeforeAnySessionAndAThrowingCheckIsA500)
{
    // The handlers capture both flags by reference, so one route can serve all three cases and the
    // loop switches the throwing on and off.
    bool throwing = false;
    bool opened = false;
    backend.onWebSocket("/ws")
        .checking([&](const Request &request) -> std::optional<Reply> {
            // Comes before the look at the header, so the second case gets its 500 although its
            // token is the good one.
            if (throwing)
                throw std::runtime_error("check broke");
            if (request.header("Authorization") != "Bearer good")
                return Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not authenticated")}}, 401);
            return std::nullopt;
        })
        .onSession([&](WebSocketSession &) { opened = true; });

    const struct
    {
        QByteArray authorization;
        bool throws;
        QByteArray statusLine;
    } cases[] = {
        {"Authorization: Bearer bad\r\n", false, "HTTP/1.1 401 Unauthorized"},
        {"Authorization: Bearer good\r\n", true, "HTTP/1.1 500 Internal Server Error"},
        {"Authorization: Bearer good\r\n", false, "HTTP/1.1 101 Switching Protocols"},
    };
    for (const auto &c : cases) {
        throwing = c.throws;
        RawClient client(backend.port());
        client.send(webSocketUpgrade("/ws", c.authorization));
        ASSERT_TRUE(client.waitForText("\r\n\r\n"));
        // After a 101 the connection stays open for frames, so waiting for its end would only run
        // into the deadline. The refusals must announce the end and carry it out.
        if (!c.statusLine.contains("101")) {
            EXPECT_TRUE(client.waitForClose());
            EXPECT_TRUE(client.received().contains("\r\nConnection: close\r\n"));
        }
        EXPECT_TRUE(client.received().startsWith(c.statusLine + "\r\n")) << client.received().toStdString();
    }
    EXPECT_TRUE(opened);
}

TEST_F(WebSocketHandshakeTest, AnHTTPRouteOfTheSamePathIsNeverReached)
{
    // Registered before the WebSocket route, so being first does not win the path. A plain GET
    // gets the 426 of the WebSocket route and not the text "http".
    backend.on("GET", "/ws").always(Reply::text("http"));
    backend.onWebSocket("/ws");
    RawClient client(backend.port());
    client.send(test::get("/ws", "Connection: close\r\n"));
    ASSERT_TRUE(client.waitForClose());
    EXPECT_TRUE(client.received().startsWith("HTTP/1.1 426 Upgrade Required\r\n"));
    EXPECT_EQ(backend.on("GET", "/ws").calls(), 0);
}

// Checks the calculation without a connection, with the same key that webSocketUpgrade() sends.
// The expected bytes of the successful handshake above rest on this pair of key and accept value.
TEST(WebSocketAccept, IsTheBase64OfTheKeysSha1WithTheProtocolsGuid)
{
    EXPECT_EQ(webSocketAccept("dGhlIHNhbXBsZSBub25jZQ=="), test::kSampleWebSocketAccept);
}

} // namespace
} // namespace quorell::fake
