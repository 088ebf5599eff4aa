// The HTTP transport against the fake backend on loopback.
#include "base/async/Cancelled.h"
#include "platform/net/HTTPStream.h"
#include "platform/net/HTTPTransport.h"
#include "platform/net/TransportError.h"
#include "platform/net/URLPath.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Gate.h"

#include "tests/platform/ScopedEnvironment.h"
#include "tests/platform/TunnellingProxy.h"
#include "tests/support/Async.h"
#include "tests/support/ClosingPeer.h"
#include "tests/support/LogCapture.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QHostInfo>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <gtest/gtest.h>
#include <zlib.h>

#include <utility>

namespace quorell::net {
namespace {

using namespace std::chrono_literals;
using fake::Reply;
using test::pumpUntil;
using test::runTask;
using test::TunnellingProxy;

using Code = TransportError::Code;

template <typename T>
std::optional<Code> transportErrorOf(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
    } catch (const TransportError &error) {
        return error.code();
    }
    return std::nullopt;
}

// Reads a stream to its end, keeping what came before a failure.
QCoro::Task<void> drain(HTTPStream &stream, QByteArray &into)
{
    while (const std::optional<QByteArray> chunk = co_await stream.next())
        into += *chunk;
}

// body in zlib's gzip (windowBits 31) or zlib (15) wrapper.
QByteArray deflated(const QByteArray &body, int windowBits = 31)
{
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&stream, uLong(body.size()))) + 32, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(body.data()));
    stream.avail_in = uInt(body.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// body sent chunked, partBytes a chunk, each a millisecond after the last.
Reply chunkedReply(const QByteArray &body, qsizetype partBytes)
{
    Reply reply;
    reply.framing = Reply::Framing::chunked;
    for (qsizetype at = 0; at < body.size(); at += partBytes)
        reply.parts.append({1ms, body.mid(at, partBytes)});
    return reply;
}

// A server whose first connection gets a response head of floodBytes past
// its start, sent as fast as the client takes it and no faster (after the
// first, whole response given, if any); later connections get a plain "ok".
// Counts what it handed to the connection.
class FloodingHeadPeer : public QObject
{
public:
    FloodingHeadPeer(QByteArray headStart, QByteArray filler, qint64 floodBytes, QByteArray first = {})
        : m_headStart(std::move(headStart))
        , m_filler(std::move(filler))
        , m_floodBytes(floodBytes)
        , m_first(std::move(first))
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }
    bool listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(m_server.serverPort())); }
    // The bytes of the flood the socket took, once the client stopped taking
    // them or all were sent.
    qint64 floodWritten() const { return m_written; }
    bool floodEnded() const { return m_ended; }

private:
    void serve(QTcpSocket *socket)
    {
        const bool floods = m_connections++ == 0;
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, floods, answered = false]() mutable {
            if (!socket->readAll().contains("\r\n\r\n"))
                return;
            if (!floods) {
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
                return;
            }
            if (!m_first.isEmpty() && !std::exchange(answered, true)) {
                socket->write(m_first);
                return;
            }
            // A small send buffer of fixed size: what the client never read
            // can't pile up in the kernel.
            socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 32 * 1024);
            socket->write(m_headStart);
            connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket](qint64 bytes) {
                m_written += bytes;
                pump(*socket);
            });
            connect(socket, &QTcpSocket::stateChanged, socket, [this](QAbstractSocket::SocketState state) {
                m_ended = m_ended || state != QAbstractSocket::ConnectedState;
            });
            m_written = -m_headStart.size();
            pump(*socket);
        });
    }
    void pump(QTcpSocket &socket)
    {
        while (socket.state() == QAbstractSocket::ConnectedState && socket.bytesToWrite() < 64 * 1024
            && m_queued < m_floodBytes) {
            socket.write(m_filler);
            m_queued += m_filler.size();
        }
        m_ended = m_ended || (m_written >= m_floodBytes);
    }

    QTcpServer m_server;
    QByteArray m_headStart;
    QByteArray m_filler;
    qint64 m_floodBytes;
    QByteArray m_first;
    qint64 m_queued = 0;
    qint64 m_written = 0;
    bool m_ended = false;
    int m_connections = 0;
};

// A server that takes requests in order of arrival, over any connection, and
// answers each with its scripted bytes or, for an empty script, closes the
// connection without answering. Later requests get the last script.
class ScriptedPeer : public QObject
{
public:
    explicit ScriptedPeer(QList<QByteArray> replies)
        : m_replies(std::move(replies))
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }
    bool listen(const QHostAddress &address = QHostAddress::LocalHost) { return m_server.listen(address, 0); }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(m_server.serverPort())); }
    quint16 port() const { return m_server.serverPort(); }
    int requests() const { return m_requests; }
    int connections() const { return m_connections; }
    void setFirstReply(QByteArray reply) { m_replies.first() = std::move(reply); }
    // The request heads, in order of arrival.
    const QList<QByteArray> &heads() const { return m_heads; }

private:
    void serve(QTcpSocket *socket)
    {
        ++m_connections;
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, pending = QByteArray()]() mutable {
            pending += socket->readAll();
            qsizetype end = 0;
            while ((end = pending.indexOf("\r\n\r\n")) >= 0 && socket->state() == QAbstractSocket::ConnectedState) {
                m_heads.append(pending.left(end + 4));
                pending.remove(0, end + 4);
                const QByteArray reply = m_replies.value(std::min<qsizetype>(m_requests++, m_replies.size() - 1));
                if (reply.isEmpty())
                    socket->disconnectFromHost();
                else
                    socket->write(reply);
            }
        });
    }

    QTcpServer m_server;
    QList<QByteArray> m_replies;
    QList<QByteArray> m_heads;
    int m_requests = 0;
    int m_connections = 0;
};

class HTTPTransportTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(backend.listen()); }

    HTTPRequest request(const QByteArray &method, const QByteArray &path) const
    {
        HTTPRequest request;
        request.method = method;
        request.url = backend.baseUrl().resolved(QUrl(QString::fromLatin1(path)));
        return request;
    }

    fake::FakeBackend backend;
    HTTPTransport transport;
};

TEST_F(HTTPTransportTest, ReturnsEveryStatusAsAResponse)
{
    const struct
    {
        Reply reply;
        QByteArray body;
    } cases[] = {
        {Reply::json(QJsonObject{{QStringLiteral("id"), QStringLiteral("t1")}}), R"({"id":"t1"})"},
        {Reply::text("made", "text/plain", 201), "made"},
        {Reply::empty(204), ""},
        {Reply::empty(200), ""},
        {Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("bad")}}, 400), R"({"detail":"bad"})"},
        {Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("expired")}}, 401),
            R"({"detail":"expired"})"},
        {Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("no")}}, 403), R"({"detail":"no"})"},
        {Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("gone")}}, 404), R"({"detail":"gone"})"},
        {Reply::empty(409), ""},
        {Reply::text("slow down", "text/plain", 429), "slow down"},
        {Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("oops")}}, 500), R"({"detail":"oops"})"},
        {Reply::empty(503), ""},
    };
    for (const auto &c : cases) {
        fake::Reply reply = c.reply;
        backend.on("GET", "/api/v1/thing").once(reply.withHeader("X-Request-Id", "rid-7"));
        const HTTPResponse response = runTask(transport.send(request("GET", "/api/v1/thing")));
        EXPECT_EQ(response.status, c.reply.status);
        EXPECT_EQ(response.body, c.body) << c.reply.status;
        EXPECT_EQ(response.headers.value("x-request-id"), QByteArray("rid-7")) << c.reply.status;
        EXPECT_EQ(response.url, backend.baseUrl().resolved(QUrl(QStringLiteral("/api/v1/thing"))));
    }
}

TEST_F(HTTPTransportTest, SendsMethodHeadersAndBodyAsGiven)
{
    const QByteArray methods[] = {"GET", "POST", "PUT", "PATCH", "DELETE"};
    for (const QByteArray &method : methods) {
        backend.on(method, "/api/v1/x").always(Reply::empty(204));
        HTTPRequest sent = request(method, "/api/v1/x");
        sent.headers = {{"Authorization", "Bearer id-token"}, {"X-Wyrle-Key", "account-key"},
            {"Idempotency-Key", "idem-1"}, {"X-Installation-Id", "inst"}};
        if (method != "GET") {
            sent.headers.set("Content-Type", "application/json");
            sent.body = R"({"title":"Plan"})";
        }
        EXPECT_EQ(runTask(transport.send(sent)).status, 204);

        const fake::Request received = backend.requests().last();
        EXPECT_EQ(received.method, method);
        EXPECT_EQ(received.target, "/api/v1/x");
        EXPECT_EQ(received.header("authorization"), "Bearer id-token");
        EXPECT_EQ(received.header("x-wyrle-key"), "account-key");
        EXPECT_EQ(received.header("Idempotency-Key"), "idem-1");
        EXPECT_EQ(received.header("X-Installation-Id"), "inst");
        EXPECT_EQ(received.body, sent.body) << method.constData();
    }

    backend.on("HEAD", "/api/v1/x").always(Reply::text("not sent"));
    const HTTPResponse head = runTask(transport.send(request("HEAD", "/api/v1/x")));
    EXPECT_EQ(head.status, 200);
    EXPECT_TRUE(head.body.isEmpty());
}

TEST_F(HTTPTransportTest, EncodedSegmentsAndQueriesReachTheWireUnchanged)
{
    backend.on("GET", "/api/v1/threads/{id}/messages").always(Reply::json(QJsonArray()));

    const struct
    {
        QString id;
        QByteArray encoded;
    } cases[] = {
        {QStringLiteral("a/b c?#%"), "a%2Fb%20c%3F%23%25"},
        {QStringLiteral("3f2a-9c1e_x.y~z"), "3f2a-9c1e_x.y~z"},
        {QStringLiteral("café☕"), "caf%C3%A9%E2%98%95"},
        {QStringLiteral("..."), "..."},
    };
    for (const auto &c : cases) {
        HTTPRequest sent;
        sent.url =
            appendingPathSegments(backend.apiUrl(), {QStringLiteral("threads"), c.id, QStringLiteral("messages")});
        sent.url.setQuery(QStringLiteral("limit=50&before=a%26b%3Dc%2B%20d"), QUrl::StrictMode);
        EXPECT_EQ(runTask(transport.send(sent)).status, 200) << c.encoded.constData();

        const fake::Request received = backend.requests().last();
        EXPECT_EQ(received.target, "/api/v1/threads/" + c.encoded + "/messages?limit=50&before=a%26b%3Dc%2B%20d");
        EXPECT_EQ(received.pathParams.value(QStringLiteral("id")), c.id);
    }

    // A dot segment would be normalised away on the way out: never sent.
    HTTPRequest dots;
    dots.url = appendingPathSegments(backend.apiUrl(),
        {QStringLiteral("threads"), QStringLiteral(".."), QStringLiteral("messages")});
    EXPECT_EQ(transportErrorOf(transport.send(dots)), Code::badURL);
}

TEST_F(HTTPTransportTest, CancellingAHeldRequestEndsItAtOnceAndDropsTheConnection)
{
    const auto gate = backend.on("GET", "/api/v1/slow").hold();
    CancellationSource source;
    auto task = transport.send(request("GET", "/api/v1/slow"), source.token());
    ASSERT_TRUE(pumpUntil([&] { return gate->hasArrived(); }));

    QElapsedTimer elapsed;
    elapsed.start();
    source.cancel();
    EXPECT_THROW(runTask(std::move(task)), Cancelled);
    EXPECT_LT(elapsed.elapsed(), 1000);
    EXPECT_TRUE(pumpUntil([&] { return gate->clientDisconnected(); }));
}

TEST_F(HTTPTransportTest, AnAlreadyCancelledTokenSendsNothing)
{
    CancellationSource source;
    source.cancel();
    EXPECT_THROW(runTask(transport.send(request("GET", "/api/v1/x"), source.token())), Cancelled);
    test::pumpEvents();
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(HTTPTransportTest, ATransferTimeoutIsATimeoutNotACancellation)
{
    const auto gate = backend.on("GET", "/api/v1/slow").hold();
    HTTPRequest sent = request("GET", "/api/v1/slow");
    sent.transferTimeout = 200ms;
    CancellationSource untouched;
    EXPECT_EQ(transportErrorOf(transport.send(sent, untouched.token())), Code::timedOut);
    EXPECT_TRUE(gate->hasArrived());
    EXPECT_FALSE(untouched.isCancelled());
}

TEST_F(HTTPTransportTest, ABodyCutShortIsALostConnection)
{
    backend.on("GET", "/api/v1/cut").always(Reply::text(QByteArray(4000, 'x')).droppingAfter(1000));
    EXPECT_EQ(transportErrorOf(transport.send(request("GET", "/api/v1/cut"))), Code::networkConnectionLost);
}

TEST_F(HTTPTransportTest, AClosedPortCannotBeConnectedTo)
{
    quint16 closedPort = 0;
    {
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        closedPort = server.serverPort();
    }
    HTTPRequest sent;
    sent.url = QUrl(QStringLiteral("http://127.0.0.1:%1/api/v1/x").arg(closedPort));
    EXPECT_EQ(transportErrorOf(transport.send(sent)), Code::cannotConnectToHost);
}

TEST_F(HTTPTransportTest, OnlyHttpAddressesAreRequested)
{
    for (const QString &address : {QString(), QStringLiteral("ftp://127.0.0.1/x"), QStringLiteral("file:///etc/hosts"),
             QStringLiteral("/api/v1/relative")}) {
        HTTPRequest sent;
        sent.url = QUrl(address);
        EXPECT_EQ(transportErrorOf(transport.send(sent)), Code::badURL) << address.toStdString();
    }
}

TEST_F(HTTPTransportTest, FollowsRedirectsOnlyWithinTheOrigin)
{
    backend.on("GET", "/api/v1/old").always(Reply::empty(302).withHeader("Location", "/api/v1/new"));
    backend.on("GET", "/api/v1/new").always(Reply::text("moved"));
    HTTPRequest sent = request("GET", "/api/v1/old");
    sent.headers.set("Authorization", "Bearer id-token");
    const HTTPResponse response = runTask(transport.send(sent));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "moved");
    EXPECT_EQ(response.url.path(), QStringLiteral("/api/v1/new"));
    EXPECT_EQ(backend.requests().last().header("Authorization"), "Bearer id-token");
    // The response shows its own fields alone, none of the redirect's, every
    // time.
    for (int i = 0; i < 30; ++i) {
        const HTTPResponse again = runTask(transport.send(sent));
        EXPECT_EQ(again.headers.fields(),
            (QList<HTTPHeaders::Field>{{"Content-Type", "text/plain; charset=utf-8"}, {"Content-Length", "5"}}));
    }

    fake::FakeBackend elsewhere;
    ASSERT_TRUE(elsewhere.listen());
    elsewhere.on("GET", "/steal").always(Reply::text("got it"));
    backend.on("GET", "/api/v1/away")
        .always(Reply::empty(302).withHeader("Location", elsewhere.baseUrl().toEncoded() + "/steal"));
    sent.url = backend.baseUrl().resolved(QUrl(QStringLiteral("/api/v1/away")));
    EXPECT_EQ(transportErrorOf(transport.send(sent)), Code::badServerResponse);
    test::pumpEvents();
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

// A request that follows no redirect gets the redirect itself, for a
// caller that judges each hop.
TEST_F(HTTPTransportTest, ARequestThatFollowsNoRedirectGetsTheRedirect)
{
    backend.on("GET", "/api/v1/old").always(Reply::empty(302).withHeader("Location", "/api/v1/new"));
    HTTPRequest sent = request("GET", "/api/v1/old");
    sent.followsRedirects = false;
    const HTTPResponse response = runTask(transport.send(sent));
    EXPECT_EQ(response.status, 302);
    EXPECT_EQ(response.headers.value("Location"), "/api/v1/new");
    EXPECT_EQ(response.url.path(), QStringLiteral("/api/v1/old"));
    EXPECT_EQ(backend.requests().size(), 1);
}

// A transport with an address filter resolves a host itself, checks every
// address before anything connects, and connects to the one it checked,
// which a kept connection keeps; the name still travels in Host.
TEST_F(HTTPTransportTest, AnAddressFilterIsCheckedBeforeConnectingAndPinsTheAddress)
{
    backend.on("GET", "/page").always(Reply::text("page"));
    const QByteArray hostField = "localhost:" + QByteArray::number(backend.baseUrl().port());
    QList<QHostAddress> checked;
    HTTPTransport pinned([&checked](const QHostAddress &address) {
        checked.append(address);
        return address.isLoopback();
    });
    HTTPRequest byName = request("GET", "/page");
    byName.url.setHost(QStringLiteral("localhost"));
    EXPECT_EQ(runTask(pinned.send(byName)).body, "page");
    EXPECT_TRUE(checked.contains(QHostAddress(QHostAddress::LocalHost)));
    EXPECT_EQ(backend.requests().last().header("Host"), hostField);
    const qsizetype lookups = checked.size();
    EXPECT_EQ(runTask(pinned.send(byName)).body, "page");
    EXPECT_EQ(checked.size(), lookups);

    // A refused address, a literal or a name's: nothing is sent.
    const qsizetype sent = backend.requests().size();
    HTTPTransport refusing(
        [](const QHostAddress &address) { return address != QHostAddress(QHostAddress::LocalHost); });
    for (const QString &host : {QStringLiteral("127.0.0.1"), QStringLiteral("localhost")}) {
        HTTPRequest refused = byName;
        refused.url.setHost(host);
        EXPECT_EQ(transportErrorOf(refusing.send(refused)), Code::cannotConnectToHost) << host.toStdString();
    }
    test::pumpEvents();
    EXPECT_EQ(backend.requests().size(), sent);
}

// A head the reader refused is no head: its Location is not followed and
// its cookies are not kept.
TEST_F(HTTPTransportTest, ARefusedHeadYieldsOnlyItsError)
{
    const QByteArray start = "HTTP/1.1 302 Found\r\nLocation: /y\r\nSet-Cookie: session=planted\r\n";
    const char withNul[] = "X-Note: a\0b\r\nContent-Length: 0\r\n\r\n";
    const struct
    {
        const char *name;
        QByteArray reply;
    } cases[] = {
        {"Content-Length and Transfer-Encoding",
            start + "Content-Length: 0\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n"},
        {"two Content-Lengths", start + "Content-Length: 0\r\nContent-Length: 5\r\n\r\n"},
        {"a NUL in a later field", start + QByteArray(withNul, sizeof withNul - 1)},
        {"a line that is no field", start + "not a field\r\nContent-Length: 0\r\n\r\n"},
        {"a head past 64 KiB", start + "X-Big: " + QByteArray(70 * 1024, 'h') + "\r\nContent-Length: 0\r\n\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPeer peer({c.reply, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"});
        ASSERT_TRUE(peer.listen());
        HTTPRequest sent;
        sent.url = peer.url();
        EXPECT_EQ(transportErrorOf(transport.send(sent)), Code::badServerResponse);
        EXPECT_EQ(peer.requests(), 1); // the Location was not followed
        EXPECT_EQ(runTask(transport.send(sent)).body, "ok");
        ASSERT_EQ(peer.heads().size(), 2);
        EXPECT_FALSE(peer.heads().last().contains("planted"));
    }
}

// Only POST becomes GET on a 301 or 302, leaving its content behind; a 303
// asks for a GET of anything but a HEAD; 307 and 308 keep method and body.
TEST_F(HTTPTransportTest, ARedirectKeepsTheMethodUnlessItTurnsAPostOrA303)
{
    const QByteArray body = R"({"title":"Plan"})";
    const struct
    {
        QByteArray method;
        int status;
        QByteArray followedWith;
    } cases[] = {
        {"POST", 301, "GET"},
        {"POST", 302, "GET"},
        {"PUT", 301, "PUT"},
        {"PATCH", 302, "PATCH"},
        {"DELETE", 301, "DELETE"},
        {"PUT", 303, "GET"},
        {"DELETE", 303, "GET"},
        {"HEAD", 303, "HEAD"},
        {"POST", 307, "POST"},
        {"PUT", 308, "PUT"},
    };
    for (const QByteArray method : {"GET", "HEAD", "POST", "PUT", "PATCH", "DELETE"})
        backend.on(method, "/api/v1/new").always(Reply::text("new"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.method.constData() + std::to_string(c.status));
        backend.on(c.method, "/api/v1/old").once(Reply::empty(c.status).withHeader("Location", "/api/v1/new"));
        HTTPRequest sent = request(c.method, "/api/v1/old");
        if (c.method != "HEAD") {
            sent.headers.set("Content-Type", "application/json");
            sent.body = body;
        }
        EXPECT_EQ(runTask(transport.send(sent)).status, 200);
        const fake::Request followed = backend.requests().last();
        EXPECT_EQ(followed.method, c.followedWith);
        EXPECT_EQ(followed.target, "/api/v1/new");
        const bool keepsBody = c.followedWith == c.method && c.method != "HEAD";
        EXPECT_EQ(followed.body, keepsBody ? body : QByteArray());
        EXPECT_EQ(followed.header("Content-Type"), keepsBody ? QByteArray("application/json") : QByteArray());
    }
}

// A Location as servers send it: raw UTF-8 or Latin-1 bytes are escaped, not
// replaced, and a login in it never shows in the response's address.
TEST_F(HTTPTransportTest, ALocationIsTakenAsItsBytesSay)
{
    const struct
    {
        QByteArray location; // after the origin, when it begins with "@"
        QByteArray target;
    } cases[] = {
        {"/caf\xC3\xA9", "/caf%C3%A9"},
        {"/caf\xE9?q=\xE9", "/caf%E9?q=%E9"},
        {"@/plain", "/plain"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target.constData());
        ScriptedPeer peer({{}, "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nhere"});
        ASSERT_TRUE(peer.listen());
        const QByteArray location = c.location.startsWith('@')
            ? "http://user:secret@127.0.0.1:" + QByteArray::number(peer.port()) + c.location.mid(1)
            : c.location;
        peer.setFirstReply("HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n");
        HTTPRequest sent;
        sent.url = peer.url();
        const HTTPResponse response = runTask(transport.send(sent));
        EXPECT_EQ(response.body, "here");
        ASSERT_EQ(peer.heads().size(), 2);
        EXPECT_TRUE(peer.heads().last().startsWith("GET " + c.target + " HTTP/1.1\r\n"))
            << peer.heads().last().constData();
        EXPECT_FALSE(response.url.toEncoded().contains("secret"));
    }
}

// Two Cookie fields of a caller are one cookie list.
TEST_F(HTTPTransportTest, ACallersCookieFieldsJoinAsOneList)
{
    backend.on("GET", "/api/v1/x").always(Reply::text("fine"));
    HTTPRequest sent = request("GET", "/api/v1/x");
    sent.headers.add("Cookie", "a=1");
    sent.headers.add("Cookie", "b=2");
    sent.headers.add("X-List", "one");
    sent.headers.add("X-List", "two");
    runTask(transport.send(sent));
    EXPECT_EQ(backend.requests().last().header("Cookie"), "a=1; b=2");
    EXPECT_EQ(backend.requests().last().header("X-List"), "one, two");
}

// An IPv6 zone names an interface of this computer: the Host field leaves
// it out.
TEST_F(HTTPTransportTest, AnIPv6ZoneStaysOutOfHost)
{
    ScriptedPeer peer({"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"});
    if (!peer.listen(QHostAddress::LocalHostIPv6))
        GTEST_SKIP() << "no IPv6 loopback";
    HTTPRequest sent;
    sent.url = QUrl(QStringLiteral("http://[::1%25lo]:%1/x").arg(peer.port()));
    ASSERT_TRUE(sent.url.isValid()) << sent.url.errorString().toStdString();
    EXPECT_EQ(runTask(transport.send(sent)).body, "ok");
    ASSERT_EQ(peer.heads().size(), 1);
    EXPECT_TRUE(peer.heads().first().contains("\r\nHost: [::1]:" + QByteArray::number(peer.port()) + "\r\n"))
        << peer.heads().first().constData();
}

TEST_F(HTTPTransportTest, AStreamHandsOutEventsAsTheyArrive)
{
    // The second event is far off: the first must come through on its own.
    backend.on("GET", "/api/v1/turns/t1/stream")
        .always(Reply::eventStream({{0ms, "event: catchup\ndata: {}\n\n"}, {60s, "event: fact\ndata: 2\n\n"}}));
    HTTPRequest sent = request("GET", "/api/v1/turns/t1/stream");
    sent.headers.set("Accept", "text/event-stream");

    auto stream = runTask(transport.open(sent));
    EXPECT_EQ(stream->status(), 200);
    EXPECT_EQ(stream->headers().value("content-type"), QByteArray("text/event-stream"));
    EXPECT_EQ(runTask(stream->next()), QByteArray("event: catchup\ndata: {}\n\n"));
    ASSERT_EQ(backend.openConnections(), 1);

    stream.reset(); // dropping the stream ends the transfer
    EXPECT_TRUE(pumpUntil([&] { return backend.openConnections() == 0; }));
}

TEST_F(HTTPTransportTest, AStreamReadsToItsEndInEitherFraming)
{
    const QList<Reply::Part> parts{{0ms, "data: 1\n\n"}, {20ms, "data: 2\n\n"}, {20ms, "data: 3\n\n"}};
    for (const auto framing : {Reply::Framing::chunked, Reply::Framing::closeDelimited}) {
        backend.on("GET", "/api/v1/events").once(Reply::eventStream(parts, framing));
        auto stream = runTask(transport.open(request("GET", "/api/v1/events")));
        QByteArray body;
        runTask(drain(*stream, body));
        EXPECT_EQ(body, "data: 1\n\ndata: 2\n\ndata: 3\n\n");
        EXPECT_EQ(runTask(stream->next()), std::nullopt); // stays at the end
    }
}

TEST_F(HTTPTransportTest, AStreamCutShortDeliversWhatCameThenFails)
{
    backend.on("GET", "/api/v1/events")
        .always(Reply::eventStream({{0ms, "data: 1\n\n"}, {10ms, "data: 2\n\n"}}).droppingAfter(13));
    auto stream = runTask(transport.open(request("GET", "/api/v1/events")));
    QByteArray body;
    try {
        runTask(drain(*stream, body));
        ADD_FAILURE() << "the stream ended normally";
    } catch (const TransportError &error) {
        EXPECT_EQ(error.code(), Code::networkConnectionLost);
    }
    EXPECT_EQ(body, "data: 1\n\ndata");
}

// A stream dropped or cancelled while its response's end is on its way (an
// error status, a server that closes) ends it without a second error.
TEST_F(HTTPTransportTest, AStreamLeftAsItsReplyEndsReportsNoSecondError)
{
    const test::LogCapture log;
    backend.on("GET", "/api/v1/turns/t1/state").always(Reply::text("no such turn", "text/plain", 404));
    backend.on("GET", "/api/v1/turns/t1/events")
        .always(Reply::eventStream({{0ms, "data: 1\n\n"}, {5ms, "data: 2\n\n"}}).droppingAfter(13));
    // Dropped at its head, as a caller that reads only the status does.
    for (int i = 0; i < 10; ++i) {
        std::unique_ptr<HTTPStream> missing = runTask(transport.open(request("GET", "/api/v1/turns/t1/state")));
        EXPECT_EQ(missing->status(), 404);
    }
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        // Cancelled as the server cuts it short.
        CancellationSource source;
        std::unique_ptr<HTTPStream> cut =
            runTask(transport.open(request("GET", "/api/v1/turns/t1/events"), source.token()));
        // A loaded machine may hand over the start of the next part with it.
        EXPECT_TRUE(runTask(cut->next()).value_or(QByteArray()).startsWith("data: 1\n\n"));
        // Bound to the round: a cancel left over must not reach the next one.
        const QObject round;
        QTimer::singleShot(5ms, &round, [&source] { source.cancel(); });
        // Ended by the cut or the cancel, whichever comes first on this machine.
        EXPECT_ANY_THROW({
            for (int read = 0; read < 3; ++read)
                runTask(cut->next());
        });
        cut.reset();
    }
    EXPECT_TRUE(pumpUntil([&] { return backend.openConnections() == 0; }));
    EXPECT_TRUE(log.lines().filter(QStringLiteral("must only be called once")).isEmpty())
        << log.lines().join(u'\n').toStdString();
}

TEST_F(HTTPTransportTest, CancellingAWaitingStreamThrowsCancelled)
{
    backend.on("GET", "/api/v1/events").always(Reply::eventStream({{0ms, "data: 1\n\n"}, {60s, "data: 2\n\n"}}));
    CancellationSource source;
    auto stream = runTask(transport.open(request("GET", "/api/v1/events"), source.token()));
    EXPECT_EQ(runTask(stream->next()), QByteArray("data: 1\n\n"));
    auto waiting = stream->next();
    source.cancel();
    EXPECT_THROW(runTask(std::move(waiting)), Cancelled);
    EXPECT_TRUE(pumpUntil([&] { return backend.openConnections() == 0; }));
}

TEST_F(HTTPTransportTest, ADownloadCutShortResumesWithARange)
{
    QByteArray blob;
    for (int i = 0; i < 50'000; ++i)
        blob += static_cast<char>(i * 7 % 251);
    backend.on("GET", "/api/v1/files/f1")
        .once([blob](const fake::Request &request) { return fake::rangeReply(blob, request).droppingAfter(20'000); })
        .always(fake::servingRanges(blob));

    auto first = runTask(transport.open(request("GET", "/api/v1/files/f1")));
    EXPECT_EQ(first->headers().value("Content-Length"), QByteArray("50000"));
    QByteArray received;
    EXPECT_EQ(transportErrorOf(drain(*first, received)), Code::networkConnectionLost);
    ASSERT_EQ(received, blob.left(20'000));

    HTTPRequest resume = request("GET", "/api/v1/files/f1");
    resume.headers.set("Range", "bytes=" + QByteArray::number(received.size()) + '-');
    const HTTPResponse rest = runTask(transport.send(resume));
    EXPECT_EQ(rest.status, 206);
    EXPECT_EQ(rest.headers.value("content-range"), QByteArray("bytes 20000-49999/50000"));
    EXPECT_EQ(received + rest.body, blob);
}

TEST_F(HTTPTransportTest, ATransportGoingAwayEndsItsRequests)
{
    const auto gate = backend.on("GET", "/api/v1/slow").hold();
    auto owned = std::make_unique<HTTPTransport>();
    auto task = owned->send(request("GET", "/api/v1/slow"));
    ASSERT_TRUE(pumpUntil([&] { return gate->hasArrived(); }));
    owned.reset();
    EXPECT_THROW(runTask(std::move(task)), Cancelled);
}

// A head is refused once it passes 64 KiB, however it goes on and whatever
// the connection carried before: the client reads little more of it, and
// the origin answers again at once.
TEST_F(HTTPTransportTest, AHeadPastItsLimitIsRefusedAsItsBytesPassIt)
{
    const QByteArray largeBody(8 * 1024 * 1024, 'x');
    const struct
    {
        const char *name;
        QByteArray filler;
        qint64 floodBytes;
        QByteArray first;
    } floods[] = {
        {"180k header lines", "\r\nX-Filler: bbbbbbbbbbbb", 180'000 * 24, {}},
        {"one header line of 200 MB", QByteArray(16 * 1024, 'a'), 200 * 1024 * 1024, {}},
        {"180k header lines after a large body on the connection", "\r\nX-Filler: bbbbbbbbbbbb", 180'000 * 24,
            "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(largeBody.size()) + "\r\n\r\n" + largeBody},
    };
    backend.on("GET", "/api/v1/x").always(Reply::text("fine"));
    for (const auto &flood : floods) {
        SCOPED_TRACE(flood.name);
        FloodingHeadPeer hostile("HTTP/1.1 200 OK\r\nX-Flood: ", flood.filler, flood.floodBytes, flood.first);
        ASSERT_TRUE(hostile.listen());
        HTTPRequest bad;
        bad.url = hostile.url();
        bad.transferTimeout = 5s;
        if (!flood.first.isEmpty())
            EXPECT_EQ(runTask(transport.send(bad)).body, largeBody);
        EXPECT_EQ(transportErrorOf(transport.send(bad)), Code::badServerResponse);
        ASSERT_TRUE(pumpUntil([&] { return hostile.floodEnded(); }));
        // 64 KiB read, and what the sockets' buffers held on the way.
        EXPECT_LT(hostile.floodWritten(), 1024 * 1024);

        // Another origin answers at once, and so does this one once it behaves.
        HTTPRequest good = request("GET", "/api/v1/x");
        good.transferTimeout = 2s;
        EXPECT_EQ(runTask(transport.send(good)).body, "fine");
        EXPECT_EQ(runTask(transport.send(bad)).body, "ok");
    }
}

// Many small requests go over one connection; one whose end is in doubt is
// never used again.
TEST_F(HTTPTransportTest, KeepsAConnectionOnlyWhileItsResponsesEndCleanly)
{
    const struct
    {
        const char *name;
        QByteArray reply;
        int connections; // for three requests
    } cases[] = {
        {"kept alive", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", 1},
        {"chunked, kept alive", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n", 1},
        {"closed by the server", "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2\r\n\r\nok", 3},
        {"HTTP/1.0", "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok", 3},
        {"more bytes than the response", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nokHTTP/1.1 200 OK\r\n", 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPeer peer({c.reply});
        ASSERT_TRUE(peer.listen());
        HTTPRequest sent;
        sent.url = peer.url();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(runTask(transport.send(sent)).body, "ok");
        EXPECT_EQ(peer.requests(), 3);
        EXPECT_EQ(peer.connections(), c.connections);
    }
}

// A line break in a method or a field would let the text write another
// request: such a request is never sent.
TEST_F(HTTPTransportTest, ARequestThatCannotBeWrittenAsGivenIsNeverSent)
{
    backend.on("GET", "/api/v1/x").always(Reply::text("fine"));
    HTTPRequest badValue = request("GET", "/api/v1/x");
    badValue.headers.set("X-Note", "a\r\nX-Injected: 1");
    HTTPRequest badName = request("GET", "/api/v1/x");
    badName.headers.set("X-Note\r\nX-Injected", "1");
    HTTPRequest badMethod = request("GET /api/v1/x HTTP/1.1\r\nX-Injected: 1\r\n\r\nGET", "/api/v1/x");
    for (const HTTPRequest &sent : {badValue, badName, badMethod})
        EXPECT_EQ(transportErrorOf(transport.send(sent)), Code::badURL);
    test::pumpEvents();
    EXPECT_TRUE(backend.requests().isEmpty());
}

// The proxy the environment names carries requests to other hosts; a
// loopback one never goes through a proxy, which would reach its own
// loopback (and read a helper's secret on the way).
TEST_F(HTTPTransportTest, GoesThroughTheEnvironmentsProxyButNeverForLoopback)
{
    TunnellingProxy proxy;
    ASSERT_TRUE(proxy.listen());
    test::ScopedEnvironment environment;
    test::unsetProxyVariables(environment);
    environment.set("http_proxy", proxy.url());
    backend.on("GET", "/api/v1/x").always(Reply::text("fine"));
    const QByteArray port = QByteArray::number(backend.port());

    HTTPRequest remote;
    remote.url = QUrl(QString::fromLatin1("http://backend.test:" + port + "/api/v1/x"));
    EXPECT_EQ(runTask(transport.send(remote)).body, "fine");
    // Plain http goes to an HTTP proxy whole, as browsers and curl send it:
    // many proxies tunnel to port 443 alone.
    EXPECT_EQ(proxy.tunnels(), QList<QByteArray>{"GET http://backend.test:" + port + "/api/v1/x"});
    EXPECT_EQ(runTask(transport.send(remote)).body, "fine");
    EXPECT_EQ(proxy.tunnels().size(), 2);

    ScriptedPeer overIPv6({"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nfine"});
    const bool hasIPv6 = overIPv6.listen(QHostAddress::LocalHostIPv6);
    QList<QUrl> loopback{backend.baseUrl().resolved(QUrl(QStringLiteral("/api/v1/x"))),
        QUrl(QString::fromLatin1("http://localhost:" + port + "/api/v1/x"))};
    if (hasIPv6)
        loopback.append(QUrl(QStringLiteral("http://[::1]:%1/x").arg(overIPv6.port())));
    for (const QUrl &url : loopback) {
        SCOPED_TRACE(url.toString().toStdString());
        HTTPRequest local;
        local.url = url;
        local.headers.set("Authorization", "Bearer helper-secret");
        EXPECT_EQ(runTask(transport.send(local)).body, "fine");
    }
    EXPECT_EQ(proxy.tunnels().size(), 2);
}

// A pinned request reaches an HTTP proxy by a tunnel to the address it
// checked, never by its name, which the proxy would resolve again.
TEST_F(HTTPTransportTest, APinnedRequestTunnelsThroughAnHttpProxyToTheAddressItChecked)
{
    // This computer's own name: the one a lookup here resolves without a
    // name server (the proxy dials loopback whatever it is asked for).
    const QString name = QHostInfo::localHostName();
    if (name.isEmpty() || QHostInfo::fromName(name).addresses().isEmpty())
        GTEST_SKIP() << "this computer's name does not resolve";
    TunnellingProxy proxy;
    ASSERT_TRUE(proxy.listen());
    test::ScopedEnvironment environment;
    test::unsetProxyVariables(environment);
    environment.set("http_proxy", proxy.url());
    backend.on("GET", "/api/v1/x").always(Reply::text("fine"));
    QList<QHostAddress> checked;
    HTTPTransport pinned([&checked](const QHostAddress &address) {
        checked.append(address);
        return true;
    });
    HTTPRequest remote;
    remote.url = QUrl(QStringLiteral("http://%1:%2/api/v1/x").arg(name).arg(backend.port()));
    EXPECT_EQ(runTask(pinned.send(remote)).body, "fine");
    ASSERT_FALSE(checked.isEmpty());
    const QHostAddress &address = checked.first();
    const QString authority = address.protocol() == QAbstractSocket::IPv6Protocol
        ? QLatin1Char('[') + address.toString() + QLatin1Char(']')
        : address.toString();
    EXPECT_EQ(proxy.tunnels(),
        QList<QByteArray>{"CONNECT " + authority.toLatin1() + ':' + QByteArray::number(backend.port())});
    EXPECT_EQ(backend.requests().last().header("Host"), name.toLatin1() + ':' + QByteArray::number(backend.port()));
}

// A proxy set as a bare host:port is an HTTP proxy, and its login goes to it
// alone; one of a kind the transport cannot use fails the request, named.
TEST_F(HTTPTransportTest, AProxySettingIsUsedAsSetOrFailsByName)
{
    TunnellingProxy proxy;
    ASSERT_TRUE(proxy.listen());
    test::ScopedEnvironment environment;
    test::unsetProxyVariables(environment);
    backend.on("GET", "/api/v1/x").always(Reply::text("fine"));
    HTTPRequest remote;
    remote.url = QUrl(QStringLiteral("http://backend.test:%1/api/v1/x").arg(backend.port()));

    environment.set("http_proxy", "me:p%40ss@127.0.0.1:" + QByteArray::number(proxy.port()));
    EXPECT_EQ(runTask(transport.send(remote)).body, "fine");
    ASSERT_EQ(proxy.heads().size(), 1);
    EXPECT_TRUE(
        proxy.heads().first().contains("\r\nProxy-Authorization: Basic " + QByteArray("me:p@ss").toBase64() + "\r\n"));
    EXPECT_TRUE(backend.requests().last().header("Proxy-Authorization").isEmpty());

    for (const QByteArray setting :
        {"socks4://127.0.0.1:1080", "https://127.0.0.1:3129", "socks4a://me:secret@127.0.0.1"}) {
        SCOPED_TRACE(setting.constData());
        environment.set("http_proxy", setting);
        HTTPTransport fresh;
        try {
            runTask(fresh.send(remote));
            ADD_FAILURE() << "sent past the proxy set";
        } catch (const TransportError &error) {
            EXPECT_EQ(error.code(), Code::proxyUnusable);
            EXPECT_TRUE(error.message().contains(QStringLiteral("http_proxy"))) << error.message().toStdString();
            EXPECT_FALSE(error.message().contains(QStringLiteral("secret")));
        }
    }
    EXPECT_EQ(backend.requests().size(), 1);
}

// What a proxy said, or that it could not be reached: never that the person
// must sign in, nor that the server could not be reached.
TEST_F(HTTPTransportTest, AProxysRefusalSaysWhatHappened)
{
    const QByteArray asksForLogin = "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic "
                                    "realm=\"proxy\"\r\nContent-Length: 0\r\n\r\n";
    const struct
    {
        const char *name;
        QByteArray answer;
        QByteArray login;
        Code error;
        // A plain request's answer from the proxy is its response, as a
        // browser shows it, but for a 407.
        bool overPlainHttpToo = true;
    } cases[] = {
        {"asks for a login", asksForLogin, {}, Code::proxyAuthenticationRequired},
        {"refuses the login", asksForLogin, "me:wrong@", Code::proxyAuthenticationRequired},
        {"refuses the connection", "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n", {},
            Code::proxyRefusedConnection, false},
        {"cannot reach the server", "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n", {},
            Code::proxyRefusedConnection, false},
        {"closes without an answer", "", {}, Code::proxyRefusedConnection, false},
    };
    test::ScopedEnvironment environment;
    test::unsetProxyVariables(environment);
    for (const auto &c : cases) {
        for (const QString &scheme : {QStringLiteral("https"), QStringLiteral("http")}) {
            if (scheme == QLatin1String("http") && !c.overPlainHttpToo)
                continue;
            SCOPED_TRACE(c.name + (" over " + scheme.toStdString()));
            TunnellingProxy proxy;
            ASSERT_TRUE(proxy.listen());
            proxy.answerWith(c.answer);
            const QByteArray setting = "http://" + c.login + "127.0.0.1:" + QByteArray::number(proxy.port());
            environment.set("http_proxy", setting);
            environment.set("https_proxy", setting);
            HTTPRequest remote;
            remote.url = QUrl(QStringLiteral("%1://backend.test:%2/api/v1/x").arg(scheme).arg(backend.port()));
            HTTPTransport fresh;
            EXPECT_EQ(transportErrorOf(fresh.send(remote)), c.error);
        }
    }

    quint16 closedPort = 0;
    {
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        closedPort = server.serverPort();
    }
    environment.set("http_proxy", "127.0.0.1:" + QByteArray::number(closedPort));
    environment.set("https_proxy", "127.0.0.1:" + QByteArray::number(closedPort));
    for (const QString &scheme : {QStringLiteral("https"), QStringLiteral("http")}) {
        HTTPRequest remote;
        remote.url = QUrl(QStringLiteral("%1://backend.test:%2/api/v1/x").arg(scheme).arg(backend.port()));
        HTTPTransport fresh;
        EXPECT_EQ(transportErrorOf(fresh.send(remote)), Code::cannotConnectToProxy) << scheme.toStdString();
    }
    EXPECT_TRUE(backend.requests().isEmpty());
}

// Exact bytes from a raw peer that closes the connection after them.
TEST_F(HTTPTransportTest, ABodyIsWholeOnlyWhenItsFramingSaysSo)
{
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    const struct
    {
        const char *name;
        QByteArray reply;
        std::optional<QByteArray> body; // nullopt: the error
        Code error = Code::unknown;
    } cases[] = {
        {"chunks with extensions and trailers",
            chunked + "5;name=value\r\nhello\r\n6 ; x=\"y\"\r\n world\r\n0\r\nX-Trailer: t\r\n\r\n", "hello world"},
        {"a chunk size that isn't hex", chunked + "zz\r\nhello\r\n0\r\n\r\n", std::nullopt, Code::cannotParseResponse},
        {"a chunk size of 18 hex digits", chunked + "100000000000000005\r\nhello\r\n0\r\n\r\n", std::nullopt,
            Code::cannotParseResponse},
        {"chunks cut before the last one", chunked + "5\r\nhello\r\n", std::nullopt, Code::networkConnectionLost},
        {"a Content-Length body cut short", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello", std::nullopt,
            Code::networkConnectionLost},
        {"a body framed by the connection's end", "HTTP/1.1 200 OK\r\n\r\nhello", "hello"},
        {"chunks in an HTTP/1.0 answer", "HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
            std::nullopt, Code::badServerResponse},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::ClosingPeer peer(c.reply);
        ASSERT_TRUE(peer.listen());
        HTTPRequest sent;
        sent.url = peer.url();
        if (c.body)
            EXPECT_EQ(runTask(transport.send(sent)).body, *c.body);
        else
            EXPECT_EQ(transportErrorOf(transport.send(sent)), c.error);
    }
}

TEST_F(HTTPTransportTest, AHeadThatCannotFrameItsBodyIsABadResponse)
{
    const struct
    {
        const char *name;
        QList<QByteArray> contentLengths;
        QByteArray extraHeader;
        bool usable;
    } cases[] = {
        {"one length", {"5"}, {}, true},
        {"the same length twice", {"5", "5"}, {}, true},
        {"two lengths", {"5", "7"}, {}, false},
        {"two lengths in one field", {"5, 7"}, {}, false},
        {"past 64 bits", {"99999999999999999999"}, {}, false},
        {"past a terabyte", {"2000000000000"}, {}, false},
        {"negative", {"-1"}, {}, false},
        {"not a number", {"5x"}, {}, false},
        {"huge header fields", {"5"}, QByteArray(80 * 1024, 'h'), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Reply reply = Reply::text("hello");
        for (const QByteArray &length : c.contentLengths)
            reply.withHeader("Content-Length", length);
        if (!c.extraHeader.isEmpty())
            reply.withHeader("X-Big", c.extraHeader);
        backend.on("GET", "/api/v1/framed").once(reply);
        HTTPRequest sent = request("GET", "/api/v1/framed");
        sent.transferTimeout = 2s;
        if (c.usable)
            EXPECT_EQ(runTask(transport.send(sent)).body, "hello");
        else
            EXPECT_EQ(transportErrorOf(transport.send(sent)), Code::badServerResponse);
    }
}

TEST_F(HTTPTransportTest, CodedBodiesAreDecodedWholeOrFail)
{
    QByteArray text;
    for (int i = 0; i < 2000; ++i)
        text += "line " + QByteArray::number(i) + '\n';
    const QByteArray gzip = deflated(text);
    const struct
    {
        const char *name;
        Reply reply;
        QByteArray coding;
        std::optional<QByteArray> body; // nullopt: cannotParseResponse
    } cases[] = {
        {"gzip", Reply::text(gzip), "gzip", text},
        {"gzip in chunks", chunkedReply(gzip, 700), "gzip", text},
        {"deflate", Reply::text(deflated(text, 15)), "deflate", text},
        {"two gzip members", Reply::text(deflated("ab") + deflated("cd")), "gzip", "abcd"},
        {"empty", Reply::text({}), "gzip", ""},
        {"gzip cut in half", Reply::text(gzip.left(gzip.size() / 2)), "gzip", std::nullopt},
        {"gzip with its trailer cut", Reply::text(gzip.chopped(4)), "gzip", std::nullopt},
        {"not gzip", Reply::text(text), "gzip", std::nullopt},
        {"gzip and more", Reply::text(gzip + "tail"), "gzip", std::nullopt},
        {"a coding never asked for", Reply::text(text), "br", text},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Reply reply = c.reply;
        backend.on("GET", "/api/v1/coded").once(reply.withHeader("Content-Encoding", c.coding));
        const HTTPRequest sent = request("GET", "/api/v1/coded");
        if (!c.body) {
            EXPECT_EQ(transportErrorOf(transport.send(sent)), Code::cannotParseResponse);
            continue;
        }
        const HTTPResponse response = runTask(transport.send(sent));
        EXPECT_EQ(response.body, *c.body);
        EXPECT_EQ(backend.requests().last().header("Accept-Encoding"), "gzip, deflate");
        if (c.coding != "br") {
            EXPECT_FALSE(response.headers.contains("Content-Length")); // it counted the coded bytes
        }
    }

    // A caller that asks for a coding itself gets the bytes as they came.
    backend.on("GET", "/api/v1/coded").once(Reply::text(gzip).withHeader("Content-Encoding", "gzip"));
    HTTPRequest raw = request("GET", "/api/v1/coded");
    raw.headers.set("Accept-Encoding", "gzip");
    EXPECT_EQ(runTask(transport.send(raw)).body, gzip);
}

// A body is read and decoded no further than its request allows: a small
// gzip body that unfolds into gigabytes fails once it passes the limit.
TEST_F(HTTPTransportTest, ABodyPastItsLimitFailsWhateverItsCoding)
{
    const QByteArray atLimit(1000, 'a');
    const QByteArray pastLimit(1001, 'a');
    const auto gzipped = [](const QByteArray &body) {
        return Reply::text(deflated(body)).withHeader("Content-Encoding", "gzip");
    };
    const struct
    {
        const char *name;
        Reply reply;
        qint64 limit;
        bool fits;
    } cases[] = {
        {"plain, as long as the limit", Reply::text(atLimit), 1000, true},
        {"plain, a byte longer", Reply::text(pastLimit), 1000, false},
        {"chunked, as long as the limit", chunkedReply(atLimit, 300), 1000, true},
        {"chunked, a byte longer", chunkedReply(pastLimit, 300), 1000, false},
        {"gzip unfolding to the limit", gzipped(atLimit), 1000, true},
        {"gzip unfolding a byte past it", gzipped(pastLimit), 1000, false},
        {"a gzip bomb", gzipped(QByteArray(64 * 1024 * 1024, '\0')), 1024 * 1024, false},
        {"a limit of none is the default", Reply::text(atLimit), 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        backend.on("GET", "/api/v1/big").once(c.reply);
        HTTPRequest sent = request("GET", "/api/v1/big");
        sent.maxBodyBytes = c.limit;
        if (c.fits)
            EXPECT_EQ(runTask(transport.send(sent)).body, atLimit);
        else
            EXPECT_EQ(transportErrorOf(transport.send(sent)), Code::dataLengthExceedsMaximum);
    }
}

TEST_F(HTTPTransportTest, AReplyHeldWholeIsBoundedByDefault)
{
    // 65 MiB of zeros in 65 KiB of gzip.
    backend.on("GET", "/api/v1/bomb")
        .once(Reply::text(deflated(QByteArray(kDefaultMaxBodyBytes + 1024 * 1024, '\0')))
                  .withHeader("Content-Encoding", "gzip"));
    EXPECT_EQ(transportErrorOf(transport.send(request("GET", "/api/v1/bomb"))), Code::dataLengthExceedsMaximum);
}

// A stream hands a coded body out a MiB at a time, never more at once, up to
// its limit, and then fails.
TEST_F(HTTPTransportTest, AStreamDecodesAsItIsReadAndStopsAtItsLimit)
{
    const qint64 limit = 4 * 1024 * 1024 + 10;
    backend.on("GET", "/api/v1/bomb")
        .once(Reply::text(deflated(QByteArray(64 * 1024 * 1024, 'z'))).withHeader("Content-Encoding", "gzip"));
    HTTPRequest sent = request("GET", "/api/v1/bomb");
    sent.maxBodyBytes = limit;
    auto stream = runTask(transport.open(sent));
    qint64 handedOut = 0;
    qsizetype largest = 0;
    try {
        while (const std::optional<QByteArray> chunk = runTask(stream->next())) {
            handedOut += chunk->size();
            largest = std::max(largest, chunk->size());
        }
        ADD_FAILURE() << "the stream ended normally";
    } catch (const TransportError &error) {
        EXPECT_EQ(error.code(), Code::dataLengthExceedsMaximum);
    }
    EXPECT_EQ(handedOut, limit);
    EXPECT_LE(largest, 1024 * 1024);
}

TEST_F(HTTPTransportTest, ATricklingReplyEndsAtItsDeadline)
{
    // A byte every 20 ms keeps a 400 ms transfer timeout from ever firing,
    // however loaded the machine; the whole body takes 120 bytes, past the
    // default deadline of five transfer timeouts. The server counts the
    // bytes it sent, so what ended before the body could be complete is told
    // by the count, not by a clock.
    constexpr int kBytes = 120;
    int bytesSent = 0;
    Reply trickle;
    trickle.framing = Reply::Framing::chunked;
    for (int i = 0; i < kBytes; ++i)
        trickle.parts.append({.delay = 20ms, .produce = [&bytesSent] {
                                  ++bytesSent;
                                  return std::optional<QByteArray>("x");
                              }});
    backend.on("GET", "/api/v1/trickle").always(trickle);

    const struct
    {
        const char *name;
        bool streamed;
        std::chrono::milliseconds deadline;
        bool completes;
    } cases[] = {
        {"send, default deadline of five transfer timeouts", false, 0ms, false},
        {"open, no deadline for the body by default", true, 0ms, true},
        {"open, a deadline for the body", true, 300ms, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bytesSent = 0;
        HTTPRequest sent = request("GET", "/api/v1/trickle");
        sent.transferTimeout = 400ms;
        sent.deadline = c.deadline;
        auto exchange = [&]() -> QCoro::Task<QByteArray> {
            if (!c.streamed)
                co_return (co_await transport.send(sent)).body;
            auto stream = co_await transport.open(sent);
            QByteArray body;
            co_await drain(*stream, body);
            co_return body;
        };
        if (c.completes) {
            // A loaded machine only stretches the trickle: the task's deadline
            // leaves it room.
            EXPECT_EQ(runTask(exchange(), 60s), QByteArray(kBytes, 'x'));
        } else {
            EXPECT_EQ(transportErrorOf(exchange()), Code::timedOut);
            EXPECT_LT(bytesSent, kBytes); // before the body could be complete
        }
    }
}

// A server that drops a new connection before answering may have acted on
// the request already: it is not sent again.
TEST_F(HTTPTransportTest, ARequestDroppedUnansweredIsSentOnce)
{
    for (const QByteArray method : {"GET", "HEAD", "POST", "PUT", "PATCH", "DELETE"}) {
        SCOPED_TRACE(method.constData());
        ScriptedPeer peer(QList<QByteArray>{QByteArray()});
        ASSERT_TRUE(peer.listen());
        HTTPRequest sent;
        sent.method = method;
        sent.url = peer.url();
        if (method != "GET" && method != "HEAD" && method != "DELETE")
            sent.body = R"({"title":"Plan"})";
        EXPECT_EQ(transportErrorOf(transport.send(sent)), Code::networkConnectionLost);
        // The count is final once the call has failed: the peer counts a
        // request before it drops it.
        EXPECT_EQ(peer.requests(), 1);
        EXPECT_EQ(peer.connections(), 1);
    }
}

// A kept connection the server dropped while idle looks the same as one it
// dropped after reading the request: a GET goes out again once, on a
// connection of its own; anything else is sent once.
TEST_F(HTTPTransportTest, ARequestDroppedOnAKeptConnection)
{
    const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
    const struct
    {
        const char *name;
        QByteArray method;
        QList<QByteArray> replies; // to the first request, the second, and any later
        std::optional<Code> error;
        int requests;
    } cases[] = {
        {"a GET, answered on a new connection", "GET", {ok, {}, ok}, std::nullopt, 3},
        {"a GET, dropped again", "GET", {ok, {}, {}}, Code::networkConnectionLost, 3},
        {"a POST", "POST", {ok, {}, ok}, Code::networkConnectionLost, 2},
        {"a DELETE", "DELETE", {ok, {}, ok}, Code::networkConnectionLost, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPeer peer(c.replies);
        ASSERT_TRUE(peer.listen());
        HTTPRequest sent;
        sent.method = c.method;
        sent.url = peer.url();
        ASSERT_EQ(runTask(transport.send(sent)).body, "ok");
        if (c.error)
            EXPECT_EQ(transportErrorOf(transport.send(sent)), c.error);
        else
            EXPECT_EQ(runTask(transport.send(sent)).body, "ok");
        // Final once the call has ended, as above.
        EXPECT_EQ(peer.requests(), c.requests);
    }
}

} // namespace
} // namespace quorell::net
