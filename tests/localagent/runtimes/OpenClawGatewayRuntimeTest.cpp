// The OpenClaw gateway runtime with real gateway clients against an OpenClaw
// gateway on loopback: what each operation asks of the gateway and in which
// order, what of the answers reaches the backend, how an agent run is
// followed to its end under the session key the gateway names, the result
// texts of its failures, and a cancelled run answering nothing.

#include "localagent/runtimes/OpenClawGatewayRuntime.h"

#include "localagent/openclaw/OpenClawGatewayClients.h"
#include "localagent/openclaw/OpenClawGatewayDeviceIdentityStore.h"
#include "localagent/openclaw/OpenClawGatewayRPCClient.h"
#include "platform/net/TransportError.h"
#include "tests/localagent/ToolResultRecorder.h"
#include "tests/localagent/openclaw/FakeOpenClawGateway.h"
#include "tests/support/Async.h"
#include "tests/support/FakeInfoDictionary.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/TaskOutcome.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/WebSocketSession.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtNetwork/QTcpServer>

#include <stdexcept>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::openclawgatewayruntimetest {
namespace {

using test::compactJson;
using test::jsonObject;
using Kind = test::SentToolMessage::Kind;

// Operations run through a real gateway client against a scripted gateway on loopback, and both
// sides are checked: the requests that arrived there and the messages the runtime handed to the
// recorder. The hello and the scripted answers have to be set before the operation that needs them
// starts. Short operations are run to their end in one call, while agent runs are left in flight
// so that the test can send events, close the socket or cancel. The last tests call the failure
// and parameter functions directly, without a gateway.
const QJsonObject successResult{{u"status"_s, u"success"_s}};

// An error result carries the nonterminal flag in both states, whereas the success result has no
// such key.
QJsonObject failureResult(const QString &message, bool nonterminal)
{
    return QJsonObject{{u"status"_s, u"error"_s}, {u"error"_s, message}, {u"nonterminal"_s, nonterminal}};
}

// The three failure texts the tests expect. A rejection is final, while a lost observation or
// transport is nonterminal: the run may still be going on at the gateway.
const QJsonObject requestRejected = failureResult(u"OpenClaw gateway request rejected"_s, false);
const QJsonObject observationUnavailable = failureResult(u"OpenClaw gateway observation unavailable"_s, true);
const QJsonObject transportUnavailable = failureResult(u"OpenClaw gateway transport unavailable"_s, true);

// The checked operation of session s-1 and run run-1.
ValidatedOpenClawGatewayOperation checkedOperation(const char *mode, const char *request)
{
    // The operation comes from the real validation, with the same session and run ids that the
    // request texts use, so the tests can't run an operation that validation refuses.
    const std::optional<ValidatedOpenClawGatewayOperation> operation =
        validatedOpenClawGatewayOperation(QString::fromLatin1(mode), jsonObject(request), u"s-1"_s, u"run-1"_s);
    EXPECT_TRUE(operation) << mode << " " << request;
    // EXPECT does not stop the function, so a refused request yields a default operation here
    // instead of reading an empty optional.
    return operation.value_or(ValidatedOpenClawGatewayOperation());
}

// Both keys repeat the ids given to checkedOperation: s-1 as the session and run-1 as the run.
const char *const agentRunRequest =
    R"({"method":"chat.send","params":{"sessionKey":"s-1","idempotencyKey":"run-1","message":"hi"}})";

// The id is copied from the request, so the response can be matched to the call that waits for it.
QJsonObject gatewayReply(const QJsonObject &request, const QJsonObject &payload)
{
    return QJsonObject{{u"type"_s, u"res"_s}, {u"id"_s, request.value(u"id"_s)}, {u"ok"_s, true},
        {u"payload"_s, payload}};
}

QJsonObject gatewayRejection(const QJsonObject &request, const QJsonObject &error)
{
    return QJsonObject{{u"type"_s, u"res"_s}, {u"id"_s, request.value(u"id"_s)}, {u"ok"_s, false}, {u"error"_s, error}};
}

// An event carries no request id. What ties it to a run is the session key and the run id in its
// payload.
QJsonObject chatEvent(const char *payload)
{
    return QJsonObject{{u"type"_s, u"event"_s}, {u"event"_s, u"chat"_s}, {u"payload"_s, jsonObject(payload)}};
}

QJsonObject frameChunk(const char *content)
{
    return QJsonObject{{u"openclaw_gateway_frame"_s, jsonObject(content)}};
}

class OpenClawGatewayRuntimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.listen());
        // The default grant has neither the approvals scope nor the approval event, so an agent
        // run under it subscribes without approvals. Tests that need another grant advertise again
        // before they connect.
        advertise({u"chat.send"_s, u"chat.abort"_s, u"chat.history"_s, u"agent.wait"_s, u"approval.resolve"_s,
                      u"sessions.messages.subscribe"_s},
            {u"chat"_s}, {u"operator.read"_s});
        // The maps are read when a request arrives, so a test may fill them after SetUp. A method
        // found in both is rejected, and one found in neither gets an ok reply with an empty
        // payload, because QHash::value returns a default object.
        gateway.setAnswer([this](const QJsonObject &request) -> std::optional<QJsonObject> {
            const QString method = request.value(u"method"_s).toString();
            if (rejections.contains(method))
                return gatewayRejection(request, rejections.value(method));
            return gatewayReply(request, replies.value(method));
        });
    }

    void advertise(const QStringList &methods, const QStringList &events, const QStringList &scopes)
    {
        gateway.setHello(test::FakeOpenClawGateway::hello(methods, events, scopes));
    }

    QCoro::Task<bool> perform(ValidatedOpenClawGatewayOperation operation, CancellationToken token = {},
        std::optional<QUrl> gatewayUrl = std::nullopt)
    {
        // A new client for each call, so each operation makes its own connection and handshake. It
        // is kept in the fixture so that a test can close it while the run is waiting.
        client = std::make_shared<OpenClawGatewayRPCClient>(clientDependencies);
        return runtime.performOpenClawGatewayOperation(u"req-7"_s, gatewayUrl.value_or(gateway.url()), u"gw-key"_s,
            std::move(operation), client, std::move(token));
    }

    // The requests after the handshake, in arrival order.
    QList<QJsonObject> sentRequests() const
    {
        // The connect request is left out, so an empty list means that nothing went out beyond the
        // handshake, not that no connection was made.
        QList<QJsonObject> sent;
        for (const QJsonObject &frame : gateway.requests())
            if (frame.value(u"type"_s) == u"req"_s && frame.value(u"method"_s) != u"connect"_s)
                sent.append(frame);
        return sent;
    }
    QStringList sentMethods() const
    {
        QStringList methods;
        for (const QJsonObject &request : sentRequests())
            methods.append(request.value(u"method"_s).toString());
        return methods;
    }

    // Chunks and results are read through separate lists elsewhere. This one keeps them in a
    // single sequence, which is what shows that the result came last.
    QList<Kind> sentKinds() const
    {
        QList<Kind> kinds;
        for (const test::SentToolMessage &message : recorder.messages())
            kinds.append(message.kind);
        return kinds;
    }

    // The members build on each other in this order: the gateway on the backend, the identities on
    // the secrets, the client dependencies on all three fakes before them, and the runtime on the
    // recorder's senders.
    fake::FakeBackend backend;
    test::FakeOpenClawGateway gateway{backend};
    test::FakeSecretStore secrets;
    test::FakeInfoDictionary info;
    OpenClawGatewayDeviceIdentityStore identities{secrets};
    OpenClawGatewayRPCClient::Dependencies clientDependencies =
        OpenClawGatewayRPCClient::Dependencies::live(secrets, identities, info);
    // The gateway's answer by method: a payload, or the error of a rejection.
    QHash<QString, QJsonObject> replies;
    QHash<QString, QJsonObject> rejections;
    test::ToolResultRecorder recorder;
    OpenClawGatewayRuntime runtime{
        {.sendToolResult = recorder.resultSender(), .sendToolResultChunk = recorder.chunkSender()}};
    std::shared_ptr<OpenClawGatewayRPCClient> client;
};

TEST_F(OpenClawGatewayRuntimeTest, APreflightStreamsTheAuthorityItWasGrantedAndSendsNoRequest)
{
    // The methods are advertised with chat.send first, but the expected chunk lists chat.history
    // first: the authority is reported in sorted order. Its approval authority is false, as the
    // read scope alone was granted.
    advertise({u"chat.send"_s, u"chat.history"_s}, {u"chat"_s}, {u"operator.read"_s});
    ASSERT_TRUE(test::runTask(
        perform(checkedOperation("openclaw.preflight", R"({"method":"openclaw.preflight","params":{}})"))));

    EXPECT_EQ(recorder.chunks(),
        QList<QJsonObject>{frameChunk(
            R"({"methods":["chat.history","chat.send"],"events":["chat"],"scopes":["operator.read"],"approval_authority":false})")});
    EXPECT_EQ(recorder.results(), QList<QJsonObject>{successResult});
    EXPECT_EQ(sentKinds(), (QList<Kind>{Kind::chunk, Kind::result}));
    EXPECT_TRUE(sentMethods().isEmpty());
    // A preflight still connects, once, and presents the gateway key as its auth token.
    ASSERT_EQ(gateway.connects().size(), 1);
    EXPECT_EQ(gateway.connects().first().params.value(u"auth"_s).toObject().value(u"token"_s), u"gw-key"_s);
    for (const test::SentToolMessage &message : recorder.messages())
        EXPECT_EQ(message.requestId, u"req-7"_s);
}

struct SingleRequestCase
{
    const char *mode;
    const char *request;
    const char *replyPayload;
    // The chunk the reply becomes; none when nothing of it concerns the run.
    const char *chunk;
};

class OpenClawGatewayRuntimeSingleRequests : public OpenClawGatewayRuntimeTest,
                                             public ::testing::WithParamInterface<SingleRequestCase>
{};

TEST_P(OpenClawGatewayRuntimeSingleRequests, SendTheParamsAsTheyCameAndStreamWhatTheReplyHoldsForTheRun)
{
    const SingleRequestCase &c = GetParam();
    // The approvals scope is added for the approval.resolve case, which would otherwise be refused
    // before its request.
    advertise(
        {u"chat.send"_s, u"chat.abort"_s, u"agent.wait"_s, u"sessions.messages.subscribe"_s, u"approval.resolve"_s},
        {u"chat"_s}, {u"operator.read"_s, u"operator.approvals"_s});
    const ValidatedOpenClawGatewayOperation operation = checkedOperation(c.mode, c.request);
    // The reply is stored under the operation's own method, where the gateway's answer callback
    // looks it up.
    replies.insert(operation.method, jsonObject(c.replyPayload));

    ASSERT_TRUE(test::runTask(perform(operation)));

    const QList<QJsonObject> sent = sentRequests();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().value(u"method"_s), operation.method);
    EXPECT_EQ(sent.first().value(u"params"_s).toObject(), operation.params);
    // Without an expected chunk nothing may be streamed, yet the operation still ends with the
    // success result.
    EXPECT_EQ(recorder.chunks(), c.chunk ? QList<QJsonObject>{frameChunk(c.chunk)} : QList<QJsonObject>());
    EXPECT_EQ(recorder.results(), QList<QJsonObject>{successResult});
    EXPECT_EQ(recorder.messages().last().kind, Kind::result);
}

// The chunks show what is kept of a reply. The unknown field "secret" is dropped, and the time
// endedAt 17 shrinks to ended true. The abort reply names run-2 while the operation is about
// run-1, so nothing of it is streamed.
INSTANTIATE_TEST_SUITE_P(OpenClawGatewayRuntime, OpenClawGatewayRuntimeSingleRequests,
    ::testing::Values(
        SingleRequestCase{"openclaw.steer",
            R"({"method":"chat.send","params":{"sessionKey":"s-1","idempotencyKey":"run-1","message":"go","queueMode":"steer"}})",
            R"({"runId":"run-1","status":"queued","secret":"kept at the gateway"})",
            R"({"type":"res","ok":true,"payload":{"runId":"run-1","status":"queued"}})"},
        SingleRequestCase{"openclaw.run_state", R"({"method":"agent.wait","params":{"runId":"run-1","timeoutMs":0}})",
            R"({"runId":"run-1","status":"ok","endedAt":17})",
            R"({"type":"res","ok":true,"payload":{"runId":"run-1","status":"ok","ended":true}})"},
        // A run state read by subscribing keeps the params' own key; the
        // canonical key only changes what later frames must match.
        SingleRequestCase{"openclaw.run_state",
            R"({"method":"sessions.messages.subscribe","params":{"key":"s-1","includeApprovals":true,"subscriptionId":"sub"}})",
            R"({"key":"canonical-1"})", R"({"type":"res","ok":true,"payload":{"runId":"run-1"}})"},
        SingleRequestCase{"openclaw.approval.resolve",
            R"({"method":"approval.resolve","params":{"id":"ap-1","kind":"plugin","decision":"deny"}})",
            R"({"status":"resolved"})", R"({"type":"res","ok":true,"payload":{"runId":"run-1","status":"resolved"}})"},
        SingleRequestCase{"openclaw.abort", R"({"method":"chat.abort","params":{"sessionKey":"s-1","runId":"run-1"}})",
            R"({"runId":"run-2","status":"aborted"})", nullptr}));

TEST_F(OpenClawGatewayRuntimeTest, SteeringHistoryStreamsRowsCutToTheRequestedLength)
{
    // Three rows go in and two come out, as m-3 belongs to run-2, which was not asked for. The
    // user row keeps its ids but loses its content. With maxChars 4, "hello there" becomes "hell"
    // and is marked as truncated.
    replies.insert(u"chat.history"_s, jsonObject(R"({"messages":[
        {"role":"user","content":"steer it","__openclaw":{"id":"m-1","idempotencyKey":"run-1"}},
        {"role":"assistant","content":"hello there","__openclaw":{"id":"m-2","runId":"run-1"}},
        {"role":"assistant","content":"another run","__openclaw":{"id":"m-3","runId":"run-2"}}]})"));
    ASSERT_TRUE(test::runTask(perform(checkedOperation("openclaw.steering_history",
        R"({"method":"chat.history","params":{"sessionKey":"s-1","inputRunIds":["run-1"],"limit":10,"maxChars":4}})"))));

    EXPECT_EQ(sentMethods(), QStringList{u"chat.history"_s});
    const QList<QJsonObject> chunks = recorder.chunks();
    ASSERT_EQ(chunks.size(), 1);
    const QJsonObject frame = chunks.first().value(u"openclaw_gateway_frame"_s).toObject();
    EXPECT_EQ(frame.value(u"payload"_s).toObject().value(u"rows"_s).toArray(),
        jsonObject(R"({"rows":[{"role":"user","id":"m-1","idempotencyKey":"run-1"},
            {"role":"assistant","runId":"run-1","id":"m-2","content":"hell","contentTruncated":true}]})")
            .value(u"rows"_s)
            .toArray());
    EXPECT_EQ(recorder.results(), QList<QJsonObject>{successResult});
}

TEST_F(OpenClawGatewayRuntimeTest, AnAgentRunIsFollowedUnderTheGatewaysSessionKeyUntilItsTerminalEvent)
{
    // The gateway answers with another key than the requested s-1. From here on the run has to use
    // this key towards the gateway and s-1 towards the backend.
    replies.insert(u"sessions.messages.subscribe"_s, jsonObject(R"({"key":"agent:main:s-1"})"));
    replies.insert(u"chat.send"_s, jsonObject(R"({"runId":"run-1","status":"started"})"));
    test::TaskOutcome<bool> outcome;
    // The run is started but not awaited to its end, since it finishes only after the events sent
    // further down.
    auto running = test::collect(perform(checkedOperation("openclaw.agent_run", agentRunRequest)), outcome);
    ASSERT_TRUE(test::pumpUntil([this] { return sentMethods().contains(u"chat.send"_s); }));

    // Not approvals: this connection was not granted them.
    const QList<QJsonObject> sent = sentRequests();
    // Subscribing comes first. If the message were sent before it, events of the new run could be
    // missed.
    ASSERT_EQ(sentMethods(), (QStringList{u"sessions.messages.subscribe"_s, u"chat.send"_s}));
    // The subscription id is made from the tool request id, so req-7 becomes quorell:req-7.
    EXPECT_EQ(sent.at(0).value(u"params"_s).toObject(),
        jsonObject(R"({"subscriptionId":"quorell:req-7","key":"s-1"})"));
    // The gateway's key replaces the session key, and the other params go out as they came.
    EXPECT_EQ(sent.at(1).value(u"params"_s).toObject(),
        jsonObject(R"({"sessionKey":"agent:main:s-1","idempotencyKey":"run-1","message":"hi"})"));

    // None of these ends the run: another run, the key as requested rather
    // than the gateway's, an event of another name, and a state that goes on.
    gateway.send(chatEvent(R"({"sessionKey":"agent:main:s-1","runId":"run-2","state":"final","text":"x"})"));
    gateway.send(chatEvent(R"({"sessionKey":"s-1","runId":"run-1","state":"final","text":"x"})"));
    gateway.send(QJsonObject{{u"type"_s, u"event"_s}, {u"event"_s, u"agent"_s},
        {u"payload"_s, jsonObject(R"({"sessionKey":"agent:main:s-1","runId":"run-1","state":"final"})")}});
    // A delta is passed on as a chunk but leaves the run open. The final event after it is the one
    // that ends the run.
    gateway.send(chatEvent(R"({"sessionKey":"agent:main:s-1","runId":"run-1","state":"delta","deltaText":"Hel"})"));
    gateway.send(chatEvent(R"({"sessionKey":"agent:main:s-1","runId":"run-1","state":"final","text":"Hello"})"));
    ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.value, std::optional<bool>(true));

    // The frames go out in order under the requested key, the result last.
    EXPECT_EQ(recorder.chunks(),
        (QList<QJsonObject>{frameChunk(R"({"type":"res","ok":true,"payload":{"runId":"run-1"}})"),
            frameChunk(R"({"type":"res","ok":true,"payload":{"runId":"run-1","status":"started"}})"),
            frameChunk(
                R"({"type":"event","event":"chat","payload":{"sessionKey":"s-1","runId":"run-1","state":"delta","deltaText":"Hel"}})"),
            frameChunk(
                R"({"type":"event","event":"chat","payload":{"sessionKey":"s-1","runId":"run-1","state":"final","finalText":"Hello"}})")}));
    // Five events were sent but four chunks went out: the two replies, then the delta and the
    // final event. The three events that don't belong to the run are not forwarded.
    EXPECT_EQ(sentKinds(), (QList<Kind>{Kind::chunk, Kind::chunk, Kind::chunk, Kind::chunk, Kind::result}));
    EXPECT_EQ(recorder.results(), QList<QJsonObject>{successResult});
}

TEST_F(OpenClawGatewayRuntimeTest, AnAgentRunKeepsTheRequestedKeyWhenTheGatewayNamesABlankOne)
{
    // A key of nothing but white space is not taken over, so the run goes on under s-1.
    replies.insert(u"sessions.messages.subscribe"_s, jsonObject(R"({"key":" \n "})"));
    test::TaskOutcome<bool> outcome;
    auto running = test::collect(perform(checkedOperation("openclaw.agent_run", agentRunRequest)), outcome);
    ASSERT_TRUE(test::pumpUntil([this] { return sentMethods().contains(u"chat.send"_s); }));
    // With no new key to put in, the chat.send params equal those of the checked operation.
    EXPECT_EQ(sentRequests().at(1).value(u"params"_s).toObject(),
        checkedOperation("openclaw.agent_run", agentRunRequest).params);

    // An aborted state is terminal too. The operation still returns true, because it reports that
    // the run was followed to its end, not that the run succeeded.
    gateway.send(chatEvent(R"({"sessionKey":"s-1","runId":"run-1","state":"aborted"})"));
    ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.value, std::optional<bool>(true));
    EXPECT_EQ(recorder.chunks().last(),
        frameChunk(
            R"({"type":"event","event":"chat","payload":{"sessionKey":"s-1","runId":"run-1","state":"aborted"}})"));
}

struct ApprovalAuthorityCase
{
    QStringList events;
    // The subscription the run sends; none when the run fails first.
    const char *subscribeParams;
};

class OpenClawGatewayRuntimeApprovals : public OpenClawGatewayRuntimeTest,
                                        public ::testing::WithParamInterface<ApprovalAuthorityCase>
{};

TEST_P(OpenClawGatewayRuntimeApprovals, AConnectionThatMayResolveApprovalsSubscribesToThem)
{
    const ApprovalAuthorityCase &c = GetParam();
    // The approvals scope is the same in both cases, so the advertised events alone decide whether
    // the run can start.
    advertise({u"chat.send"_s, u"sessions.messages.subscribe"_s}, c.events,
        {u"operator.read"_s, u"operator.approvals"_s});
    test::TaskOutcome<bool> outcome;
    auto running = test::collect(perform(checkedOperation("openclaw.agent_run", agentRunRequest)), outcome);
    // Without the approval event the run ends by itself, so waiting for chat.send would never
    // succeed. It has to fail before the subscription, with a single message, the rejection.
    if (!c.subscribeParams) {
        ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));
        EXPECT_EQ(outcome.value, std::optional<bool>(false));
        EXPECT_TRUE(sentMethods().isEmpty());
        EXPECT_EQ(recorder.messages().size(), 1);
        EXPECT_EQ(recorder.results(), QList<QJsonObject>{requestRejected});
        return;
    }
    ASSERT_TRUE(test::pumpUntil([this] { return sentMethods().contains(u"chat.send"_s); }));
    EXPECT_EQ(sentRequests().first().value(u"params"_s).toObject(), jsonObject(c.subscribeParams));
    // The subscribe reply had an empty payload, so the requested key still applies and this event
    // matches. A run that ends in an error state also counts as followed to its end.
    gateway.send(chatEvent(R"({"sessionKey":"s-1","runId":"run-1","state":"error","errorKind":"model"})"));
    ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.value, std::optional<bool>(true));
}

// With both scope and event granted, the subscription asks for approvals by includeApprovals. The
// default grant's subscription leaves that key out.
INSTANTIATE_TEST_SUITE_P(OpenClawGatewayRuntime, OpenClawGatewayRuntimeApprovals,
    ::testing::Values(ApprovalAuthorityCase{{u"chat"_s, u"session.approval"_s},
                          R"({"subscriptionId":"quorell:req-7","key":"s-1","includeApprovals":true})"},
        // Granted the scope but not the event: the run cannot follow its approvals.
        ApprovalAuthorityCase{{u"chat"_s}, nullptr}));

TEST_F(OpenClawGatewayRuntimeTest, WhatTheGatewayDidNotGrantFailsBeforeAnyRequest)
{
    struct Case
    {
        QStringList methods;
        QStringList events;
        QStringList scopes;
        const char *mode;
        const char *request;
    };
    // Each case lacks one thing: the chat.abort method, the approvals scope, the chat event, and
    // the subscribe method that an agent run needs besides chat.send.
    const QList<Case> cases{
        {{u"chat.send"_s}, {u"chat"_s}, {u"operator.read"_s}, "openclaw.abort",
            R"({"method":"chat.abort","params":{"sessionKey":"s-1","runId":"run-1"}})"},
        {{u"approval.resolve"_s}, {u"chat"_s}, {u"operator.read"_s}, "openclaw.approval.resolve",
            R"({"method":"approval.resolve","params":{"id":"ap-1","kind":"exec","decision":"allow-once"}})"},
        {{u"chat.send"_s, u"sessions.messages.subscribe"_s}, {}, {u"operator.read"_s}, "openclaw.agent_run",
            agentRunRequest},
        {{u"chat.send"_s}, {u"chat"_s}, {u"operator.read"_s}, "openclaw.agent_run", agentRunRequest},
    };
    for (const Case &c : cases) {
        // A recorder and a runtime per case, so the count of one message below belongs to this
        // case alone.
        test::ToolResultRecorder failures;
        OpenClawGatewayRuntime refusing{
            {.sendToolResult = failures.resultSender(), .sendToolResultChunk = failures.chunkSender()}};
        advertise(c.methods, c.events, c.scopes);
        // The gateway is shared by the cases and its request list grows, so the check compares
        // with the count before the call instead of with zero.
        const int requestsBefore = int(sentRequests().size());
        // The hello is read at the handshake, so the newly advertised grant takes effect only on a
        // new connection.
        auto ownClient = std::make_shared<OpenClawGatewayRPCClient>(clientDependencies);
        EXPECT_FALSE(test::runTask(refusing.performOpenClawGatewayOperation(u"req-7"_s, gateway.url(), std::nullopt,
            checkedOperation(c.mode, c.request), ownClient)));
        EXPECT_EQ(failures.messages().size(), 1) << c.mode;
        EXPECT_EQ(failures.results(), QList<QJsonObject>{requestRejected}) << c.mode;
        EXPECT_EQ(sentRequests().size(), requestsBefore) << c.mode;
    }
}

TEST_F(OpenClawGatewayRuntimeTest, ARejectedRequestIsReportedByWhetherTheGatewayIsRestarting)
{
    struct Case
    {
        const char *error;
        QJsonObject result;
    };
    // Three things must hold together for the nonterminal result: the code UNAVAILABLE, retryable
    // true, and a reason that is either gateway-restarting or startup-sidecars. The last four
    // cases break one of them at a time and get the final rejection.
    const QList<Case> cases{
        {R"({"code":"UNAVAILABLE","retryable":true,"details":{"reason":"gateway-restarting"}})",
            observationUnavailable},
        {R"({"code":"UNAVAILABLE","retryable":true,"details":{"reason":"startup-sidecars"}})", observationUnavailable},
        {R"({"code":"UNAVAILABLE","retryable":false,"details":{"reason":"gateway-restarting"}})", requestRejected},
        {R"({"code":"UNAVAILABLE","retryable":true})", requestRejected},
        {R"({"code":"UNAVAILABLE","retryable":true,"details":{"reason":"maintenance"}})", requestRejected},
        {R"({"code":"INVALID_REQUEST","retryable":true,"details":{"reason":"gateway-restarting"}})", requestRejected},
    };
    for (const Case &c : cases) {
        test::ToolResultRecorder failures;
        OpenClawGatewayRuntime rejected{
            {.sendToolResult = failures.resultSender(), .sendToolResultChunk = failures.chunkSender()}};
        // Inserting under the same method replaces the error of the case before, so each call
        // meets its own rejection.
        rejections.insert(u"chat.abort"_s, jsonObject(c.error));
        auto ownClient = std::make_shared<OpenClawGatewayRPCClient>(clientDependencies);
        EXPECT_FALSE(test::runTask(rejected.performOpenClawGatewayOperation(u"req-7"_s, gateway.url(), std::nullopt,
            checkedOperation("openclaw.abort",
                R"({"method":"chat.abort","params":{"sessionKey":"s-1","runId":"run-1"}})"),
            ownClient)));
        EXPECT_EQ(failures.messages().size(), 1) << c.error;
        EXPECT_EQ(failures.results(), QList<QJsonObject>{c.result}) << c.error;
    }
}

TEST_F(OpenClawGatewayRuntimeTest, AConnectionLostDuringARunLeavesItsObservationUnavailable)
{
    test::TaskOutcome<bool> outcome;
    auto running = test::collect(perform(checkedOperation("openclaw.agent_run", agentRunRequest)), outcome);
    // The message must have reached the gateway before the socket closes. An earlier close would
    // test a failed start, not a run whose outcome is unknown.
    ASSERT_TRUE(test::pumpUntil([this] { return sentMethods().contains(u"chat.send"_s); }));
    gateway.session()->close();
    ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.value, std::optional<bool>(false));
    // The nonterminal text is right here: the gateway had already accepted the message, so the run
    // can go on without this connection.
    EXPECT_EQ(recorder.results(), QList<QJsonObject>{observationUnavailable});
    EXPECT_EQ(recorder.messages().last().kind, Kind::result);
}

TEST_F(OpenClawGatewayRuntimeTest, AGatewayThatCannotBeReachedIsAConnectionClosedBeforeTheHello)
{
    // A loopback port that was just given up: nothing listens on it.
    QTcpServer probe;
    // With no port given, QTcpServer takes a free one chosen by the system. Closing the probe
    // gives it up again before the client connects.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    QUrl closed = gateway.url();
    closed.setPort(probe.serverPort());
    probe.close();

    EXPECT_FALSE(test::runTask(
        perform(checkedOperation("openclaw.preflight", R"({"method":"openclaw.preflight","params":{}})"), {}, closed)));
    // The client's socket failed while it waited for the challenge.
    EXPECT_EQ(recorder.messages().size(), 1);
    // A refused connection gets the text of a closed one, not the transport text, because the
    // failure reaches the runtime as the client's own connection error.
    EXPECT_EQ(recorder.results(), QList<QJsonObject>{observationUnavailable});
}

TEST_F(OpenClawGatewayRuntimeTest, ARunCancelledWhileItWaitsOnTheGatewayAnswersNothingMore)
{
    CancellationSource cancellation;
    test::TaskOutcome<bool> outcome;
    auto running =
        test::collect(perform(checkedOperation("openclaw.agent_run", agentRunRequest), cancellation.token()), outcome);
    // Two chunks mean that the replies to the subscription and to chat.send have been passed on,
    // so what the run waits for now is an event.
    ASSERT_TRUE(test::pumpUntil([this] { return recorder.chunks().size() == 2; }));

    // What the relay does at a tool cancellation: the token fires and the
    // call's client is closed, failing the event wait.
    cancellation.cancel();
    // The close has to follow the cancel. If the wait failed while the token was still unset, the
    // run would report an unavailable observation, as it does for a lost connection.
    OpenClawGatewayClients::closeClient(*client);
    // A terminal event that comes too late must not bring the run back: the chunk count stays at
    // two and no result is sent.
    gateway.send(chatEvent(R"({"sessionKey":"s-1","runId":"run-1","state":"final","text":"late"})"));
    ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.value, std::optional<bool>(false));
    EXPECT_EQ(recorder.chunks().size(), 2);
    EXPECT_TRUE(recorder.results().isEmpty());
}

TEST(OpenClawGatewayRuntimeFailures, EachFailureHasItsTextAndWhetherTheRunMayGoOn)
{
    using namespace openclawerror;
    // make_exception_ptr wraps the error without a throw and catch in the test, giving the
    // function the form in which a caught failure would reach it.
    const auto failureOf = [](OpenClawGatewayRPCError error) {
        return openClawGatewayFailureResult(std::make_exception_ptr(std::move(error)));
    };
    // These three end the observation, not the run, so they share one nonterminal text.
    for (const Case &observation : {Case(ConnectionClosed{}), Case(SequenceGap{}), Case(EventQueueOverflow{})})
        EXPECT_EQ(failureOf(OpenClawGatewayRPCError(observation)), observationUnavailable);
    // The other errors share the final rejection, including an invalid endpoint and a missing
    // device identity, where no request was ever turned down by the gateway.
    for (const Case &rejection : {Case(InvalidEndpoint{}), Case(InvalidFrame{}), Case(UnsupportedProtocol{}),
             Case(UnsupportedMethod{}), Case(UnsupportedEvent{}), Case(InsufficientScope{}),
             Case(DeviceIdentityUnavailable{}), Case(RequestRejected{})})
        EXPECT_EQ(failureOf(OpenClawGatewayRPCError(rejection)), requestRejected);
    EXPECT_EQ(openClawGatewayFailureResult(
                  std::make_exception_ptr(net::TransportError(net::TransportError::Code::networkConnectionLost))),
        transportUnavailable);
    // An exception of an unrelated type falls back to the transport text too, so an unknown
    // failure stays nonterminal.
    EXPECT_EQ(openClawGatewayFailureResult(std::make_exception_ptr(std::runtime_error("disk"))), transportUnavailable);
}

TEST(OpenClawGatewayRuntimeParams, TheGatewaysKeyReplacesOnlyTheRequestedOne)
{
    struct Case
    {
        const char *params;
        const char *resolvedKey;
        const char *expected;
    };
    // The key is replaced where it equals the requested s-1. Another key, a number or a missing
    // key is left alone, and no key is added. A resolved key equal to the requested one changes
    // nothing.
    const QList<Case> cases{
        {R"({"sessionKey":"s-1","message":"hi"})", "agent:s-1", R"({"sessionKey":"agent:s-1","message":"hi"})"},
        {R"({"sessionKey":"s-1","message":"hi"})", "s-1", R"({"sessionKey":"s-1","message":"hi"})"},
        {R"({"sessionKey":"other","message":"hi"})", "agent:s-1", R"({"sessionKey":"other","message":"hi"})"},
        {R"({"sessionKey":7})", "agent:s-1", R"({"sessionKey":7})"},
        {R"({"message":"hi"})", "agent:s-1", R"({"message":"hi"})"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(paramsWithResolvedSessionKey(jsonObject(c.params), u"s-1"_s, QString::fromLatin1(c.resolvedKey)),
            jsonObject(c.expected))
            << c.params << " " << c.resolvedKey;
}

} // namespace
} // namespace quorell::openclawgatewayruntimetest
