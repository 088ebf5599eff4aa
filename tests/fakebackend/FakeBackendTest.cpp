// The fake backend itself, driven by a raw socket so that what is checked is
// exactly what goes over the wire.
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Gate.h"

#include "tests/fakebackend/RawClient.h"
#include "tests/support/Async.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <optional>

namespace quorell::fake {
namespace {

using namespace std::chrono_literals;
using test::bodyOf;
using test::get;
using test::pumpUntil;
using test::RawClient;

class FakeBackendTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(backend.listen()) << backend.errorString().toStdString(); }

    // One request on its own connection, answered with Connection: close.
    QByteArray roundTrip(const QByteArray &request)
    {
        RawClient client(backend.port());
        client.send(request);
        EXPECT_TRUE(client.waitForClose());
        return client.received();
    }

    FakeBackend backend;
};

TEST_F(FakeBackendTest, RecordsTheRequestExactlyAsSentAndRepliesByScript)
{
    backend.on("POST", "/api/v1/threads/{id}/messages")
        .always(Reply::json(QJsonObject{{QStringLiteral("ok"), true}}, 201).withHeader("X-Request-Id", "r-1"));

    const QByteArray body = R"({"content":"hi"})";
    const QByteArray response = roundTrip("POST /api/v1/threads/a%2Fb%20c/messages?x=1%202 HTTP/1.1\r\n"
                                          "Host: 127.0.0.1\r\nauthorization: Bearer t0k\r\nX-Wyrle-Key: k3y\r\n"
                                          "Connection: close\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body);

    EXPECT_TRUE(response.startsWith("HTTP/1.1 201 Created\r\n")) << response.toStdString();
    EXPECT_TRUE(response.contains("\r\nX-Request-Id: r-1\r\n"));
    EXPECT_TRUE(response.contains("\r\nContent-Type: application/json\r\n"));
    EXPECT_EQ(QJsonDocument::fromJson(bodyOf(response)).object(), (QJsonObject{{QStringLiteral("ok"), true}}));

    ASSERT_EQ(backend.requests().size(), 1);
    const Request &request = backend.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/api/v1/threads/a%2Fb%20c/messages?x=1%202");
    EXPECT_EQ(request.path(), "/api/v1/threads/a%2Fb%20c/messages");
    EXPECT_EQ(request.query(), "x=1%202");
    EXPECT_EQ(request.pathParams.value(QStringLiteral("id")), QStringLiteral("a/b c"));
    EXPECT_EQ(request.header("Authorization"), "Bearer t0k");
    EXPECT_EQ(request.header("x-wyrle-key"), "k3y");
    EXPECT_FALSE(request.hasHeader("Idempotency-Key"));
    EXPECT_EQ(request.body, body);
    EXPECT_EQ(request.summary(), QStringLiteral("POST /api/v1/threads/a%2Fb%20c/messages"));
}

TEST_F(FakeBackendTest, RoutesExactPathsBeforePatternsAndAnswersTheRestWithJsonErrors)
{
    backend.on("GET", "/api/v1/threads/{id}").always(Reply::text("pattern"));
    backend.on("GET", "/api/v1/threads/search").always(Reply::text("exact"));
    backend.on("GET", "/api/v1/unscripted");

    const struct
    {
        QByteArray request;
        QByteArray statusLine;
        QByteArray body;
    } cases[] = {
        {get("/api/v1/threads/search", "Connection: close\r\n"), "HTTP/1.1 200 OK", "exact"},
        {get("/api/v1/threads/t1?x=1", "Connection: close\r\n"), "HTTP/1.1 200 OK", "pattern"},
        {get("/api/v1/threads/t1/more", "Connection: close\r\n"), "HTTP/1.1 404 Not Found",
            R"({"detail":"Not Found"})"},
        {get("/api/v1/threads/", "Connection: close\r\n"), "HTTP/1.1 404 Not Found", R"({"detail":"Not Found"})"},
        {"DELETE /api/v1/threads/t1 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", "HTTP/1.1 404 Not Found",
            R"({"detail":"Not Found"})"},
        {get("/api/v1/unscripted", "Connection: close\r\n"), "HTTP/1.1 500 Internal Server Error",
            R"({"detail":"No reply scripted for GET /api/v1/unscripted"})"},
    };
    for (const auto &c : cases) {
        const QByteArray response = roundTrip(c.request);
        EXPECT_TRUE(response.startsWith(c.statusLine + "\r\n")) << c.request.toStdString() << response.toStdString();
        EXPECT_EQ(bodyOf(response), c.body) << c.request.toStdString();
    }
    EXPECT_EQ(backend.requests().size(), std::size(cases));
}

TEST_F(FakeBackendTest, OnceRepliesComeInOrderBeforeTheStandingOne)
{
    Route &route =
        backend.on("GET", "/r").once(Reply::empty(503)).once(Reply::text("second")).always(Reply::text("always"));

    RawClient client(backend.port());
    // Pipelined on one kept-alive connection: answered in order.
    client.send(get("/r") + get("/r") + get("/r") + get("/r", "Connection: close\r\n"));
    ASSERT_TRUE(client.waitForClose());
    const QByteArray &received = client.received();
    QList<QByteArray> statusLines;
    for (qsizetype at = received.indexOf("HTTP/1.1 "); at >= 0; at = received.indexOf("HTTP/1.1 ", at + 1))
        statusLines.append(received.mid(at, received.indexOf("\r\n", at) - at));
    EXPECT_EQ(statusLines,
        (QList<QByteArray>{"HTTP/1.1 503 Service Unavailable", "HTTP/1.1 200 OK", "HTTP/1.1 200 OK",
            "HTTP/1.1 200 OK"}));
    EXPECT_TRUE(client.received().contains("\r\n\r\nsecond"));
    EXPECT_EQ(client.received().count("\r\n\r\nalways"), 2);
    // The 503 is bodiless and says so.
    EXPECT_TRUE(client.received().startsWith("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n"));
    EXPECT_EQ(route.calls(), 4);
    EXPECT_EQ(backend.requests(QByteArrayLiteral("GET"), QByteArrayLiteral("/r")).size(), 4);
}

TEST_F(FakeBackendTest, RefusesMalformedRequestsAndClosesTheConnection)
{
    const struct
    {
        QByteArray request;
        QByteArray statusLine;
    } cases[] = {
        {"GET /x HTTP/1.1\r\n\r\n", "HTTP/1.1 400 Bad Request"},      // no Host
        {"GET /x HTTP/1.1\nHost: x\n\n", "HTTP/1.1 400 Bad Request"}, // bare line feeds
        {"GET  /x HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET http://x/ HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET /x HTTP/1.1\r\nHost : x\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET /x HTTP/1.1\r\nHost: x\r\n folded\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"POST /x HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", "HTTP/1.1 400 Bad Request"},
        {"POST /x HTTP/1.1\r\nHost: x\r\nContent-Length: -1\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"POST /x HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", "HTTP/1.1 501 Not Implemented"},
        {"GET /x HTTP/2.0\r\nHost: x\r\n\r\n", "HTTP/1.1 505 HTTP Version Not Supported"},
        {"GET /x HTTP/1.1\r\nHost: x\r\nX-Big: " + QByteArray(70 * 1024, 'a') + "\r\n\r\n",
            "HTTP/1.1 431 Request Header Fields Too Large"},
    };
    for (const auto &c : cases) {
        const QByteArray response = roundTrip(c.request);
        EXPECT_TRUE(response.startsWith(c.statusLine + "\r\n")) << c.request.left(60).toStdString();
    }
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(FakeBackendTest, ReadsABodyThatArrivesInFragments)
{
    backend.on("PUT", "/x").always(Reply::empty());
    RawClient client(backend.port());
    client.send("PUT /x HTTP/1.1\r\nHost: x\r\nContent-Len");
    test::pumpEvents();
    client.send("gth: 6\r\n\r\nabc");
    test::pumpEvents();
    EXPECT_TRUE(backend.requests().isEmpty());
    client.send("def");
    ASSERT_TRUE(client.waitForText("HTTP/1.1 204 No Content\r\n"));
    ASSERT_EQ(backend.requests().size(), 1);
    EXPECT_EQ(backend.requests().first().body, "abcdef");
    EXPECT_TRUE(client.isOpen());
}

TEST_F(FakeBackendTest, AGateHoldsTheReplyUntilReleased)
{
    const auto gate = backend.on("GET", "/held").hold();
    backend.on("GET", "/held").always(Reply::text("later"));

    RawClient client(backend.port());
    client.send(get("/held", "X-Request-Id: q1\r\n"));
    ASSERT_TRUE(pumpUntil([&] { return gate->hasArrived(); }));
    EXPECT_EQ(gate->request().header("x-request-id"), "q1");
    test::pumpEvents();
    EXPECT_TRUE(client.received().isEmpty());

    gate->release(Reply::text("now"));
    ASSERT_TRUE(client.waitForText("\r\n\r\nnow"));
    // The gate was one call; the next gets the standing reply.
    client.send(get("/held"));
    EXPECT_TRUE(client.waitForText("\r\n\r\nlater"));
    EXPECT_FALSE(gate->clientDisconnected());
}

TEST_F(FakeBackendTest, AGateReleasedEarlyAnswersOnArrivalAndAHeldOneSeesTheClientLeave)
{
    const auto early = backend.on("GET", "/early").hold();
    early->release(Reply::text("ready"));
    EXPECT_EQ(roundTrip(get("/early", "Connection: close\r\n")).endsWith("\r\n\r\nready"), true);

    const auto held = backend.on("GET", "/held").hold();
    RawClient client(backend.port());
    client.send(get("/held"));
    ASSERT_TRUE(pumpUntil([&] { return held->hasArrived(); }));
    client.close();
    EXPECT_TRUE(pumpUntil([&] { return held->clientDisconnected(); }));
    EXPECT_TRUE(pumpUntil([&] { return backend.openConnections() == 0; }));
    held->release(Reply::text("too late")); // a no-op, not a crash
}

TEST_F(FakeBackendTest, StreamsChunksAsTheyAreDue)
{
    backend.on("GET", "/events").always(Reply::eventStream({{0ms, "data: one\n\n"}, {150ms, "data: two\n\n"}}));

    RawClient client(backend.port());
    client.send(get("/events"));
    ASSERT_TRUE(client.waitForText("data: one\n\n"));
    EXPECT_TRUE(client.received().contains("\r\nTransfer-Encoding: chunked\r\n"));
    EXPECT_TRUE(client.received().contains("\r\nContent-Type: text/event-stream\r\n"));
    EXPECT_FALSE(client.received().contains("two")); // the pause holds the second part back
    ASSERT_TRUE(client.waitForText("0\r\n\r\n"));
    EXPECT_TRUE(bodyOf(client.received()) == "b\r\ndata: one\n\n\r\nb\r\ndata: two\n\n\r\n0\r\n\r\n");
    EXPECT_TRUE(client.isOpen());
}

// A produced part is read when it falls due; a repeating one comes again
// until its producer gives none, which ends the body there.
TEST_F(FakeBackendTest, ProducedPartsAreReadWhenDueAndEndTheBodyWhenTheyGiveNone)
{
    int state = 0;
    int repeats = 0;
    Reply::Part counted{10ms, {},
        [&state] { return std::optional<QByteArray>("data: " + QByteArray::number(state) + "\n\n"); }};
    Reply::Part repeating{10ms, {},
        [&repeats]() -> std::optional<QByteArray> {
            if (++repeats > 3)
                return std::nullopt;
            return repeats == 2 ? QByteArray() : "data: r" + QByteArray::number(repeats) + "\n\n";
        },
        true};
    Reply::Part never{0ms, "data: never\n\n"};
    backend.on("GET", "/events").always(Reply::eventStream({{0ms, "data: first\n\n"}, counted, repeating, never}));

    RawClient client(backend.port());
    client.send(get("/events"));
    ASSERT_TRUE(client.waitForText("data: first\n\n"));
    state = 7; // changed after the request, before the part is due
    ASSERT_TRUE(client.waitForText("0\r\n\r\n"));
    EXPECT_EQ(repeats, 4);
    // Nothing is written for an empty part: an empty chunk would end the body.
    EXPECT_TRUE(bodyOf(client.received())
        == "d\r\ndata: first\n\n\r\n9\r\ndata: 7\n\n\r\na\r\ndata: r1\n\n\r\na\r\ndata: r3\n\n\r\n0\r\n\r\n");
    EXPECT_TRUE(client.isOpen());
}

TEST_F(FakeBackendTest, CloseDelimitedStreamsEndByClosing)
{
    backend.on("GET", "/events")
        .always(Reply::eventStream({{0ms, "data: a\n\n"}, {10ms, "data: b\n\n"}}, Reply::Framing::closeDelimited));
    const QByteArray response = roundTrip(get("/events"));
    EXPECT_TRUE(response.contains("\r\nConnection: close\r\n"));
    EXPECT_FALSE(response.contains("Content-Length"));
    EXPECT_EQ(bodyOf(response), "data: a\n\ndata: b\n\n");
}

TEST_F(FakeBackendTest, DropsTheConnectionMidBody)
{
    backend.on("GET", "/cut").always(Reply::text("0123456789").droppingAfter(4));
    RawClient client(backend.port());
    client.send(get("/cut"));
    ASSERT_TRUE(client.waitForClose());
    EXPECT_TRUE(client.received().contains("\r\nContent-Length: 10\r\n"));
    EXPECT_EQ(bodyOf(client.received()), "0123");
}

TEST_F(FakeBackendTest, ServesByteRanges)
{
    const QByteArray blob = "abcdefghij";
    backend.on("GET", "/blob").always(servingRanges(blob, "application/pdf"));

    const struct
    {
        QByteArray rangeHeader;
        QByteArray statusLine;
        QByteArray contentRange;
        QByteArray body;
    } cases[] = {
        {"", "HTTP/1.1 200 OK", "", blob},
        {"Range: bytes=4-\r\n", "HTTP/1.1 206 Partial Content", "bytes 4-9/10", "efghij"},
        {"Range: bytes=2-4\r\n", "HTTP/1.1 206 Partial Content", "bytes 2-4/10", "cde"},
        {"Range: bytes=8-99\r\n", "HTTP/1.1 206 Partial Content", "bytes 8-9/10", "ij"},
        {"Range: bytes=10-\r\n", "HTTP/1.1 416 Range Not Satisfiable", "bytes */10", ""},
        {"Range: bytes=-3\r\n", "HTTP/1.1 200 OK", "", blob}, // unsupported forms read as no range
        {"Range: items=1-\r\n", "HTTP/1.1 200 OK", "", blob},
    };
    for (const auto &c : cases) {
        const QByteArray response = roundTrip(get("/blob", c.rangeHeader + "Connection: close\r\n"));
        EXPECT_TRUE(response.startsWith(c.statusLine + "\r\n")) << c.rangeHeader.toStdString();
        if (!c.contentRange.isEmpty()) {
            EXPECT_TRUE(response.contains("\r\nContent-Range: " + c.contentRange + "\r\n")) << response.toStdString();
        }
        EXPECT_EQ(bodyOf(response), c.body) << c.rangeHeader.toStdString();
    }
}

TEST_F(FakeBackendTest, AThrowingHandlerBecomesA500)
{
    backend.on("GET", "/boom").always([](const Request &) -> Reply { throw std::runtime_error("bad script"); });
    const QByteArray response = roundTrip(get("/boom", "Connection: close\r\n"));
    EXPECT_TRUE(response.startsWith("HTTP/1.1 500 "));
    EXPECT_EQ(bodyOf(response), R"({"detail":"Handler failed: bad script"})");
}

TEST_F(FakeBackendTest, ReportsEachReplyWithoutHeaders)
{
    backend.on("GET", "/a").always(Reply::empty(204));
    backend.on("GET", "/b").always(Reply::textInPieces({"abc", "de"}, "text/plain"));
    QList<QByteArray> lines;
    QObject::connect(&backend, &FakeBackend::replied,
        [&](const QByteArray &method, const QByteArray &path, int status, qsizetype bodyBytes) {
            lines.append(method + ' ' + path + ' ' + QByteArray::number(status) + ' ' + QByteArray::number(bodyBytes));
        });
    roundTrip(get("/a?secret=1", "Authorization: Bearer t\r\nConnection: close\r\n"));
    roundTrip(get("/b", "Connection: close\r\n"));
    EXPECT_EQ(lines, (QList<QByteArray>{"GET /a 204 0", "GET /b 200 5"}));
}

} // namespace
} // namespace quorell::fake
