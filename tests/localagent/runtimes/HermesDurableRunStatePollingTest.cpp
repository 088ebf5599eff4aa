// One polling round of a Hermes durable run against the fake Hermes server
// on loopback: the state read, a completed run's answer read from its
// session, the chunks and the final result that went upstream.

#include "localagent/runtimes/HermesDurableRunStatePolling.h"

#include "base/error/Error.h"
#include "localagent/runtimes/HermesDurableRunResults.h"
#include "localagent/runtimes/HermesDurableRunStateError.h"
#include "localagent/runtimes/HermesSessionRecoveryError.h"
#include "platform/net/HTTPTransport.h"
#include "platform/net/TransportError.h"
#include "tests/localagent/ToolResultRecorder.h"
#include "tests/localagent/openclaw/OpenClawTestSupport.h"
#include "tests/localagent/runtimes/HermesDurableRunMessages.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/QStringPrinter.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/hermes/FakeHermesServer.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>

using namespace quorell;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace quorell::hermesdurablerunstatepollingtest {
namespace {

using fake::FakeHermesServer;
namespace polling = HermesDurableRunStatePolling;

// In upper case on purpose: the fake server files the messages under the lower-case text, so an
// answer is found only if the polling lowers the key first.
const QString pollSession = u"8F14E45F-CEEA-467F-A9F5-1D2B3C4D5E6F"_s;

using test::jsonObject;

class HermesDurableRunStatePollingTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(backend.listen()); }

    // The extra headers hold an authorization of their own, in lower case, to compete with the API
    // key. The deadline lies 30 seconds ahead on the fake clock, which moves only when a test
    // advances it. An interval of zero or less asks for a single round.
    polling::Round round(double interval) const
    {
        polling::Round round;
        round.requestId = u"req-1"_s;
        round.endpoint.baseUrl = hermes.baseUrl();
        round.endpoint.apiKey = u"hk-1"_s;
        round.endpoint.headers = {{u"authorization"_s, u"Basic other"_s}, {u"X-Profile"_s, u"work"_s}};
        round.runId = u"run_abc"_s;
        round.sessionKey = pollSession;
        round.approvalDeadline = clock.monotonicNow() + 30s;
        round.pollIntervalSeconds = interval;
        return round;
    }

    // The senders are taken from the recorder anew on each call, so a test may replace the
    // recorder between two rounds.
    polling::RoundOutcome poll(const polling::Round &r, const HermesDurableRunProgress &progress = {})
    {
        polling::Dependencies deps{transport, clock, recorder.resultSender(), recorder.chunkSender()};
        return test::runTask(polling::pollHermesDurableRunState(deps, r, progress));
    }

    // The error a failing round gives, as "domain code message".
    std::string failure(const polling::Round &r, const HermesDurableRunProgress &progress = {})
    {
        // Only the program's own errors are turned into text. Any other exception passes through
        // and fails the test, and a round that ends normally gives "none".
        try {
            poll(r, progress);
        } catch (const Error &error) {
            const QString described =
                error.typeName() + u' ' + QString::number(error.errorCode()) + u' ' + error.message();
            return described.toStdString();
        }
        return "none";
    }

    void setSessionAnswer(const QString &answer)
    {
        // Stored under the lower-case key, as a list with a single assistant message.
        hermes.setSessionMessages(pollSession.toLower(),
            QJsonArray{QJsonObject{{u"role"_s, u"assistant"_s}, {u"content"_s, answer}}});
    }

    // The fake Hermes server is built on the backend, so the backend has to be declared first.
    fake::FakeBackend backend;
    FakeHermesServer hermes{backend};
    net::HTTPTransport transport;
    test::FakeClock clock;
    test::ToolResultRecorder recorder;
};

// The progress of a run whose approval request has already gone upstream in an earlier round.
HermesDurableRunProgress afterApproval()
{
    HermesDurableRunProgress progress;
    progress.emittedApprovalRequest = true;
    return progress;
}

TEST_F(HermesDurableRunStatePollingTest, SendsThePlanAndSettlesTheCall)
{
    struct Case
    {
        const char *name;
        const char *snapshot;
        HermesDurableRunProgress progress;
        double interval;
        // Empty means the run goes on and is polled again; otherwise it is the success flag the
        // call ends with.
        std::optional<bool> settled;
        QStringList messages;
    };
    // The reason for a suspension repeats the status untouched, line break included, and is
    // "run-state-polling" when there is none. A run still waiting after its request was sent is
    // suspended without sending the request again. One cancelled after it first reports the
    // approval as resolved.
    const Case cases[] = {
        {"runningPollsAgain", R"({"status": "running"})", {}, 2, std::nullopt, {}},
        {"runningSingleRound", R"({"status": " Running\n"})", {}, 0, true,
            {uR"(result:{"run_id":"run_abc","status":"success","suspend_reason":" Running\n","suspended":true})"_s}},
        {"noStatusSingleRound", R"({"phase": "x"})", {}, -1, true,
            {uR"(result:{"run_id":"run_abc","status":"success","suspend_reason":"run-state-polling",)"
             uR"("suspended":true})"_s}},
        {"stillWaiting", R"({"status": "waiting_for_approval", "command": "ls"})", afterApproval(), 2, true,
            {uR"(result:{"run_id":"run_abc","status":"success","suspend_reason":"approval.request","suspended":true})"_s}},
        {"cancelledAfterApproval", R"({"status": "cancelled"})", afterApproval(), 2, false,
            {u"approval.resolved"_s, u"run.cancelled"_s,
                uR"(result:{"error":"Hermes run.cancelled","run_id":"run_abc","status":"error"})"_s}},
        {"completed", R"({"status": "completed"})", {}, 2, true,
            {u"answer:All done."_s, u"run.completed"_s, u"content:All done."_s, u"stop"_s,
                uR"(result:{"run_id":"run_abc","status":"success"})"_s}},
    };
    setSessionAnswer(u"All done."_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh recorder, so that the messages compared below are those of this case alone.
        recorder = test::ToolResultRecorder();
        hermes.setRunState(u"run_abc"_s, jsonObject(c.snapshot));
        const polling::RoundOutcome outcome = poll(round(c.interval), c.progress);
        // Compares the optional itself, so polling again and ending in failure are not mistaken
        // for each other.
        EXPECT_EQ(outcome.settled, c.settled);
        EXPECT_EQ(test::describedDurableRunMessages(recorder.messages()), c.messages);
        for (const test::SentToolMessage &message : recorder.messages())
            EXPECT_EQ(message.requestId, u"req-1"_s);
    }
    // The state fetch carries the key as the bearer; the extra headers never replace it.
    const QList<fake::Request> states = hermes.received(FakeHermesServer::Endpoint::runState);
    ASSERT_FALSE(states.isEmpty());
    EXPECT_EQ(states.first().target, "/hermes/v1/runs/run_abc");
    // Header names do not depend on case, so the lower-case authorization among the extra headers
    // is the same header; the API key has to win over it.
    EXPECT_EQ(states.first().header("Authorization"), "Bearer hk-1");
    EXPECT_EQ(states.first().header("X-Profile"), "work");
    const QList<fake::Request> sessions = hermes.received(FakeHermesServer::Endpoint::sessionMessages);
    // One session read for all six cases: only the completed run fetches its answer.
    ASSERT_EQ(sessions.size(), 1);
    EXPECT_EQ(sessions.first().header("Authorization"), "Bearer hk-1");
}

// "Hello" has already been shown, so of the answer "Hello world" only " world" goes out as
// content. The recovered answer still carries the full text.
TEST_F(HermesDurableRunStatePollingTest, ACompletedRunSendsTheTailAndKeepsTheProgress)
{
    setSessionAnswer(u"Hello world"_s);
    hermes.setRunState(u"run_abc"_s, jsonObject(R"({"status": "completed"})"));
    HermesDurableRunProgress progress;
    progress.emittedContent = true;
    progress.emittedText = u"Hello"_s;
    const polling::RoundOutcome outcome = poll(round(2), progress);
    EXPECT_EQ(outcome.settled, true);
    // The progress takes in the tail, so a later step knows that the whole answer has been sent.
    EXPECT_EQ(outcome.progress.emittedText, u"Hello world"_s);
    EXPECT_EQ(test::describedDurableRunMessages(recorder.messages()),
        (QStringList{u"answer:Hello world"_s, u"run.completed"_s, u"content: world"_s, u"stop"_s,
            uR"(result:{"run_id":"run_abc","status":"success"})"_s}));
}

// The request offers choices but does not say what is to be approved. It is held back until the
// deadline in case a later state has more, and then goes out with its choices emptied, so that
// nobody can approve something unseen.
TEST_F(HermesDurableRunStatePollingTest, ABareApprovalWaitsForTheDeadlineThenGoesOutDisarmed)
{
    hermes.setRunState(u"run_abc"_s, jsonObject(R"({"status": "waiting_for_approval", "choices": ["once"]})"));
    // The same round is used for both polls. Building a new one after the clock has moved would
    // push its deadline another 30 seconds ahead.
    const polling::Round r = round(2);
    const polling::RoundOutcome early = poll(r);
    EXPECT_EQ(early.settled, std::nullopt);
    EXPECT_FALSE(early.progress.emittedApprovalRequest);
    EXPECT_TRUE(recorder.messages().isEmpty());

    // Lands exactly on the deadline, which already counts as reached.
    clock.advance(30s);
    const polling::RoundOutcome late = poll(r, early.progress);
    EXPECT_EQ(late.settled, true);
    EXPECT_TRUE(late.progress.emittedApprovalRequest);
    ASSERT_EQ(recorder.chunks().size(), 1);
    // The "once" that the server offered is gone from the chunk.
    EXPECT_EQ(recorder.chunks().first()[u"quorell_event"_s][u"choices"_s].toArray(), QJsonArray());
    EXPECT_EQ(recorder.results(),
        QList<QJsonObject>{HermesDurableRunResults::suspendedResult(u"run_abc"_s, u"approval.request"_s)});
}

// Each case ends in an error with nothing sent, neither chunk nor result. For a completed run this
// means that the session is read and compared before the first message goes out.
TEST_F(HermesDurableRunStatePollingTest, AFailedReadEndsTheRoundBeforeAnythingIsSent)
{
    struct Case
    {
        const char *name;
        std::function<void()> script;
        std::function<polling::Round(polling::Round)> change;
        HermesDurableRunProgress progress;
        const char *failure;
    };
    // The text shown so far for the last case. "Hello" and the session's "Help me" part after
    // "Hel", so there is no tail that could be added to what was sent.
    HermesDurableRunProgress shown;
    shown.emittedText = u"Hello"_s;
    const Case cases[] = {
        {"notFound", [] {},
            [](polling::Round r) {
                r.runId = u"run_gone"_s;
                return r;
            },
            {}, "HermesRunState 404 HTTP 404"},
        {"arrayBody",
            [this] { hermes.on(FakeHermesServer::Endpoint::runState).once(fake::Reply::json(QJsonArray{1})); },
            [](polling::Round r) { return r; }, {}, "URLError -1017 The server’s response could not be read."},
        {"sessionKeyNoUuid", [this] { hermes.setRunState(u"run_abc"_s, jsonObject(R"({"status": "completed"})")); },
            [](polling::Round r) {
                // The same id in braces and lower case: a key in this form is not accepted as a
                // session id, so the answer counts as unavailable.
                r.sessionKey = u"{8f14e45f-ceea-467f-a9f5-1d2b3c4d5e6f}"_s;
                return r;
            },
            {}, "HermesSessionRecovery 1 Hermes session answer unavailable"},
        {"answerDiverged",
            [this] {
                hermes.setRunState(u"run_abc"_s, jsonObject(R"({"status": "completed"})"));
                setSessionAnswer(u"Help me"_s);
            },
            [](polling::Round r) { return r; }, shown, "HermesSessionRecovery 2 Hermes recovery output diverged"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the server up before the round runs; the first case needs nothing, as no state is
        // stored for its run id.
        c.script();
        EXPECT_EQ(failure(c.change(round(2)), c.progress), c.failure);
        // The recorder is shared by all cases, so a message sent in one would also fail those
        // after it.
        EXPECT_TRUE(recorder.messages().isEmpty());
    }
}

} // namespace
} // namespace quorell::hermesdurablerunstatepollingtest
