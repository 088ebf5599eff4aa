// Routing of "llm.inference.stream" calls over recording runtimes: which
// route each shape of arguments reaches and with what, the routing's own
// argument errors, and the arguments of a call that came in an envelope.

#include "localagent/dispatch/LocalAgentRuntimeRouter.h"

#include "tests/localagent/RecordingRuntimeRoutes.h"
#include "tests/localagent/ToolResultRecorder.h"
#include "tests/support/Async.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::localagentruntimeroutertest {
namespace {

using test::jsonObject;
using test::compactJson;

const QJsonObject invalidArguments{{u"status"_s, u"error"_s}, {u"error"_s, u"Invalid arguments"_s}};

// A call of the chat-completions route.
struct StreamCall
{
    QString requestId{};
    QUrl baseUrl{};
    QJsonObject body{};
    QJsonObject arguments{};
};

// A call of the OpenClaw gateway route.
struct GatewayCall
{
    QString requestId{};
    QString mode{};
    QJsonObject arguments{};
};

class LocalAgentRuntimeRouterTest : public ::testing::Test
{
protected:
    bool route(const char *arguments)
    {
        return test::runTask(router.handleInferenceStream(u"req-1"_s, jsonObject(arguments)));
    }

    // The one runtime call, by route name.
    const test::RecordingRuntimeRoutes::Call &onlyCall(const QString &route)
    {
        EXPECT_EQ(runtimes.calls.size(), 1);
        if (runtimes.calls.isEmpty())
            runtimes.calls.append(test::RecordingRuntimeRoutes::Call{});
        EXPECT_EQ(runtimes.calls.first().route, route);
        return runtimes.calls.first();
    }

    test::RecordingRuntimeRoutes runtimes;
    test::ToolResultRecorder recorder;
    QList<QJsonObject> envelopesOpened;
    std::optional<QJsonObject> openedArguments;
    QList<GatewayCall> gatewayCalls;
    QList<StreamCall> streamCalls;
    bool routeResult = true;
    LocalAgentRuntimeRouter router{{
        .runtimes = runtimes,
        .openEnvelope = [this](QString, QJsonObject arguments,
                            CancellationToken) -> QCoro::Task<std::optional<QJsonObject>> {
            envelopesOpened.append(arguments);
            return answer(openedArguments);
        },
        .handleOpenClawGatewayOperation =
            [this](QString requestId, QString mode, QJsonObject arguments, CancellationToken) {
                gatewayCalls.append({requestId, mode, arguments});
                return answer(routeResult);
            },
        .streamChatCompletion =
            [this](QString requestId, QUrl baseUrl, QJsonObject body, QJsonObject arguments, CancellationToken) {
                streamCalls.append({requestId, baseUrl, body, arguments});
                return answer(routeResult);
            },
        .sendToolResult = recorder.resultSender(),
    }};

private:
    template <typename T>
    static QCoro::Task<T> answer(T value)
    {
        co_return value;
    }
};

TEST_F(LocalAgentRuntimeRouterTest, GatewayAndClaudeModesNeedNoBaseUrl)
{
    EXPECT_TRUE(route(R"({"mode":"openclaw.steer","gateway_url":"ws://localhost"})"));
    ASSERT_EQ(gatewayCalls.size(), 1);
    EXPECT_EQ(gatewayCalls.first().mode, u"openclaw.steer"_s);
    EXPECT_EQ(compactJson(gatewayCalls.first().arguments),
        R"({"gateway_url":"ws://localhost","mode":"openclaw.steer"})");

    runtimes.result = false;
    EXPECT_FALSE(route(R"({"mode":"claude_agent.folders"})"));
    EXPECT_EQ(onlyCall(u"claude"_s).mode, u"claude_agent.folders"_s);
    EXPECT_TRUE(recorder.messages().isEmpty());
}

TEST_F(LocalAgentRuntimeRouterTest, EveryLaterRouteNeedsABaseUrl)
{
    for (const char *arguments :
        {R"({"mode":"hermes.stop_run"})", R"({"mode":"hermes.stop_run","base_url":""})",
            R"({"mode":"hermes.stop_run","base_url":7})", R"({"mode":"provider.probe_models","base_url":"http://a b"})",
            R"({"payload":{}})", R"({"mode":"openclaw","payload":{}})"}) {
        test::ToolResultRecorder refusals;
        LocalAgentRuntimeRouter refusing{{.runtimes = runtimes,
            .openEnvelope = {},
            .handleOpenClawGatewayOperation = {},
            .streamChatCompletion = {},
            .sendToolResult = refusals.resultSender()}};
        EXPECT_FALSE(test::runTask(refusing.handleInferenceStream(u"req-1"_s, jsonObject(arguments)))) << arguments;
        EXPECT_EQ(refusals.results(), QList<QJsonObject>{invalidArguments}) << arguments;
    }
    EXPECT_TRUE(runtimes.calls.isEmpty());
}

TEST_F(LocalAgentRuntimeRouterTest, HermesCallsGetTheirKeyHeadersAndTrace)
{
    EXPECT_TRUE(route(R"({"mode":"hermes.resolve_approval","base_url":"http://127.0.0.1:8642","run_id":"run_1",
        "choice":"once","api_key":"","headers":{"X-A":"1"},"trace":{"t":1}})"));
    const auto &approval = onlyCall(u"resolveHermesApproval"_s);
    EXPECT_EQ(approval.requestId, u"req-1"_s);
    EXPECT_EQ(approval.baseUrl, u"http://127.0.0.1:8642"_s);
    EXPECT_EQ(approval.arguments.value(u"choice"_s).toString(), u"once"_s);
    // An empty key stays a key.
    EXPECT_EQ(approval.apiKey, std::optional<QString>(u""_s));
    EXPECT_EQ(approval.headers, (LocalAgentRuntimeRoutes::Headers{{u"X-A"_s, u"1"_s}}));
    EXPECT_EQ(compactJson(approval.trace), R"({"t":1})");
}

TEST_F(LocalAgentRuntimeRouterTest, MistypedOptionalKeysTakeTheirDefaults)
{
    EXPECT_TRUE(route(R"({"mode":"hermes.steer_run","base_url":"http://h.local","api_key":5,
        "headers":{"X-A":"1","X-B":2},"trace":{"t":1}})"));
    const auto &steer = onlyCall(u"steerHermesRun"_s);
    EXPECT_EQ(steer.apiKey, std::nullopt);
    EXPECT_TRUE(steer.headers.isEmpty());
    // Steering takes no trace.
    EXPECT_TRUE(steer.trace.isEmpty());

    runtimes.calls.clear();
    EXPECT_TRUE(route(R"({"mode":"hermes.get_run_state","base_url":"http://h.local","trace":"t","headers":[]})"));
    EXPECT_TRUE(onlyCall(u"getHermesRunState"_s).trace.isEmpty());
}

TEST_F(LocalAgentRuntimeRouterTest, EachHermesModeReachesItsOwnRoute)
{
    const QList<std::pair<const char *, QString>> routes{
        {"hermes.resolve_approval", u"resolveHermesApproval"_s},
        {"hermes.stop_run", u"stopHermesRun"_s},
        {"hermes.get_run_state", u"getHermesRunState"_s},
        {"hermes.steer_run", u"steerHermesRun"_s},
        {"hermes.get_session_rows", u"readHermesSessionRows"_s},
        {"hermes.get_session_result", u"readHermesSessionResult"_s},
        {"provider.probe_models", u"probeProviderModels"_s},
    };
    for (const auto &[mode, expected] : routes) {
        runtimes.calls.clear();
        QJsonObject arguments{{u"mode"_s, QString::fromLatin1(mode)}, {u"base_url"_s, u"https://h.example"_s}};
        EXPECT_TRUE(test::runTask(router.handleInferenceStream(u"req-1"_s, arguments))) << mode;
        EXPECT_EQ(onlyCall(expected).baseUrl, u"https://h.example"_s) << mode;
    }
    EXPECT_TRUE(recorder.messages().isEmpty());
}

TEST_F(LocalAgentRuntimeRouterTest, RunsAndStreamsNeedAPayload)
{
    EXPECT_FALSE(route(R"({"mode":"hermes.local_run","base_url":"http://localhost:8642"})"));
    EXPECT_FALSE(route(R"({"mode":"hermes.durable_run","base_url":"http://localhost:8642","payload":[]})"));
    EXPECT_FALSE(route(R"({"base_url":"http://localhost:11434"})"));
    EXPECT_EQ(recorder.results(), (QList<QJsonObject>{invalidArguments, invalidArguments, invalidArguments}));
    EXPECT_TRUE(runtimes.calls.isEmpty());
    EXPECT_TRUE(streamCalls.isEmpty());
}

TEST_F(LocalAgentRuntimeRouterTest, HermesRunsTakeThePayloadAsSentAndStreamsTheAliasedCopy)
{
    EXPECT_TRUE(
        route(R"({"mode":"hermes.durable_run","base_url":"http://localhost:8642","payload":{"model":"OPENCLAW-DEFAULT"},
        "api_key":"k","headers":{"X":"y"},"trace":{"t":2}})"));
    const auto &durable = onlyCall(u"startHermesDurableRun"_s);
    EXPECT_EQ(compactJson(durable.payload), R"({"model":"OPENCLAW-DEFAULT"})");
    EXPECT_EQ(durable.apiKey, std::optional<QString>(u"k"_s));
    EXPECT_EQ(compactJson(durable.trace), R"({"t":2})");

    runtimes.calls.clear();
    EXPECT_TRUE(route(R"({"mode":"hermes.local_run","base_url":"http://localhost:8642","turn_id":"t1",
        "payload":{"model":"openclaw-agent"}})"));
    const auto &local = onlyCall(u"startHermesLocalRun"_s);
    EXPECT_EQ(compactJson(local.payload), R"({"model":"openclaw-agent"})");
    EXPECT_EQ(local.arguments.value(u"turn_id"_s).toString(), u"t1"_s);

    EXPECT_TRUE(route(
        R"({"mode":"unknown.mode","base_url":"http://localhost:11434/","payload":{"model":"OPENCLAW-DEFAULT"},"api_key":"k"})"));
    ASSERT_EQ(streamCalls.size(), 1);
    EXPECT_EQ(streamCalls.first().baseUrl, QUrl(u"http://localhost:11434/"_s));
    EXPECT_EQ(compactJson(streamCalls.first().body), R"({"model":"openclaw"})");
    EXPECT_EQ(streamCalls.first().arguments.value(u"api_key"_s).toString(), u"k"_s);
}

TEST_F(LocalAgentRuntimeRouterTest, AModeThatIsNoTextIsNoMode)
{
    routeResult = false;
    EXPECT_FALSE(route(R"({"mode":7,"base_url":"http://localhost:11434","payload":{}})"));
    EXPECT_EQ(streamCalls.size(), 1);
}

TEST_F(LocalAgentRuntimeRouterTest, AnEnvelopedCallIsRoutedByWhatItOpensTo)
{
    openedArguments = jsonObject(R"({"mode":"claude_agent.run","prompt":"p"})");
    EXPECT_TRUE(route(R"({"openclaw_envelope":{"version":1}})"));
    ASSERT_EQ(envelopesOpened.size(), 1);
    EXPECT_EQ(compactJson(envelopesOpened.first()), R"({"openclaw_envelope":{"version":1}})");
    EXPECT_EQ(compactJson(onlyCall(u"claude"_s).arguments), R"({"mode":"claude_agent.run","prompt":"p"})");

    openedArguments = jsonObject(R"({"mode":"openclaw.abort","gateway_url":"ws://localhost"})");
    EXPECT_TRUE(route(R"({"openclaw_envelope":null})"));
    ASSERT_EQ(gatewayCalls.size(), 1);
    EXPECT_EQ(compactJson(gatewayCalls.first().arguments),
        R"({"gateway_url":"ws://localhost","mode":"openclaw.abort"})");
}

TEST_F(LocalAgentRuntimeRouterTest, PastTheGatewayAndClaudeAnEnvelopedCallIsReadOutside)
{
    // The opened arguments name a Hermes call, the call's own do not hold its base URL.
    openedArguments = jsonObject(R"({"mode":"hermes.stop_run","base_url":"http://localhost:8642"})");
    EXPECT_FALSE(route(R"({"openclaw_envelope":{}})"));
    EXPECT_EQ(recorder.results(), QList<QJsonObject>{invalidArguments});
    EXPECT_TRUE(runtimes.calls.isEmpty());

    EXPECT_TRUE(route(R"({"openclaw_envelope":{},"mode":"hermes.stop_run","base_url":"http://localhost:8642"})"));
    EXPECT_EQ(onlyCall(u"stopHermesRun"_s).arguments.value(u"openclaw_envelope"_s), QJsonValue(QJsonObject()));
}

TEST_F(LocalAgentRuntimeRouterTest, AnEnvelopeThatDoesNotOpenEndsTheCall)
{
    EXPECT_FALSE(
        route(R"({"openclaw_envelope":{},"mode":"claude_agent.folders","base_url":"http://localhost","payload":{}})"));
    EXPECT_EQ(envelopesOpened.size(), 1);
    // The opening answered the call; nothing else runs or answers.
    EXPECT_TRUE(runtimes.calls.isEmpty());
    EXPECT_TRUE(streamCalls.isEmpty());
    EXPECT_TRUE(recorder.messages().isEmpty());
}

} // namespace
} // namespace quorell::localagentruntimeroutertest
