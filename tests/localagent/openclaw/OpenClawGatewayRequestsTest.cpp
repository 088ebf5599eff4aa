// OpenClaw gateway operation requests over recording runtimes, with real
// gateway clients and, where an operation connects, an OpenClaw gateway on
// loopback: the argument checks, which credential a gateway gets, one
// client per request for as long as it runs, closed at its end and at its
// cancellation, and a newer request under the same id keeping its own. The
// last tests hand the operations on to the real gateway runtime.

#include "localagent/openclaw/OpenClawGatewayRequests.h"

#include "localagent/openclaw/OpenClawGatewayClients.h"
#include "localagent/openclaw/OpenClawGatewayDeviceIdentityStore.h"
#include "localagent/runtimes/OpenClawGatewayRuntime.h"
#include "tests/localagent/RecordingRuntimeRoutes.h"
#include "tests/localagent/ToolResultRecorder.h"
#include "tests/localagent/openclaw/FakeOpenClawGateway.h"
#include "tests/support/Async.h"
#include "tests/support/FakeInfoDictionary.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/TaskOutcome.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/WebSocketSession.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::openclawgatewayrequeststest {
namespace {

using test::compactJson;
using test::jsonObject;

const QJsonObject invalidArguments{{u"status"_s, u"error"_s}, {u"error"_s, u"Invalid OpenClaw gateway arguments"_s}};
const QJsonObject needsCredential{{u"status"_s, u"error"_s},
    {u"error"_s, u"Remote OpenClaw gateway requires a stored credential"_s}};

// An abort of session s-1 and run run-1 at the gateway.
QJsonObject abortArguments(const QString &gatewayUrl)
{
    QJsonObject arguments = jsonObject(
        R"({"request":{"method":"chat.abort","params":{"sessionKey":"s-1","runId":"run-1"}},"session_key":"s-1","run_id":"run-1"})");
    arguments.insert(u"gateway_url"_s, gatewayUrl);
    return arguments;
}

class OpenClawGatewayRequestsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.listen());
        gateway.setHello(test::FakeOpenClawGateway::hello({u"chat.abort"_s}, {u"chat"_s}, {u"operator.read"_s}));
    }

    OpenClawGatewayRequests::Dependencies dependencies(test::ToolResultRecorder &results)
    {
        return {
            .clients = clients,
            .runtimes = runtimes,
            .makeClient =
                [this] {
                    made.append(std::make_shared<OpenClawGatewayRPCClient>(clientDependencies));
                    return made.last();
                },
            .readGatewayConfig =
                [this] {
                    ++configReads;
                    return config;
                },
            .sendToolResult = results.resultSender(),
        };
    }

    QCoro::Task<bool> handle(QJsonObject arguments, CancellationToken token = {})
    {
        return requests.handleOpenClawGatewayOperation(u"req-1"_s, u"openclaw.abort"_s, std::move(arguments),
            std::move(token));
    }

    // The gateway on loopback, as the tool call names it.
    QString gatewayUrl() const { return gateway.url().toString(); }

    // The credential the one gateway operation ran with.
    std::optional<QString> credentialUsed() const
    {
        EXPECT_EQ(runtimes.calls.size(), 1);
        return runtimes.calls.isEmpty() ? std::nullopt : runtimes.calls.first().credential;
    }

    fake::FakeBackend backend;
    test::FakeOpenClawGateway gateway{backend};
    test::FakeSecretStore secrets;
    test::FakeInfoDictionary info;
    OpenClawGatewayDeviceIdentityStore identities{secrets};
    OpenClawGatewayRPCClient::Dependencies clientDependencies =
        OpenClawGatewayRPCClient::Dependencies::live(secrets, identities, info);
    test::RecordingRuntimeRoutes runtimes;
    OpenClawGatewayClients clients;
    QList<std::shared_ptr<OpenClawGatewayRPCClient>> made;
    test::ToolResultRecorder recorder;
    std::optional<OpenClawGatewayConfig> config;
    int configReads = 0;
    OpenClawGatewayRequests requests{dependencies(recorder)};
};

TEST_F(OpenClawGatewayRequestsTest, RunsACheckedOperationAndClosesItsClient)
{
    runtimes.connectsGatewayClients = true;
    ASSERT_TRUE(test::runTask(handle(abortArguments(gatewayUrl()))));
    ASSERT_EQ(runtimes.calls.size(), 1);
    const auto &call = runtimes.calls.first();
    EXPECT_EQ(call.requestId, u"req-1"_s);
    EXPECT_EQ(call.gatewayUrl, gateway.url());
    ASSERT_TRUE(call.operation);
    EXPECT_EQ(call.operation->method, u"chat.abort"_s);
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(call.client, made.first());
    // The operation connected; its end closed the connection.
    EXPECT_EQ(gateway.sessionCount(), 1);
    EXPECT_FALSE(made.first()->hasSession());
    ASSERT_TRUE(test::pumpUntil([this] { return gateway.session()->clientCloseCode().has_value(); }));
    EXPECT_EQ(gateway.session()->clientCloseCode(), std::optional<quint16>(1001));
    EXPECT_TRUE(clients.requestIds().isEmpty());
    // The runtime answers the call; nothing is sent here.
    EXPECT_TRUE(recorder.messages().isEmpty());

    runtimes.connectsGatewayClients = false;
    runtimes.result = false;
    EXPECT_FALSE(test::runTask(handle(abortArguments(gatewayUrl()))));
}

TEST_F(OpenClawGatewayRequestsTest, RefusesMissingOrUncheckedArgumentsWithoutAClient)
{
    QJsonObject noUrl = abortArguments({});
    noUrl.remove(u"gateway_url"_s);
    QJsonObject numericUrl = abortArguments({});
    numericUrl.insert(u"gateway_url"_s, 18789);
    QJsonObject noSession = abortArguments(u"ws://localhost"_s);
    noSession.remove(u"session_key"_s);
    QJsonObject numericRun = abortArguments(u"ws://localhost"_s);
    numericRun.insert(u"run_id"_s, 1);
    QJsonObject requestText = abortArguments(u"ws://localhost"_s);
    requestText.insert(u"request"_s, u"chat.abort"_s);
    QJsonObject otherRun = abortArguments(u"ws://localhost"_s);
    otherRun.insert(u"run_id"_s, u"run-2"_s);

    for (const QJsonObject &arguments :
        {noUrl, numericUrl, abortArguments(u"ws://192.168.1.10:18789"_s), abortArguments(u"http://127.0.0.1:18789"_s),
            abortArguments(u"wss://user:pw@gateway.example.com"_s), noSession, numericRun, requestText, otherRun}) {
        test::ToolResultRecorder refusals;
        OpenClawGatewayRequests refusing{dependencies(refusals)};
        EXPECT_FALSE(
            test::runTask(refusing.handleOpenClawGatewayOperation(u"req-1"_s, u"openclaw.abort"_s, arguments, {})));
        EXPECT_EQ(refusals.results(), QList<QJsonObject>{invalidArguments}) << compactJson(arguments).constData();
    }
    EXPECT_TRUE(made.isEmpty());
    EXPECT_TRUE(runtimes.calls.isEmpty());
}

TEST_F(OpenClawGatewayRequestsTest, AGivenKeyIsTheCredentialTrimmed)
{
    QJsonObject arguments = abortArguments(u"wss://gateway.example.com"_s);
    arguments.insert(u"api_key"_s, u"  gw-key \n"_s);
    ASSERT_TRUE(test::runTask(handle(arguments)));
    EXPECT_EQ(credentialUsed(), std::optional<QString>(u"gw-key"_s));
    EXPECT_EQ(configReads, 0);
}

TEST_F(OpenClawGatewayRequestsTest, ALoopbackGatewayTakesTheConfiguredTokenOnlyForItsPort)
{
    config = OpenClawGatewayConfig{.token = u"local-token"_s};
    ASSERT_TRUE(test::runTask(handle(abortArguments(u"ws://127.0.0.1:18789"_s))));
    EXPECT_EQ(credentialUsed(), std::optional<QString>(u"local-token"_s));

    // A configuration of another port gives no token; the loopback gateway still runs.
    runtimes.calls.clear();
    config = OpenClawGatewayConfig{.port = 18790, .token = u"local-token"_s};
    ASSERT_TRUE(test::runTask(handle(abortArguments(u"ws://127.0.0.1:18789"_s))));
    EXPECT_EQ(credentialUsed(), std::nullopt);

    runtimes.calls.clear();
    ASSERT_TRUE(test::runTask(handle(abortArguments(u"ws://localhost:18790"_s))));
    EXPECT_EQ(credentialUsed(), std::optional<QString>(u"local-token"_s));
}

TEST_F(OpenClawGatewayRequestsTest, ALoopbackGatewayWithoutAPortRunsWithoutReadingTheConfiguration)
{
    config = OpenClawGatewayConfig{.token = u"local-token"_s};
    ASSERT_TRUE(test::runTask(handle(abortArguments(u"ws://localhost"_s))));
    EXPECT_EQ(credentialUsed(), std::nullopt);
    EXPECT_EQ(configReads, 0);
}

TEST_F(OpenClawGatewayRequestsTest, ASecureGatewayWithoutAKeyIsRefused)
{
    config = OpenClawGatewayConfig{.token = u"local-token"_s};
    QJsonObject blankKey = abortArguments(u"wss://gateway.example.com"_s);
    blankKey.insert(u"api_key"_s, u"   "_s);
    for (const QJsonObject &arguments :
        {abortArguments(u"wss://gateway.example.com"_s), blankKey, abortArguments(u"wss://127.0.0.1:18789"_s)}) {
        test::ToolResultRecorder refusals;
        OpenClawGatewayRequests refusing{dependencies(refusals)};
        EXPECT_FALSE(
            test::runTask(refusing.handleOpenClawGatewayOperation(u"req-1"_s, u"openclaw.abort"_s, arguments, {})));
        EXPECT_EQ(refusals.results(), QList<QJsonObject>{needsCredential}) << compactJson(arguments).constData();
    }
    EXPECT_TRUE(runtimes.calls.isEmpty());
    EXPECT_EQ(made.size(), 3);
    EXPECT_TRUE(clients.requestIds().isEmpty());
}

TEST_F(OpenClawGatewayRequestsTest, AClientIsRegisteredWhileItsOperationRuns)
{
    runtimes.connectsGatewayClients = true;
    runtimes.holdsGatewayOperations = true;
    test::TaskOutcome<bool> outcome;
    auto running = test::collect(handle(abortArguments(gatewayUrl())), outcome);
    ASSERT_TRUE(test::pumpUntil([this] { return !made.isEmpty() && made.first()->hasSession(); }));
    EXPECT_EQ(clients.requestIds(), QStringList{u"req-1"_s});

    // A tool cancellation closes it through the registry, which ends the operation.
    clients.close(u"req-1"_s);
    ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.value, std::optional<bool>(false));
    EXPECT_TRUE(clients.requestIds().isEmpty());
    EXPECT_FALSE(made.first()->hasSession());
}

TEST_F(OpenClawGatewayRequestsTest, ACancellationClosesTheClientOfARunningOperation)
{
    runtimes.connectsGatewayClients = true;
    runtimes.holdsGatewayOperations = true;
    CancellationSource cancellation;
    test::TaskOutcome<bool> outcome;
    auto running = test::collect(handle(abortArguments(gatewayUrl()), cancellation.token()), outcome);
    ASSERT_TRUE(test::pumpUntil([this] { return !made.isEmpty() && made.first()->hasSession(); }));
    cancellation.cancel();
    ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.value, std::optional<bool>(false));
    EXPECT_FALSE(made.first()->hasSession());
    EXPECT_TRUE(clients.requestIds().isEmpty());
    EXPECT_TRUE(recorder.messages().isEmpty());
}

TEST_F(OpenClawGatewayRequestsTest, ACallCancelledBeforeItsClientDoesNothing)
{
    CancellationSource cancellation;
    cancellation.cancel();
    EXPECT_FALSE(test::runTask(handle(abortArguments(u"ws://127.0.0.1:1"_s), cancellation.token())));
    EXPECT_TRUE(made.isEmpty());
    EXPECT_TRUE(runtimes.calls.isEmpty());
    EXPECT_TRUE(recorder.messages().isEmpty());
}

TEST_F(OpenClawGatewayRequestsTest, TheFirstCallsEndLeavesANewerCallsClientRegistered)
{
    runtimes.connectsGatewayClients = true;
    runtimes.holdsGatewayOperations = true;
    test::TaskOutcome<bool> first;
    test::TaskOutcome<bool> second;
    auto firstRunning = test::collect(handle(abortArguments(gatewayUrl())), first);
    auto secondRunning = test::collect(handle(abortArguments(gatewayUrl())), second);
    ASSERT_TRUE(test::pumpUntil([this] { return made.size() == 2 && made.at(1)->hasSession(); }));
    EXPECT_EQ(clients.client(u"req-1"_s), made.at(1));

    OpenClawGatewayClients::closeClient(*made.first());
    ASSERT_TRUE(test::pumpUntil([&] { return first.done; }));
    EXPECT_EQ(clients.client(u"req-1"_s), made.at(1));
    EXPECT_TRUE(made.at(1)->hasSession());

    clients.close(u"req-1"_s);
    ASSERT_TRUE(test::pumpUntil([&] { return second.done; }));
    EXPECT_TRUE(clients.requestIds().isEmpty());
}

TEST_F(OpenClawGatewayRequestsTest, ALoopbackGatewayTakesTheConfiguredTokenWhenTheCallGivesNoUsableKey)
{
    struct Case
    {
        const char *gatewayUrl;
        // The "api_key" member as JSON; none leaves it out.
        std::optional<QJsonValue> apiKey;
        OpenClawGatewayConfig config;
        std::optional<QString> credential;
    };
    const OpenClawGatewayConfig on9000{.port = 9000, .token = u"local-token"_s};
    const OpenClawGatewayConfig withoutPort{.token = u"local-token"_s};
    const QList<Case> cases{
        {"ws://127.0.0.1:9000", std::nullopt, on9000, u"local-token"_s},
        {"ws://127.0.0.1:18789", std::nullopt, on9000, std::nullopt},
        {"ws://LOCALHOST:18789", std::nullopt, withoutPort, u"local-token"_s},
        {"ws://localhost:18790", std::nullopt, withoutPort, std::nullopt},
        // A blank or non-text key counts as none.
        {"ws://[::1]:9000", QJsonValue(u" \n "_s), on9000, u"local-token"_s},
        {"ws://127.0.0.1:9000", QJsonValue(7), on9000, u"local-token"_s},
        {"ws://127.0.0.1:9000", QJsonValue(u" key "_s), on9000, u"key"_s},
        {"ws://127.0.0.1:9000", std::nullopt, OpenClawGatewayConfig{.port = 9000}, std::nullopt},
    };
    for (const Case &c : cases) {
        runtimes.calls.clear();
        config = c.config;
        QJsonObject arguments = abortArguments(QString::fromLatin1(c.gatewayUrl));
        if (c.apiKey)
            arguments.insert(u"api_key"_s, *c.apiKey);
        ASSERT_TRUE(test::runTask(handle(arguments))) << c.gatewayUrl;
        EXPECT_EQ(credentialUsed(), c.credential) << compactJson(arguments).constData();
    }
    EXPECT_TRUE(recorder.messages().isEmpty());
}

// The recording runtimes hand the operations on to the real runtime, which
// answers through the same recorder.
class OpenClawGatewayRequestsWithRuntimeTest : public OpenClawGatewayRequestsTest
{
protected:
    void SetUp() override
    {
        OpenClawGatewayRequestsTest::SetUp();
        gateway.setHello(test::FakeOpenClawGateway::hello(
            {u"chat.send"_s, u"sessions.messages.subscribe"_s, u"chat.abort"_s}, {u"chat"_s}, {u"operator.read"_s}));
        gateway.setAnswer([](const QJsonObject &request) -> std::optional<QJsonObject> {
            return QJsonObject{{u"type"_s, u"res"_s}, {u"id"_s, request.value(u"id"_s)}, {u"ok"_s, true},
                {u"payload"_s, QJsonObject{{u"status"_s, u"ok"_s}}}};
        });
        runtimes.gatewayOperation = [this](QString requestId, QUrl gatewayUrl, std::optional<QString> credential,
                                        ValidatedOpenClawGatewayOperation operation,
                                        std::shared_ptr<OpenClawGatewayRPCClient> client, CancellationToken token) {
            return runtime.performOpenClawGatewayOperation(std::move(requestId), std::move(gatewayUrl),
                std::move(credential), std::move(operation), std::move(client), std::move(token));
        };
    }

    OpenClawGatewayRuntime runtime{
        {.sendToolResult = recorder.resultSender(), .sendToolResultChunk = recorder.chunkSender()}};
};

TEST_F(OpenClawGatewayRequestsWithRuntimeTest, TheConfiguredTokenReachesTheGatewaysHandshake)
{
    config = OpenClawGatewayConfig{.port = gateway.url().port(), .token = u"local-token"_s};
    QJsonObject arguments = abortArguments(gatewayUrl());
    arguments.insert(u"api_key"_s, u"   "_s);
    ASSERT_TRUE(test::runTask(handle(arguments)));

    ASSERT_EQ(gateway.connects().size(), 1);
    EXPECT_EQ(gateway.connects().first().params.value(u"auth"_s).toObject().value(u"token"_s), u"local-token"_s);
    const QJsonObject success{{u"status"_s, u"success"_s}};
    EXPECT_EQ(recorder.results(), QList<QJsonObject>{success});
}

TEST_F(OpenClawGatewayRequestsWithRuntimeTest, CancellingARunThatWaitsOnTheGatewayClosesItsConnectionAndAnswersNothing)
{
    QJsonObject arguments = jsonObject(
        R"({"request":{"method":"chat.send","params":{"sessionKey":"s-1","idempotencyKey":"run-1","message":"hi"}},"session_key":"s-1","run_id":"run-1"})");
    arguments.insert(u"gateway_url"_s, gatewayUrl());
    CancellationSource cancellation;
    test::TaskOutcome<bool> outcome;
    auto running = test::collect(
        requests.handleOpenClawGatewayOperation(u"req-1"_s, u"openclaw.agent_run"_s, arguments, cancellation.token()),
        outcome);
    // Both replies streamed: the run now waits for its events.
    ASSERT_TRUE(test::pumpUntil([this] { return recorder.chunks().size() == 2; }));
    EXPECT_EQ(clients.requestIds(), QStringList{u"req-1"_s});

    cancellation.cancel();
    ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.value, std::optional<bool>(false));
    EXPECT_TRUE(recorder.results().isEmpty());
    EXPECT_TRUE(clients.requestIds().isEmpty());
    ASSERT_TRUE(test::pumpUntil([this] { return gateway.session()->clientCloseCode().has_value(); }));
    EXPECT_EQ(gateway.session()->clientCloseCode(), std::optional<quint16>(1001));
}

} // namespace
} // namespace quorell::openclawgatewayrequeststest
