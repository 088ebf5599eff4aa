// OpenClaw gateway operation requests over recording runtimes: the argument
// checks, which credential a gateway gets, one client per request for as
// long as it runs, closed at its end and at its cancellation, and a newer
// request under the same id keeping its own client.

#include "localagent/openclaw/OpenClawGatewayRequests.h"

#include "localagent/openclaw/OpenClawGatewayClients.h"
#include "tests/localagent/RecordingRuntimeRoutes.h"
#include "tests/localagent/ToolResultRecorder.h"
#include "tests/support/Async.h"
#include "tests/support/TaskOutcome.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::openclawgatewayrequeststest {
namespace {

using test::jsonObject;
using test::jsonText;

const QJsonObject invalidArguments{{u"status"_s, u"error"_s}, {u"error"_s, u"Invalid OpenClaw gateway arguments"_s}};
const QJsonObject needsCredential{
    {u"status"_s, u"error"_s}, {u"error"_s, u"Remote OpenClaw gateway requires a stored credential"_s}};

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
    QCoro::Task<bool> handle(QJsonObject arguments, CancellationToken token = {}, QString requestId = u"req-1"_s)
    {
        return requests.handleOpenClawGatewayOperation(std::move(requestId), u"openclaw.abort"_s,
            std::move(arguments), std::move(token));
    }

    // The credential the one gateway operation ran with.
    std::optional<QString> credentialUsed() const
    {
        EXPECT_EQ(runtimes.calls.size(), 1);
        return runtimes.calls.isEmpty() ? std::nullopt : runtimes.calls.first().credential;
    }

    test::RecordingRuntimeRoutes runtimes;
    OpenClawGatewayClients clients;
    test::ToolResultRecorder recorder;
    std::optional<OpenClawGatewayConfig> config;
    int configReads = 0;
    OpenClawGatewayRequests requests{{
        .clients = clients,
        .runtimes = runtimes,
        .readGatewayConfig =
            [this] {
                ++configReads;
                return config;
            },
        .sendToolResult = recorder.resultSender(),
    }};
};

TEST_F(OpenClawGatewayRequestsTest, RunsACheckedOperationAndClosesItsClient)
{
    ASSERT_TRUE(test::runTask(handle(abortArguments(u"ws://127.0.0.1:18789"_s))));
    ASSERT_EQ(runtimes.calls.size(), 1);
    const auto &call = runtimes.calls.first();
    EXPECT_EQ(call.requestId, u"req-1"_s);
    EXPECT_EQ(call.gatewayUrl, QUrl(u"ws://127.0.0.1:18789"_s));
    ASSERT_TRUE(call.operation);
    EXPECT_EQ(call.operation->method, u"chat.abort"_s);
    ASSERT_EQ(runtimes.clients.size(), 1);
    EXPECT_EQ(call.client, runtimes.clients.first());
    EXPECT_EQ(runtimes.clients.first()->closes, 1);
    EXPECT_TRUE(clients.requestIds().isEmpty());
    // The runtime answers the call; nothing is sent here.
    EXPECT_TRUE(recorder.messages().isEmpty());

    runtimes.result = false;
    EXPECT_FALSE(test::runTask(handle(abortArguments(u"ws://127.0.0.1:18789"_s))));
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

    for (const QJsonObject &arguments : {noUrl, numericUrl, abortArguments(u"ws://192.168.1.10:18789"_s),
             abortArguments(u"http://127.0.0.1:18789"_s), noSession, numericRun, requestText, otherRun}) {
        test::ToolResultRecorder refusals;
        OpenClawGatewayRequests refusing{{.clients = clients, .runtimes = runtimes,
            .readGatewayConfig = [] { return std::optional<OpenClawGatewayConfig>(); },
            .sendToolResult = refusals.resultSender()}};
        EXPECT_FALSE(test::runTask(
            refusing.handleOpenClawGatewayOperation(u"req-1"_s, u"openclaw.abort"_s, arguments, {})));
        EXPECT_EQ(refusals.results(), QList<QJsonObject>{invalidArguments}) << jsonText(arguments);
    }
    EXPECT_TRUE(runtimes.clients.isEmpty());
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

TEST_F(OpenClawGatewayRequestsTest, ASecureGatewayWithoutAKeyIsRefusedAndItsClientClosed)
{
    config = OpenClawGatewayConfig{.token = u"local-token"_s};
    QJsonObject blankKey = abortArguments(u"wss://gateway.example.com"_s);
    blankKey.insert(u"api_key"_s, u"   "_s);
    for (const QJsonObject &arguments :
        {abortArguments(u"wss://gateway.example.com"_s), blankKey, abortArguments(u"wss://127.0.0.1:18789"_s)}) {
        test::ToolResultRecorder refusals;
        OpenClawGatewayRequests refusing{{.clients = clients, .runtimes = runtimes,
            .readGatewayConfig = [this] { return config; }, .sendToolResult = refusals.resultSender()}};
        EXPECT_FALSE(test::runTask(
            refusing.handleOpenClawGatewayOperation(u"req-1"_s, u"openclaw.abort"_s, arguments, {})));
        EXPECT_EQ(refusals.results(), QList<QJsonObject>{needsCredential}) << jsonText(arguments);
    }
    EXPECT_TRUE(runtimes.calls.isEmpty());
    ASSERT_EQ(runtimes.clients.size(), 3);
    for (const auto &client : runtimes.clients)
        EXPECT_EQ(client->closes, 1);
    EXPECT_TRUE(clients.requestIds().isEmpty());
}

TEST_F(OpenClawGatewayRequestsTest, AClientIsRegisteredWhileItsOperationRuns)
{
    runtimes.holdsGatewayOperations = true;
    test::TaskOutcome<bool> outcome;
    auto running = test::collect(handle(abortArguments(u"ws://127.0.0.1:1"_s)), outcome);
    ASSERT_EQ(runtimes.clients.size(), 1);
    EXPECT_EQ(clients.requestIds(), QStringList{u"req-1"_s});

    // A tool cancellation closes it through the registry, which ends the operation.
    test::runTask(clients.close(u"req-1"_s));
    ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.value, std::optional<bool>(false));
    EXPECT_TRUE(clients.requestIds().isEmpty());
    EXPECT_GE(runtimes.clients.first()->closes, 1);
}

TEST_F(OpenClawGatewayRequestsTest, ACancellationClosesTheClientOfARunningOperation)
{
    runtimes.holdsGatewayOperations = true;
    CancellationSource cancellation;
    test::TaskOutcome<bool> outcome;
    auto running = test::collect(handle(abortArguments(u"ws://127.0.0.1:1"_s), cancellation.token()), outcome);
    ASSERT_FALSE(outcome.done);
    cancellation.cancel();
    ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.value, std::optional<bool>(false));
    EXPECT_TRUE(clients.requestIds().isEmpty());
    EXPECT_TRUE(recorder.messages().isEmpty());
}

TEST_F(OpenClawGatewayRequestsTest, ACallCancelledBeforeItsClientDoesNothing)
{
    CancellationSource cancellation;
    cancellation.cancel();
    EXPECT_FALSE(test::runTask(handle(abortArguments(u"ws://127.0.0.1:1"_s), cancellation.token())));
    EXPECT_TRUE(runtimes.clients.isEmpty());
    EXPECT_TRUE(runtimes.calls.isEmpty());
    EXPECT_TRUE(recorder.messages().isEmpty());
}

TEST_F(OpenClawGatewayRequestsTest, TheFirstCallsEndLeavesANewerCallsClientRegistered)
{
    runtimes.holdsGatewayOperations = true;
    test::TaskOutcome<bool> first;
    test::TaskOutcome<bool> second;
    auto firstRunning = test::collect(handle(abortArguments(u"ws://127.0.0.1:1"_s)), first);
    auto secondRunning = test::collect(handle(abortArguments(u"ws://127.0.0.1:1"_s)), second);
    ASSERT_EQ(runtimes.clients.size(), 2);
    EXPECT_EQ(clients.client(u"req-1"_s), runtimes.clients.at(1));

    test::runTask(runtimes.clients.first()->close());
    ASSERT_TRUE(test::pumpUntil([&] { return first.done; }));
    EXPECT_EQ(clients.client(u"req-1"_s), runtimes.clients.at(1));
    EXPECT_EQ(runtimes.clients.at(1)->closes, 0);

    test::runTask(clients.close(u"req-1"_s));
    ASSERT_TRUE(test::pumpUntil([&] { return second.done; }));
    EXPECT_TRUE(clients.requestIds().isEmpty());
}

} // namespace
} // namespace quorell::openclawgatewayrequeststest
