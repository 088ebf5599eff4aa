/*
 * Runs the relay socket against Qt's own WebSocket server on loopback, so both ends speak the real
 * protocol over TCP. The fixture keeps each accepted connection and each text the server gets, and
 * the tests drive either end and watch the other. They cover the opening request, messages in both
 * directions, the size limit, closes from both sides, and openings that fail or are cancelled.
 * Signals arrive only while an event loop runs, so whatever crosses the connection is waited for
 * with runTask or pumpUntil.
 */
#include "localagent/service/LocalAgentWebSocket.h"

#include "base/async/Cancelled.h"
#include "platform/net/TransportError.h"
#include "tests/localagent/service/RelayReceiveFailure.h"
#include "tests/support/Async.h"

#include <gtest/gtest.h>

#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QNetworkRequest>
#include <QtWebSockets/QWebSocket>
#include <QtWebSockets/QWebSocketServer>

#include <memory>
#include <optional>

namespace quorell::test {
namespace {

// A plain WebSocket server on loopback that keeps the connections it accepted.
class LocalAgentWebSocketTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Port 0 lets the system pick a free one, so tests running side by side don't collide;
        // request() reads the number back.
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server, &QWebSocketServer::newConnection, &server, [this] {
            while (QWebSocket *peer = server.nextPendingConnection()) {
                // The server owns its connections, so the bare pointers in peers stay good for as
                // long as the fixture's server lives, unless a test deletes one.
                peer->setParent(&server);
                QObject::connect(peer, &QWebSocket::textMessageReceived, peer,
                    [this](const QString &text) { received.append(text); });
                peers.append(peer);
            }
        });
    }

    QNetworkRequest request() const
    {
        QNetworkRequest request(
            QUrl(QStringLiteral("ws://127.0.0.1:%1/api/v1/local-agents/ws?agent_id=mac-a-1").arg(server.serverPort())));
        request.setRawHeader("Authorization", "Bearer token-a");
        request.setRawHeader("X-Quorell-Default-Wyrle", "1");
        return request;
    }

    // The socket opened and its server end accepted.
    void open(LocalAgentWebSocket &socket)
    {
        runTask(socket.open(request(), {}));
        // The client's opening can finish before the server has announced the connection. Tests
        // use peers.first() right after this, which needs the list to be filled.
        ASSERT_TRUE(pumpUntil([this] { return !peers.isEmpty(); }));
    }

    QWebSocketServer server{QStringLiteral("relay"), QWebSocketServer::NonSecureMode};
    QList<QWebSocket *> peers;
    QStringList received;
};

TEST_F(LocalAgentWebSocketTest, OpensWithTheHeadersAndCarriesTextBothWaysAndBinaryIn)
{
    LocalAgentWebSocket socket(1024);
    open(socket);
    // The upgrade request as the server parsed it, so the headers and the query are checked after
    // their trip over the wire.
    const QNetworkRequest seen = peers.first()->request();
    EXPECT_EQ(seen.rawHeader("Authorization"), QByteArray("Bearer token-a"));
    EXPECT_EQ(seen.rawHeader("X-Quorell-Default-Wyrle"), QByteArray("1"));
    EXPECT_EQ(seen.url().query(), QStringLiteral("agent_id=mac-a-1"));

    peers.first()->sendTextMessage(QStringLiteral(R"({"type":"register_ack"})"));
    // These bytes are not valid UTF-8 and must come back unchanged as a QByteArray. std::get
    // throws when the message holds the other kind, so it checks the frame type as well.
    peers.first()->sendBinaryMessage(QByteArray("\xff\xfe"));
    EXPECT_EQ(std::get<QString>(runTask(socket.receive({}))), QStringLiteral(R"({"type":"register_ack"})"));
    EXPECT_EQ(std::get<QByteArray>(runTask(socket.receive({}))), QByteArray("\xff\xfe"));

    socket.sendText(QStringLiteral(R"({"type":"pong","payload":{}})"));
    ASSERT_TRUE(pumpUntil([this] { return !received.isEmpty(); }));
    EXPECT_EQ(received.first(), QStringLiteral(R"({"type":"pong","payload":{}})"));
}

TEST_F(LocalAgentWebSocketTest, AMessageOverTheLimitEndsTheSocket)
{
    LocalAgentWebSocket socket(1024);
    open(socket);
    peers.first()->sendTextMessage(QStringLiteral("small"));
    // 2048 characters of one byte each, twice the limit of 1024. The small message before it must
    // still be received; only then does the failure show, and the socket takes no more sends.
    peers.first()->sendTextMessage(QString(2048, u'x'));
    EXPECT_EQ(std::get<QString>(runTask(socket.receive({}))), QStringLiteral("small"));
    EXPECT_EQ(relayReceiveFailure(socket), LocalAgentRelayError::Code::messageTooLarge);
    EXPECT_THROW(socket.sendText(QStringLiteral("late")), LocalAgentRelayError);
}

TEST_F(LocalAgentWebSocketTest, TheServerClosingFailsTheWaitingReceive)
{
    LocalAgentWebSocket socket(1024);
    open(socket);
    peers.first()->close();
    EXPECT_EQ(relayReceiveFailure(socket), LocalAgentRelayError::Code::closed);
}

TEST_F(LocalAgentWebSocketTest, OurCloseGoesOutWithTheGoingAwayCode)
{
    LocalAgentWebSocket socket(1024);
    open(socket);
    QWebSocket *peer = peers.first();
    bool closed = false;
    // Connected before the close is sent, so the signal can't be missed; the peer's close code is
    // read once it has fired.
    QObject::connect(peer, &QWebSocket::disconnected, peer, [&closed] { closed = true; });
    socket.close(1001);
    ASSERT_TRUE(pumpUntil([&closed] { return closed; }));
    EXPECT_EQ(peer->closeCode(), QWebSocketProtocol::CloseCodeGoingAway);
    // After our own close a receive fails at once or soon, instead of waiting for messages that
    // can't come.
    EXPECT_THROW(runTask(socket.receive({})), LocalAgentRelayError);
}

TEST_F(LocalAgentWebSocketTest, NoServerFailsTheOpeningAsAConnectionError)
{
    // Read before the server closes, since a closed server no longer reports its port. Nothing
    // listens there afterwards, so the connection is refused.
    const quint16 port = server.serverPort();
    server.close();
    LocalAgentWebSocket socket(1024);
    QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(port)));
    EXPECT_THROW(runTask(socket.open(request, {})), net::TransportError);
}

TEST_F(LocalAgentWebSocketTest, ACancelledOpeningIsCutOffThoughTheServerNeverAnswers)
{
    // A bare TCP server: the connection is made, but nobody reads the upgrade request or answers
    // it, so without the cancellation the opening would be left waiting.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    LocalAgentWebSocket socket(1024);
    CancellationSource opening;
    QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(silent.serverPort())));
    bool cancelled = false;
    // The coroutine reaches its captures through this lambda object, so the lambda is kept in a
    // variable that outlives the running task rather than called as a temporary.
    auto open = [&]() -> QCoro::Task<void> {
        try {
            co_await socket.open(request, opening.token());
        } catch (const Cancelled &) {
            cancelled = true;
        }
    };
    auto running = open();
    // Cancelling only once the TCP connection is there makes sure that the wait for the handshake
    // is what gets cut off, not the connecting.
    ASSERT_TRUE(pumpUntil([&silent] { return silent.hasPendingConnections(); }));
    opening.cancel();
    ASSERT_TRUE(pumpUntil([&cancelled] { return cancelled; }));
    // A cancelled opening leaves the socket unconnected, so a send throws instead of being queued.
    EXPECT_THROW(socket.sendText(QStringLiteral("late")), LocalAgentRelayError);
}

} // namespace
} // namespace quorell::test
