/*
 * Feeds relay message texts to the inbound handler and checks what comes of them: a reply, a
 * started or cancelled tool call, a call to the runtimes, or nothing. Started calls run as
 * coroutines that stay suspended until a test cancels them or the teardown releases them, so the
 * registry can be examined while they are held. Two completions shape a call's life: one keeps it
 * running, the other delays its end after a cancel, which separates a call that is cancelled from
 * one that has ended.
 */
#include "localagent/service/LocalAgentInbound.h"

#include "base/async/Cancelled.h"
#include "localagent/service/LocalAgentToolCalls.h"
#include "tests/localagent/service/RecordingRuntimes.h"
#include "tests/support/Async.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

namespace quorell::test {
namespace {

QString inboundText(const QJsonObject &message)
{
    return QString::fromUtf8(QJsonDocument(message).toJson());
}

QJsonObject inboundToolCall(const QString &requestId, const QJsonObject &payload)
{
    return {{QStringLiteral("type"), QStringLiteral("tool_call")}, {QStringLiteral("request_id"), requestId},
        {QStringLiteral("payload"), payload}};
}

// Undefined leaves the "metadata" key out altogether.
QJsonObject inboundPayload(const QJsonValue &args, const QJsonValue &metadata = QJsonValue::Undefined)
{
    QJsonObject payload{{QStringLiteral("tool_name"), QStringLiteral("llm.inference.stream")},
        {QStringLiteral("args"), args}};
    if (!metadata.isUndefined())
        payload.insert(QStringLiteral("metadata"), metadata);
    return payload;
}

// The inbound handler over a real call registry and recording runtimes;
// each tool call waits for `release` (or its cancel).
class LocalAgentInboundTest : public ::testing::Test
{
protected:
    // Ends the calls still suspended while the members they write to exist. Both completions are
    // finished before events are pumped, so a call let past the first does not stop at the second.
    void TearDown() override
    {
        release.finish();
        tail.finish();
        pumpEvents();
        pumpEvents();
    }

    // Runs the handler to its end and then pumps events, so that a call it started or cancelled
    // has moved on before the test looks.
    void handle(const QString &text)
    {
        runTask(inbound.handleRelayMessage(text,
            [this](QJsonObject message, QString label) { return replyWith(std::move(message), std::move(label)); }));
        pumpEvents();
    }
    void handle(const QJsonObject &message) { handle(inboundText(message)); }

    QCoro::Task<bool> replyWith(QJsonObject message, QString label)
    {
        replies.append({message, label});
        co_return true;
    }
    // Stands in for the real tool call handler. It records the call before its first suspension,
    // then waits for the release; a cancel arrives as a Cancelled exception out of that wait.
    QCoro::Task<void> runCall(LocalAgentToolCall call, CancellationToken token)
    {
        started.append(call);
        const SharedCompletion<void> gate = release;
        try {
            co_await gate.wait(token);
        } catch (const Cancelled &) {
            cancelled.append(call.requestId);
        }
        // What a cancelled call still does before it ends.
        const SharedCompletion<void> ending = tail;
        // Waited for outside the handler above, since co_await is not allowed in a catch block,
        // and without the token, so the cancel cannot cut it short. The member is read only at
        // this point: a test that replaces it before cancelling also delays calls that started
        // earlier.
        co_await ending.wait();
    }

    RecordingRuntimes runtimes;
    LocalAgentToolCalls calls;
    // Refers to the registry and the runtimes, which are therefore declared before it. The
    // completions and lists come after it, which is fine because the lambda uses them only once a
    // message is handled.
    LocalAgentInbound inbound{{
        .toolCalls = calls,
        .runtimes = runtimes,
        .handleToolCall = [this](LocalAgentToolCall call,
                              CancellationToken token) { return runCall(std::move(call), std::move(token)); },
    }};
    SharedCompletion<void> release;
    // Finished from the start, so by default a cancelled call ends at once. A test assigns a fresh
    // one to hold the ending back.
    SharedCompletion<void> tail = [] {
        SharedCompletion<void> done;
        done.finish();
        return done;
    }();
    QList<std::pair<QJsonObject, QString>> replies;
    QList<LocalAgentToolCall> started;
    QStringList cancelled;
};

TEST_F(LocalAgentInboundTest, APingIsAnsweredWithAPong)
{
    handle(QJsonObject{{QStringLiteral("type"), QStringLiteral("ping")}});
    ASSERT_EQ(replies.size(), 1);
    EXPECT_EQ(replies.first().first,
        (QJsonObject{{QStringLiteral("type"), QStringLiteral("pong")}, {QStringLiteral("payload"), QJsonObject()}}));
    EXPECT_EQ(replies.first().second, QStringLiteral("pong"));
}

TEST_F(LocalAgentInboundTest, WhatDoesNotFitIsDroppedWithoutAnAnswer)
{
    // Three kinds are mixed here: texts that are no object or have no usable type, types that call
    // for no action, and known types with a missing, empty or mistyped field. A malformed tool
    // call is not even answered with an error.
    const QStringList texts{
        QStringLiteral("not json"),
        QStringLiteral("[1, 2]"),
        QStringLiteral(R"({"type": 7})"),
        QStringLiteral(R"({"kind": "ping"})"),
        QStringLiteral(R"({"type": "pong"})"),
        QStringLiteral(R"({"type": "register_ack", "agent_id": "a"})"),
        QStringLiteral(R"({"type": "something_new"})"),
        QStringLiteral(R"({"type": "tool_call", "request_id": "r1", "payload": {"tool_name": "x", "args": [1]}})"),
        QStringLiteral(R"({"type": "tool_call", "request_id": "r1", "payload": {"args": {}}})"),
        QStringLiteral(R"({"type": "tool_call", "request_id": 5, "payload": {"tool_name": "x", "args": {}}})"),
        QStringLiteral(R"({"type": "tool_call", "request_id": "", "payload": {"tool_name": "x", "args": {}}})"),
        QStringLiteral(R"({"type": "tool_call", "request_id": "r1", "payload": "x"})"),
        QStringLiteral(R"({"type": "turn_control", "payload": {"action": "pause", "turn_id": "t1"}})"),
        QStringLiteral(R"({"type": "turn_control", "payload": {"action": "stop", "turn_id": 4}})"),
        QStringLiteral(R"({"type": "tool_cancel", "request_id": ["r1"]})"),
    };
    for (const QString &text : texts)
        handle(text);
    EXPECT_TRUE(replies.isEmpty());
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(runtimes.take().isEmpty());
}

TEST_F(LocalAgentInboundTest, AToolCallStartsWithItsArgumentsAndAStringUserIdOnly)
{
    const QJsonObject args{{QStringLiteral("mode"), QStringLiteral("hermes.run")}};
    handle(inboundToolCall(QStringLiteral("r1"),
        inboundPayload(args, QJsonObject{{QStringLiteral("user_id"), QStringLiteral("u1")}})));
    // A user id that is not a string is not converted, and metadata that is not an object is
    // ignored; the call runs in both cases, just without a user.
    handle(inboundToolCall(QStringLiteral("r2"), inboundPayload(args, QJsonObject{{QStringLiteral("user_id"), 42}})));
    handle(inboundToolCall(QStringLiteral("r3"), inboundPayload(args, QStringLiteral("meta"))));

    ASSERT_EQ(started.size(), 3);
    EXPECT_EQ(started[0].requestId, QStringLiteral("r1"));
    EXPECT_EQ(started[0].toolName, QStringLiteral("llm.inference.stream"));
    EXPECT_EQ(started[0].arguments, args);
    EXPECT_EQ(started[0].userId, QStringLiteral("u1"));
    EXPECT_EQ(started[1].userId, std::nullopt);
    EXPECT_EQ(started[2].userId, std::nullopt);
    EXPECT_EQ(calls.activeRequestIds().size(), 3);
    EXPECT_TRUE(replies.isEmpty());
}

TEST_F(LocalAgentInboundTest, OpenClawRequestsAreMarkedByModeOrByTheEnvelopeKey)
{
    // The mode counts only as text and in this exact case: "openclaw.agent_run" marks the call,
    // while "openclaw", "openclaw-default" and "OpenClaw.agent_run" do not. For the envelope the
    // presence of the key is enough, even with a null value, and it marks the call as both
    // OpenClaw and enveloped.
    const struct
    {
        const char *requestId;
        QJsonObject args;
        bool isOpenClaw;
        bool isEnveloped;
    } cases[] = {
        {"agent-run", {{QStringLiteral("mode"), QStringLiteral("openclaw.agent_run")}}, true, false},
        {"bare", {{QStringLiteral("mode"), QStringLiteral("openclaw")}}, false, false},
        {"dash", {{QStringLiteral("mode"), QStringLiteral("openclaw-default")}}, false, false},
        {"capitals", {{QStringLiteral("mode"), QStringLiteral("OpenClaw.agent_run")}}, false, false},
        {"not-text", {{QStringLiteral("mode"), QJsonArray{QStringLiteral("openclaw.abort")}}}, false, false},
        {"null-envelope", {{QStringLiteral("openclaw_envelope"), QJsonValue::Null}}, true, true},
        {"envelope", {{QStringLiteral("openclaw_envelope"), QJsonObject()}}, true, true},
    };
    // All the calls are started first and stay suspended, as the registry is asked about calls it
    // still holds. Their ids must differ, or the later ones would be dropped.
    for (const auto &c : cases)
        handle(inboundToolCall(QString::fromLatin1(c.requestId), inboundPayload(c.args)));
    const QStringList openClaw = calls.openClawRequestIds();
    for (const auto &c : cases) {
        const QString id = QString::fromLatin1(c.requestId);
        EXPECT_EQ(openClaw.contains(id), c.isOpenClaw) << c.requestId;
        EXPECT_EQ(calls.isEnveloped(id), c.isEnveloped) << c.requestId;
    }
}

TEST_F(LocalAgentInboundTest, ASecondCallUnderARunningRequestIdIsNotRun)
{
    tail = SharedCompletion<void>();
    const QJsonObject enveloped{{QStringLiteral("openclaw_envelope"), QJsonObject()}};
    // Only the first call has an envelope, so isEnveloped tells which of the two the registry
    // remembers under "r1".
    handle(inboundToolCall(QStringLiteral("r1"), inboundPayload(enveloped)));
    handle(inboundToolCall(QStringLiteral("r1"), inboundPayload(QJsonObject())));
    EXPECT_EQ(started.size(), 1);
    EXPECT_TRUE(calls.isEnveloped(QStringLiteral("r1")));

    // Cancelled, but its task has not ended yet: the id is still its own.
    handle(QJsonObject{{QStringLiteral("type"), QStringLiteral("tool_cancel")},
        {QStringLiteral("request_id"), QStringLiteral("r1")}});
    // A cancelled call leaves the active ids at once, yet its id stays taken until the task ends.
    EXPECT_TRUE(calls.activeRequestIds().isEmpty());
    handle(inboundToolCall(QStringLiteral("r1"), inboundPayload(QJsonObject())));
    EXPECT_EQ(started.size(), 1);
    EXPECT_TRUE(calls.isEnveloped(QStringLiteral("r1")));

    EXPECT_EQ(cancelled, QStringList{QStringLiteral("r1")});
    tail.finish();
    pumpEvents();
    EXPECT_FALSE(calls.isRunning(QStringLiteral("r1")));
    // Now the id is free, and the new call's own lack of an envelope replaces what was remembered
    // of the old one.
    handle(inboundToolCall(QStringLiteral("r1"), inboundPayload(QJsonObject())));
    EXPECT_EQ(started.size(), 2);
    EXPECT_FALSE(calls.isEnveloped(QStringLiteral("r1")));
}

// Each call keeps its arguments, as large as a relay message, until it ends:
// past the bound a call is not run until one of those held has ended.
TEST_F(LocalAgentInboundTest, NoMoreCallsAreHeldThanTheBound)
{
    const QJsonObject bulky{{QStringLiteral("content"), QString(1024, u'x')}};
    const qsizetype bound = LocalAgentToolCalls::maximumHeldCalls;
    // Goes two past the bound: the calls up to r(bound) start, the last two are dropped.
    for (qsizetype i = 1; i <= bound + 2; ++i)
        handle(inboundToolCall(QStringLiteral("r%1").arg(i), inboundPayload(bulky)));
    EXPECT_EQ(started.size(), bound);
    EXPECT_FALSE(calls.isRunning(QStringLiteral("r%1").arg(bound + 1)));

    // A cancelled call is held until its task has ended.
    tail = SharedCompletion<void>();
    // The fresh completion has to be in place before this cancel, because r1 picks it up as soon
    // as it is cancelled. r1 then goes on counting towards the bound.
    handle(QJsonObject{{QStringLiteral("type"), QStringLiteral("tool_cancel")},
        {QStringLiteral("request_id"), QStringLiteral("r1")}});
    handle(inboundToolCall(QStringLiteral("late-1"), inboundPayload(bulky)));
    EXPECT_EQ(started.size(), bound);

    tail.finish();
    pumpEvents();
    handle(inboundToolCall(QStringLiteral("late-2"), inboundPayload(bulky)));
    // One more call than before, and it is late-2: late-1 was dropped for good, not queued until a
    // place came free.
    ASSERT_EQ(started.size(), bound + 1);
    EXPECT_EQ(started.last().requestId, QStringLiteral("late-2"));
    EXPECT_TRUE(replies.isEmpty());
}

TEST_F(LocalAgentInboundTest, ACancelEndsTheCallAndClosesItsGatewayClient)
{
    runtimes.clients = {QStringLiteral("r1")};
    handle(inboundToolCall(QStringLiteral("r1"),
        inboundPayload(QJsonObject{{QStringLiteral("mode"), QStringLiteral("openclaw.agent_run")}})));
    handle(inboundToolCall(QStringLiteral("r2"), inboundPayload(QJsonObject())));
    handle(QJsonObject{{QStringLiteral("type"), QStringLiteral("tool_cancel")},
        {QStringLiteral("request_id"), QStringLiteral("r1")}});
    // No call runs under this id, but the gateway client is asked to close all the same; the
    // cancel does not depend on the registry knowing the id.
    handle(QJsonObject{{QStringLiteral("type"), QStringLiteral("tool_cancel")},
        {QStringLiteral("request_id"), QStringLiteral("unknown")}});
    pumpEvents();

    EXPECT_EQ(cancelled, QStringList{QStringLiteral("r1")});
    // r2 was not named by either cancel and goes on running.
    EXPECT_EQ(calls.activeRequestIds(), QStringList{QStringLiteral("r2")});
    EXPECT_EQ(runtimes.take(),
        (QStringList{QStringLiteral("closeOpenClawClient(r1)"), QStringLiteral("closeOpenClawClient(unknown)")}));
    EXPECT_TRUE(replies.isEmpty());
}

TEST_F(LocalAgentInboundTest, ATurnStopStopsTheHermesRunFirstThenTheClaudeTurn)
{
    handle(QJsonObject{{QStringLiteral("type"), QStringLiteral("turn_control")},
        {QStringLiteral("payload"),
            QJsonObject{{QStringLiteral("action"), QStringLiteral("stop")},
                {QStringLiteral("turn_id"), QStringLiteral("t1")}}}});
    // The list comparison covers the order as well: both runtimes are asked to stop the same turn
    // id, Hermes before Claude.
    EXPECT_EQ(runtimes.take(),
        (QStringList{QStringLiteral("stopHermesLocalRun(t1)"), QStringLiteral("stopClaudeTurn(t1)")}));
    EXPECT_TRUE(replies.isEmpty());
}

} // namespace
} // namespace quorell::test
