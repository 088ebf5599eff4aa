// WebSocket sessions scripted by a test, against Qt's own client.
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/WebSocketSession.h"

#include "tests/support/Async.h"

#include <QtCore/QTimer>
#include <QtWebSockets/QWebSocket>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace quorell::fake {
namespace {

using namespace std::chrono_literals;
using test::pumpUntil;
using test::runTask;

// Connects a real QWebSocket to the backend, so that the server's framing is checked against an
// independent implementation. The client's signals fill texts and clientDisconnected, and these
// change only while pumpUntil() or runTask() lets events run. A test sets limits, handlers and
// client options first, then calls open(), and from there works with session on the server's side
// and client on the other.
class WebSocketSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.listen()) << backend.errorString().toStdString();
        route = &backend.onWebSocket("/ws");
        QObject::connect(&client, &QWebSocket::textMessageReceived,
            [this](const QString &text) { texts.append(text); });
        QObject::connect(&client, &QWebSocket::disconnected, [this] { clientDisconnected = true; });
    }

    QUrl url() const
    {
        // A copy whose scheme and path are replaced; host and port stay those the backend listens
        // on.
        QUrl address = backend.baseUrl();
        address.setScheme(QStringLiteral("ws"));
        address.setPath(QStringLiteral("/ws"));
        return address;
    }

    // Opens the client and waits until both ends are open.
    void open()
    {
        client.open(url());
        // A fatal failure here leaves only open(), so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to keep from going on with a null session.
        ASSERT_TRUE(
            pumpUntil([&] { return client.state() == QAbstractSocket::ConnectedState && route->lastSession(); }));
        session = route->lastSession();
    }

    FakeBackend backend;
    WebSocketRoute *route = nullptr;
    WebSocketSession *session = nullptr;
    QWebSocket client;
    QStringList texts;
    // Stays true once set. A test that connects again has to reset it, or its next wait takes the
    // old end for the new one.
    bool clientDisconnected = false;
};

TEST_F(WebSocketSessionTest, TextGoesBothWaysAndEachTextIsTakenOnceInOrder)
{
    route->onSession([](WebSocketSession &opened) { opened.sendText(QStringLiteral("welcome ✓")); });
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(pumpUntil([&] { return !texts.isEmpty(); }));
    EXPECT_EQ(texts, QStringList{QStringLiteral("welcome ✓")});

    // The signal reports binary messages as well, so it counts three where nextText() hands out
    // two.
    QList<WebSocketMessage> signalled;
    QObject::connect(session, &WebSocketSession::messageReceived,
        [&](const WebSocketMessage &message) { signalled.append(message); });
    client.sendTextMessage(QStringLiteral("one"));
    client.sendBinaryMessage("binary");
    client.sendTextMessage(QStringLiteral("two"));
    // Taking a text leaves it in messages(), and the binary message between the two texts is
    // passed over. The third call finds nothing left and ends after its 20 ms with nullopt.
    EXPECT_EQ(runTask(session->nextText()), QStringLiteral("one"));
    EXPECT_EQ(runTask(session->nextText()), QStringLiteral("two"));
    EXPECT_EQ(runTask(session->nextText(20ms)), std::nullopt);

    ASSERT_EQ(session->messages().size(), 3);
    EXPECT_FALSE(session->messages()[1].isText());
    EXPECT_EQ(session->messages()[1].data, "binary");
    EXPECT_EQ(signalled.size(), 3);
    EXPECT_EQ(session->request().header("Upgrade").toLower(), "websocket");
}

TEST_F(WebSocketSessionTest, FragmentedMessagesAreReassembledBothWays)
{
    ASSERT_NO_FATAL_FAILURE(open());
    int frames = 0;
    QObject::connect(&client, &QWebSocket::textFrameReceived, [&] { ++frames; });
    const QString text = QStringLiteral("a message in pieces: é€😀 and more");
    // Qt cuts the UTF-8 bytes without regard to characters. The 21 bytes before é fill five frames
    // and one byte of the sixth, which then takes é and only the first byte of €.
    client.setOutgoingFrameSize(4);
    client.sendTextMessage(text);
    EXPECT_EQ(runTask(session->nextText()), text);

    // Cut between characters: "a m", "ess", ..., "s: ", "é", "€", "😀", " an", ...
    session->sendText(text, 3);
    ASSERT_TRUE(pumpUntil([&] { return !texts.isEmpty(); }));
    EXPECT_EQ(texts.first(), text);
    // The 21 ASCII bytes make 7 frames of 3, then é, € and 😀 get one each, and the 9 bytes of "
    // and more" make 3 more: 13. The 😀 has 4 bytes and goes out whole, although that is more than
    // the size asked for.
    EXPECT_EQ(frames, 13);
}

TEST_F(WebSocketSessionTest, PingsAreAnsweredOnBothSides)
{
    ASSERT_NO_FATAL_FAILURE(open());
    QByteArray clientPong;
    QObject::connect(&client, &QWebSocket::pong, [&](quint64, const QByteArray &payload) { clientPong = payload; });
    client.ping("from the client");
    ASSERT_TRUE(pumpUntil([&] { return !clientPong.isEmpty(); }));
    EXPECT_EQ(clientPong, "from the client");
    EXPECT_EQ(session->pingsReceived(), 1);

    // QWebSocket answers a ping by itself with the same payload, so the client needs no handler
    // for this direction.
    session->sendPing("from the server");
    ASSERT_TRUE(pumpUntil([&] { return !session->pongs().isEmpty(); }));
    EXPECT_EQ(session->pongs(), QList<QByteArray>{"from the server"});
}

TEST_F(WebSocketSessionTest, AClientsCloseEndsTheSessionWithItsCode)
{
    ASSERT_NO_FATAL_FAILURE(open());
    bool sessionClosed = false;
    QObject::connect(session, &WebSocketSession::closed, [&] { sessionClosed = true; });
    EXPECT_EQ(backend.openConnections(), 1);
    client.close(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("leaving"));
    // The two ends learn of the close separately, so the test waits for both before it reads the
    // codes and the connection count.
    ASSERT_TRUE(pumpUntil([&] { return sessionClosed && clientDisconnected; }));
    EXPECT_EQ(session->clientCloseCode(), 1001);
    EXPECT_EQ(session->clientCloseReason(), QStringLiteral("leaving"));
    EXPECT_EQ(session->state(), WebSocketSession::State::closed);
    EXPECT_EQ(backend.openConnections(), 0);
}

TEST_F(WebSocketSessionTest, AServersCloseReachesTheClientWhoseAnswerEndsIt)
{
    Limits limits;
    limits.webSocketCloseTimeout = 60s; // the answer ends it, never the time
    backend.setLimits(limits);
    ASSERT_NO_FATAL_FAILURE(open());
    session->close(4000, QStringLiteral("bye"));
    ASSERT_TRUE(pumpUntil([&] { return clientDisconnected && backend.openConnections() == 0; }));
    // Qt echoes the code (and keeps it in an enum that cannot hold it).
    EXPECT_EQ(client.closeReason(), QStringLiteral("bye"));
    EXPECT_EQ(session->clientCloseCode(), 4000);
}

TEST_F(WebSocketSessionTest, ADropIsAnEndWithoutCloseFrame)
{
    ASSERT_NO_FATAL_FAILURE(open());
    session->sendText(QStringLiteral("last"));
    session->drop();
    ASSERT_TRUE(pumpUntil([&] { return clientDisconnected; }));
    EXPECT_EQ(texts, QStringList{QStringLiteral("last")});
    EXPECT_FALSE(session->clientCloseCode());
    EXPECT_EQ(session->state(), WebSocketSession::State::closed);
}

TEST_F(WebSocketSessionTest, AnOversizedFrameMeetsTheClientsLimit)
{
    // Set on the client, not through the backend's limits: here the client is the one to refuse,
    // and 1001 is one past what it takes.
    client.setMaxAllowedIncomingMessageSize(1000);
    client.setMaxAllowedIncomingFrameSize(1000);
    ASSERT_NO_FATAL_FAILURE(open());
    session->sendOversized(1001);
    ASSERT_TRUE(pumpUntil([&] { return clientDisconnected; }));
    EXPECT_TRUE(texts.isEmpty());
    // The code comes from the client's close frame, so it shows that the server read the refusal.
    EXPECT_EQ(session->clientCloseCode(), 1009);
}

TEST_F(WebSocketSessionTest, AClientsMessageOverTheLimitClosesWith1009)
{
    Limits limits;
    limits.maxWebSocketMessageBytes = 100;
    backend.setLimits(limits);
    ASSERT_NO_FATAL_FAILURE(open());
    // Exactly at the limit, which is still accepted; the text below is one byte longer. The
    // letters are ASCII, so characters and bytes are the same number.
    client.sendTextMessage(QString(100, QLatin1Char('a')));
    EXPECT_EQ(runTask(session->nextText()), QString(100, QLatin1Char('a')));
    client.sendTextMessage(QString(101, QLatin1Char('a')));
    ASSERT_TRUE(pumpUntil([&] { return clientDisconnected; }));
    EXPECT_EQ(client.closeCode(), 1009);
    EXPECT_EQ(session->messages().size(), 1);
}

TEST_F(WebSocketSessionTest, AWaitForTextEndsWhenTheSessionCloses)
{
    ASSERT_NO_FATAL_FAILURE(open());
    // Runs only once events are processed, which is inside runTask(), so the close meets a wait
    // that has already begun.
    QTimer::singleShot(0, &client, [this] { client.close(); });
    // A timeout would give nullopt too; the closed state checked next tells the two apart.
    EXPECT_EQ(runTask(session->nextText(4s)), std::nullopt);
    EXPECT_EQ(session->state(), WebSocketSession::State::closed);
}

TEST_F(WebSocketSessionTest, AHandlerThatThrowsClosesWith1011)
{
    route->onSession([](WebSocketSession &) { throw std::runtime_error("handler broke"); });
    // Not open(), which waits for both ends to be open at once; the throwing handler may end the
    // session before that is seen.
    client.open(url());
    ASSERT_TRUE(pumpUntil([&] { return clientDisconnected; }));
    EXPECT_EQ(client.closeCode(), 1011);
}

TEST_F(WebSocketSessionTest, RecordsStayWithinTheLimits)
{
    Limits limits;
    limits.recordedWebSocketMessages = 3;
    // Applies together with the count of 3. The texts m3, m4 and m5 are only 6 bytes, so for them
    // the count alone decides.
    limits.recordedWebSocketBytes = 12;
    limits.keptClosedWebSocketSessions = 1;
    backend.setLimits(limits);
    ASSERT_NO_FATAL_FAILURE(open());
    for (const char *text : {"m1", "m2", "m3", "m4", "m5"})
        client.sendTextMessage(QString::fromLatin1(text));
    ASSERT_TRUE(pumpUntil([&] { return !session->messages().isEmpty() && session->messages().last().data == "m5"; }));
    QList<QByteArray> kept;
    for (const WebSocketMessage &message : session->messages())
        kept.append(message.data);
    EXPECT_EQ(kept, (QList<QByteArray>{"m3", "m4", "m5"}));
    // What the record dropped is not taken either.
    EXPECT_EQ(runTask(session->nextText()), QStringLiteral("m3"));

    // These are 12 bytes. The count would let m4 and m5 stay beside it, but 2 + 2 + 12 is 16 and
    // over the byte limit, so the older ones go.
    client.sendTextMessage(QStringLiteral("a longer one"));
    ASSERT_TRUE(pumpUntil([&] { return session->messages().last().data == "a longer one"; }));
    EXPECT_EQ(session->messages().size(), 1) << "the newest stays even past the bytes";

    // Of the closed sessions, only the newest stays.
    for (int round = 0; round < 3; ++round) {
        client.close();
        ASSERT_TRUE(pumpUntil([&] { return clientDisconnected && backend.openConnections() == 0; }));
        clientDisconnected = false;
        // Points session at the new session. Older ones leave the route's record as further
        // sessions close, so a pointer kept from an earlier round must not be used.
        ASSERT_NO_FATAL_FAILURE(open());
    }
    client.close();
    ASSERT_TRUE(pumpUntil([&] { return backend.openConnections() == 0; }));
    test::pumpEvents();
    EXPECT_EQ(route->sessions().size(), 1);
    EXPECT_EQ(route->sessions().first(), route->lastSession());
}

} // namespace
} // namespace quorell::fake
