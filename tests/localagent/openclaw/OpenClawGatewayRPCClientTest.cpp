// The gateway client's core over a scripted transport: request ids and the
// matching of responses, rejections, numbered and queued events, frame
// limits in both directions, malformed frames, closing, and sessions that
// replace each other.

#include "localagent/openclaw/OpenClawGatewayRPCClient.h"

#include "tests/localagent/openclaw/OpenClawTestSupport.h"
#include "tests/localagent/openclaw/ScriptedGatewaySocket.h"
#include "tests/support/FakeSecretStore.h"

#include <gtest/gtest.h>

#include <QtCore/QString>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace quorell::openclawrpcclienttest {
namespace {

using test::jsonObject;
using test::openClawError;
using test::ScriptedGateway;
using test::ScriptedGatewaySocket;

const QUrl gatewayUrl(u"ws://127.0.0.1:18789/gateway"_s);

QJsonObject event(const QString &name, std::optional<qint64> seq = std::nullopt)
{
    QJsonObject frame{{u"type"_s, u"event"_s}, {u"event"_s, name}, {u"payload"_s, QJsonObject{{u"n"_s, name}}}};
    if (seq)
        frame.insert(u"seq"_s, *seq);
    return frame;
}

class OpenClawGatewayRPCClientTest : public ::testing::Test
{
protected:
    OpenClawGatewayRPCClientTest()
    {
        gateway.answer = [this](const QJsonObject &request) -> std::optional<QJsonObject> {
            if (!answerRequests)
                return std::nullopt;
            return ScriptedGateway::response(request, QJsonObject{{u"echo"_s, request.value(u"method"_s)}});
        };
    }

    OpenClawGatewayRPCClient::Dependencies dependencies()
    {
        return OpenClawGatewayRPCClient::Dependencies{.socketFactory = gateway.factory(),
            .deviceIdentityProvider = [] { return noIdentity(); },
            .deviceTokens = OpenClawGatewayDeviceTokenStore(secrets),
            .clientVersion = u"1.2.3"_s};
    }

    static QCoro::Task<std::optional<OpenClawGatewayDeviceIdentity>> noIdentity() { co_return std::nullopt; }

    void connect()
    {
        test::runTask(client->connect(gatewayUrl, u"secret-token"_s));
        ASSERT_TRUE(client->hello());
    }

    // The request's outcome once the client handled the answer the test gives.
    template <typename T>
    static bool finished(const test::OpenClawOutcome<T> &outcome)
    {
        return test::pumpUntil([&] { return outcome.done; });
    }

    test::FakeSecretStore secrets;
    ScriptedGateway gateway;
    bool answerRequests = true;
    std::unique_ptr<OpenClawGatewayRPCClient> client = std::make_unique<OpenClawGatewayRPCClient>(dependencies());
};

TEST_F(OpenClawGatewayRPCClientTest, RequestIdsNameTheSessionAndCountEveryRequest)
{
    ASSERT_NO_FATAL_FAILURE(connect());
    const OpenClawGatewayFrame reply = test::runTask(client->request(u"chat.send"_s, QJsonObject{{u"a"_s, 1}}));
    EXPECT_EQ(reply.value.value(u"payload"_s).toObject().value(u"echo"_s), u"chat.send"_s);
    test::runTask(client->request(u"agent.wait"_s, {}));
    ASSERT_NO_FATAL_FAILURE(connect());

    QStringList ids;
    for (const auto &socket : gateway.sockets()) {
        for (const QJsonObject &frame : socket->sentFrames())
            ids.append(frame.value(u"id"_s).toString());
    }
    EXPECT_EQ(ids, (QStringList{u"quorell-1-1"_s, u"quorell-1-2"_s, u"quorell-1-3"_s, u"quorell-2-4"_s}));
    const QJsonObject request = gateway.sockets().first()->sentFrames().at(1);
    EXPECT_EQ(request, jsonObject(R"({"type":"req","id":"quorell-1-2","method":"chat.send","params":{"a":1}})"));
}

TEST_F(OpenClawGatewayRPCClientTest, ResponsesFindTheirRequestsInAnyOrder)
{
    ASSERT_NO_FATAL_FAILURE(connect());
    answerRequests = false;
    test::OpenClawOutcome<OpenClawGatewayFrame> first;
    test::OpenClawOutcome<OpenClawGatewayFrame> second;
    auto running = test::collectOpenClaw(client->request(u"chat.send"_s, {}), first);
    auto alsoRunning = test::collectOpenClaw(client->request(u"agent.wait"_s, {}), second);
    const QList<QJsonObject> sent = gateway.last().sentFrames();
    gateway.last().push(ScriptedGateway::response(sent.at(2), QJsonObject{{u"which"_s, 2}}));
    gateway.last().push(ScriptedGateway::response(sent.at(1), QJsonObject{{u"which"_s, 1}}));
    ASSERT_TRUE(finished(first) && finished(second));
    EXPECT_EQ(first.value->value.value(u"payload"_s).toObject().value(u"which"_s), 1);
    EXPECT_EQ(second.value->value.value(u"payload"_s).toObject().value(u"which"_s), 2);
}

TEST_F(OpenClawGatewayRPCClientTest, ARejectionCarriesWhatItsErrorSays)
{
    const struct
    {
        const char *name;
        QJsonValue error;
        openclawerror::RequestRejected rejected;
    } cases[] = {
        {"no error", QJsonValue(QJsonValue::Undefined), {}},
        {"an error that is no object", u"UNAVAILABLE"_s, {}},
        {"every member",
            jsonObject(
                R"({"code":"UNAVAILABLE","retryable":true,"details":{"code":"AUTH_X","reason":"gateway-restarting"}})"),
            {u"UNAVAILABLE"_s, true, u"AUTH_X"_s, u"gateway-restarting"_s}},
        {"members of other types", jsonObject(R"({"code":7,"retryable":"yes","details":{"code":1,"reason":null}})"),
            {}},
        {"details that are no object", jsonObject(R"({"code":"C","details":"x"})"), {u"C"_s, false, {}, {}}},
    };
    ASSERT_NO_FATAL_FAILURE(connect());
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        gateway.answer = [&](const QJsonObject &request) -> std::optional<QJsonObject> {
            return ScriptedGateway::rejection(request, testCase.error);
        };
        EXPECT_EQ(test::openClawErrorOf(client->request(u"chat.send"_s, {})), openClawError(testCase.rejected));
        // A rejection leaves the session as it was.
        EXPECT_TRUE(client->hasSession());
    }
}

TEST_F(OpenClawGatewayRPCClientTest, AResponseToNoPendingRequestEndsTheSessionForEveryWaiter)
{
    ASSERT_NO_FATAL_FAILURE(connect());
    answerRequests = false;
    test::OpenClawOutcome<OpenClawGatewayFrame> request;
    test::OpenClawOutcome<OpenClawGatewayFrame> nextEvent;
    auto running = test::collectOpenClaw(client->request(u"chat.send"_s, {}), request);
    auto alsoRunning = test::collectOpenClaw(client->nextEvent(), nextEvent);
    gateway.last().push(jsonObject(R"({"type":"res","id":"quorell-1-99","ok":true})"));
    ASSERT_TRUE(finished(request) && finished(nextEvent));
    EXPECT_EQ(request.error, openClawError(openclawerror::InvalidFrame{}));
    EXPECT_EQ(nextEvent.error, openClawError(openclawerror::InvalidFrame{}));
    EXPECT_FALSE(client->hasSession());
    EXPECT_EQ(gateway.last().closeCount(), 1);
}

TEST_F(OpenClawGatewayRPCClientTest, MalformedFramesEndTheSession)
{
    const QByteArray invalidUtf8("{\"type\":\"event\",\"event\":\"\xff\"}");
    const struct
    {
        const char *name;
        OpenClawGatewayMessage message;
    } cases[] = {
        {"no JSON", u"{"_s},
        {"an array", u"[]"_s},
        {"no type", u"{\"event\":\"chat\"}"_s},
        {"a request", u"{\"type\":\"req\",\"id\":\"x\"}"_s},
        {"an event without a name", u"{\"type\":\"event\"}"_s},
        {"an event with an empty name", u"{\"type\":\"event\",\"event\":\"\"}"_s},
        {"a response without an id", u"{\"type\":\"res\",\"ok\":true}"_s},
        {"a response with an empty id", u"{\"type\":\"res\",\"id\":\"\",\"ok\":true}"_s},
        {"a response whose ok is no Boolean", u"{\"type\":\"res\",\"id\":\"quorell-1-1\",\"ok\":1}"_s},
        {"a seq in text", u"{\"type\":\"event\",\"event\":\"chat\",\"seq\":\"5\"}"_s},
        {"a negative seq", u"{\"type\":\"event\",\"event\":\"chat\",\"seq\":-1}"_s},
        {"a fractional seq", u"{\"type\":\"event\",\"event\":\"chat\",\"seq\":1.5}"_s},
        {"a null seq", u"{\"type\":\"event\",\"event\":\"chat\",\"seq\":null}"_s},
        {"binary data that is no UTF-8", invalidUtf8},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ASSERT_NO_FATAL_FAILURE(connect());
        test::OpenClawOutcome<OpenClawGatewayFrame> waiting;
        auto running = test::collectOpenClaw(client->nextEvent(), waiting);
        gateway.last().push(testCase.message);
        ASSERT_TRUE(finished(waiting));
        EXPECT_EQ(waiting.error, openClawError(openclawerror::InvalidFrame{}));
        EXPECT_FALSE(client->hasSession());
    }
}

TEST_F(OpenClawGatewayRPCClientTest, ABinaryMessageOfUtf8JsonIsAFrameLikeText)
{
    ASSERT_NO_FATAL_FAILURE(connect());
    gateway.last().push(OpenClawGatewayMessage(test::compactJson(event(u"chat"_s, 3))));
    EXPECT_EQ(test::runTask(client->nextEvent()).value, event(u"chat"_s, 3));
}

TEST_F(OpenClawGatewayRPCClientTest, NumberedEventsFollowEachOther)
{
    for (const qint64 wrong : {7, 9, 5}) {
        SCOPED_TRACE(wrong);
        ASSERT_NO_FATAL_FAILURE(connect());
        // The first number of a session may be any; an event without one
        // changes nothing.
        for (const QJsonObject &frame : {event(u"a"_s, 5), event(u"b"_s, 6), event(u"c"_s), event(u"d"_s, 7)})
            gateway.last().push(frame);
        for (const char *name : {"a", "b", "c", "d"})
            EXPECT_EQ(test::runTask(client->nextEvent()).value.value(u"event"_s), QString::fromLatin1(name));
        test::OpenClawOutcome<OpenClawGatewayFrame> waiting;
        auto running = test::collectOpenClaw(client->nextEvent(), waiting);
        gateway.last().push(event(u"e"_s, wrong));
        ASSERT_TRUE(finished(waiting));
        EXPECT_EQ(waiting.error, openClawError(openclawerror::SequenceGap{}));
        EXPECT_FALSE(client->hasSession());
    }
}

TEST_F(OpenClawGatewayRPCClientTest, TheChallengeIsNeitherNumberedNorQueued)
{
    ASSERT_NO_FATAL_FAILURE(connect());
    gateway.last().push(event(u"a"_s, 10));
    gateway.last().push(ScriptedGateway::challenge(u"again"_s, 1));
    gateway.last().push(event(u"b"_s, 11));
    EXPECT_EQ(test::runTask(client->nextEvent()).value, event(u"a"_s, 10));
    EXPECT_EQ(test::runTask(client->nextEvent()).value, event(u"b"_s, 11));
}

TEST_F(OpenClawGatewayRPCClientTest, WaitersTakeEventsInTheOrderTheyBeganToWait)
{
    ASSERT_NO_FATAL_FAILURE(connect());
    test::OpenClawOutcome<OpenClawGatewayFrame> first;
    test::OpenClawOutcome<OpenClawGatewayFrame> second;
    auto running = test::collectOpenClaw(client->nextEvent(), first);
    auto alsoRunning = test::collectOpenClaw(client->nextEvent(), second);
    gateway.last().push(event(u"one"_s, 1));
    gateway.last().push(event(u"two"_s, 2));
    ASSERT_TRUE(finished(first) && finished(second));
    EXPECT_EQ(first.value->value, event(u"one"_s, 1));
    EXPECT_EQ(second.value->value, event(u"two"_s, 2));
}

TEST_F(OpenClawGatewayRPCClientTest, TheQueueHolds128EventsAndTheNextOneEndsTheSession)
{
    ASSERT_NO_FATAL_FAILURE(connect());
    for (qint64 seq = 1; seq <= 129; ++seq)
        gateway.last().push(event(u"e"_s, seq));
    EXPECT_TRUE(test::pumpUntil([&] { return !client->hasSession(); }));
    // The queued events went with the session.
    EXPECT_EQ(test::openClawErrorOf(client->nextEvent()), openClawError(openclawerror::ConnectionClosed{}));
}

TEST_F(OpenClawGatewayRPCClientTest, AQueueOf128EventsIsWholeAndInOrder)
{
    ASSERT_NO_FATAL_FAILURE(connect());
    for (qint64 seq = 1; seq <= 128; ++seq)
        gateway.last().push(event(u"e"_s, seq));
    for (qint64 seq = 1; seq <= 128; ++seq)
        EXPECT_EQ(test::runTask(client->nextEvent()).value.value(u"seq"_s), seq);
    EXPECT_TRUE(client->hasSession());
}

TEST_F(OpenClawGatewayRPCClientTest, FramesAreMeasuredAgainstTheGatewaysLimitBothWays)
{
    gateway.helloPayload = ScriptedGateway::hello(1000);
    ASSERT_NO_FATAL_FAILURE(connect());
    EXPECT_EQ(client->inboundFrameLimit(), 1000);

    // {"type":"event","event":"big","pad":"..."} of exactly 1000 bytes.
    const auto eventOfSize = [](qsizetype bytes) {
        const QString head = u"{\"type\":\"event\",\"event\":\"big\",\"pad\":\""_s;
        return head + QString(bytes - head.size() - 2, u'x') + u"\"}"_s;
    };
    gateway.last().push(OpenClawGatewayMessage(eventOfSize(1000)));
    EXPECT_EQ(test::runTask(client->nextEvent()).value.value(u"event"_s), u"big"_s);
    gateway.last().push(OpenClawGatewayMessage(eventOfSize(1001)));
    EXPECT_EQ(test::openClawErrorOf(client->nextEvent()), openClawError(openclawerror::InvalidFrame{}));

    ASSERT_NO_FATAL_FAILURE(connect());
    EXPECT_EQ(test::openClawErrorOf(client->request(u"chat.send"_s, QJsonObject{{u"m"_s, QString(1000, u'x')}})),
        openClawError(openclawerror::InvalidFrame{}));
    EXPECT_FALSE(client->hasSession());
    EXPECT_EQ(gateway.last().sent().size(), 1);
}

TEST_F(OpenClawGatewayRPCClientTest, TheLimitOfTheHelloIsNeverAboveTheDefault)
{
    gateway.helloPayload = ScriptedGateway::hello(100000000);
    ASSERT_NO_FATAL_FAILURE(connect());
    EXPECT_EQ(client->inboundFrameLimit(), 26214400);
}

TEST_F(OpenClawGatewayRPCClientTest, BeforeTheHelloARequestMayBeAt65536Bytes)
{
    // A rejected connect leaves the session open without a hello.
    gateway.helloPayload.reset();
    EXPECT_TRUE(test::openClawErrorOf(client->connect(gatewayUrl, std::nullopt)));
    ASSERT_TRUE(client->hasSession());
    EXPECT_FALSE(client->hello());

    const QString head = u"{\"id\":\"quorell-1-2\",\"method\":\"m\",\"params\":{\"p\":\""_s;
    const QString tail = u"\"},\"type\":\"req\"}"_s;
    const QString fits(65536 - head.size() - tail.size(), u'x');
    answerRequests = false;
    test::OpenClawOutcome<OpenClawGatewayFrame> sent;
    auto running = test::collectOpenClaw(client->request(u"m"_s, QJsonObject{{u"p"_s, fits}}), sent);
    EXPECT_EQ(gateway.last().sent().last().toUtf8().size(), 65536);
    EXPECT_EQ(test::openClawErrorOf(client->request(u"m"_s, QJsonObject{{u"p"_s, fits + u'x'}})),
        openClawError(openclawerror::InvalidFrame{}));
    EXPECT_FALSE(client->hasSession());
    ASSERT_TRUE(finished(sent));
    EXPECT_EQ(sent.error, openClawError(openclawerror::InvalidFrame{}));
}

TEST_F(OpenClawGatewayRPCClientTest, AClosedClientHasNothingLeft)
{
    EXPECT_EQ(test::openClawErrorOf(client->request(u"m"_s, {})), openClawError(openclawerror::ConnectionClosed{}));
    EXPECT_EQ(test::openClawErrorOf(client->nextEvent()), openClawError(openclawerror::ConnectionClosed{}));
    client->close(openClawError(openclawerror::ConnectionClosed{}));

    ASSERT_NO_FATAL_FAILURE(connect());
    answerRequests = false;
    gateway.last().push(event(u"queued"_s, 1));
    test::pumpEvents();
    test::OpenClawOutcome<OpenClawGatewayFrame> request;
    auto running = test::collectOpenClaw(client->request(u"m"_s, {}), request);
    test::pumpEvents();
    client->close(openClawError(openclawerror::EventQueueOverflow{}));
    client->close(openClawError(openclawerror::ConnectionClosed{}));
    ASSERT_TRUE(finished(request));
    // Every waiter gets the error of the close that found it.
    EXPECT_EQ(request.error, openClawError(openclawerror::EventQueueOverflow{}));
    EXPECT_EQ(test::openClawErrorOf(client->nextEvent()), openClawError(openclawerror::ConnectionClosed{}));
    EXPECT_FALSE(client->hello());
    EXPECT_EQ(client->inboundFrameLimit(), 26214400);
    EXPECT_EQ(gateway.last().closeCount(), 1);
}

TEST_F(OpenClawGatewayRPCClientTest, TheTransportEndingClosesTheSession)
{
    ASSERT_NO_FATAL_FAILURE(connect());
    test::OpenClawOutcome<OpenClawGatewayFrame> waiting;
    auto running = test::collectOpenClaw(client->nextEvent(), waiting);
    gateway.last().end();
    ASSERT_TRUE(finished(waiting));
    EXPECT_EQ(waiting.error, openClawError(openclawerror::ConnectionClosed{}));
    EXPECT_FALSE(client->hasSession());
}

TEST_F(OpenClawGatewayRPCClientTest, AFailedSendClosesOnlyItsOwnSession)
{
    ASSERT_NO_FATAL_FAILURE(connect());
    gateway.last().failSends();
    EXPECT_EQ(test::openClawErrorOf(client->request(u"m"_s, {})), openClawError(openclawerror::ConnectionClosed{}));
    EXPECT_FALSE(client->hasSession());

    ASSERT_NO_FATAL_FAILURE(connect());
    ScriptedGatewaySocket &older = gateway.last();
    older.holdSends();
    test::OpenClawOutcome<OpenClawGatewayFrame> held;
    auto running = test::collectOpenClaw(client->request(u"m"_s, {}), held);
    ASSERT_NO_FATAL_FAILURE(connect());
    ASSERT_TRUE(finished(held));
    older.releaseSends(true);
    test::pumpEvents();
    EXPECT_TRUE(client->hasSession());
    EXPECT_EQ(test::runTask(client->request(u"chat.send"_s, {})).value.value(u"ok"_s), true);
}

TEST_F(OpenClawGatewayRPCClientTest, TheIdOfAnOlderSessionsRequestAnswersNothingInANewerOne)
{
    ASSERT_NO_FATAL_FAILURE(connect());
    answerRequests = false;
    test::OpenClawOutcome<OpenClawGatewayFrame> older;
    auto running = test::collectOpenClaw(client->request(u"m"_s, {}), older);
    const QJsonObject olderRequest = gateway.last().sentFrames().last();
    answerRequests = true;
    ASSERT_NO_FATAL_FAILURE(connect());
    ASSERT_TRUE(finished(older));
    EXPECT_EQ(older.error, openClawError(openclawerror::ConnectionClosed{}));

    answerRequests = false;
    test::OpenClawOutcome<OpenClawGatewayFrame> newer;
    auto alsoRunning = test::collectOpenClaw(client->request(u"m"_s, {}), newer);
    gateway.last().push(ScriptedGateway::response(olderRequest, {}));
    ASSERT_TRUE(finished(newer));
    EXPECT_EQ(newer.error, openClawError(openclawerror::InvalidFrame{}));
}

TEST_F(OpenClawGatewayRPCClientTest, DestroyingTheClientFailsItsWaiters)
{
    ASSERT_NO_FATAL_FAILURE(connect());
    answerRequests = false;
    test::OpenClawOutcome<OpenClawGatewayFrame> request;
    auto running = test::collectOpenClaw(client->request(u"m"_s, {}), request);
    client.reset();
    ASSERT_TRUE(finished(request));
    EXPECT_EQ(request.error, openClawError(openclawerror::ConnectionClosed{}));
    EXPECT_EQ(gateway.last().closeCount(), 1);
}

} // namespace
} // namespace quorell::openclawrpcclienttest

namespace quorell::openclawrpcclienttest {
namespace {

TEST(OpenClawGatewayRPCClientGatewayURL, SecureToAnyHostPlainOnlyToThisComputer)
{
    const struct
    {
        const char *text;
        bool accepted;
    } cases[] = {
        {"wss://10.0.0.5:8443/openclaw/ws", true},
        {"wss://gateway.example", true},
        {"ws://localhost:18789", true},
        {"WS://LOCALHOST:18789/gw", true},
        {"ws://127.0.0.1", true},
        {"ws://[::1]:18789", true},
        {"ws://10.0.0.5:18789", false},
        {"ws://127.0.0.2:18789", false},
        {"wss://user@gateway.example", false},
        {"wss://user:pass@gateway.example", false},
        {"wss://gateway.example/#part", false},
        {"wss://gateway.example/?token=x", false},
        {"wss://gateway.example/?", false},
        {"wss:///path", false},
        {"https://gateway.example", false},
        {"gateway.example", false},
        {"", false},
        {"wss://gate way.example", false},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.text);
        const std::optional<QUrl> url =
            OpenClawGatewayRPCClient::validatedGatewayURL(QString::fromLatin1(testCase.text));
        EXPECT_EQ(url.has_value(), testCase.accepted);
        if (url) {
            EXPECT_EQ(url->path(), QUrl(QString::fromLatin1(testCase.text)).path());
        }
    }
}

} // namespace
} // namespace quorell::openclawrpcclienttest
