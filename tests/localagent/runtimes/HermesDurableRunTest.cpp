// Hermes durable runs against the fake Hermes server on loopback: the run
// created or picked up again, its event stream followed line by line, the
// fall-back to state polls, approvals, cancellation, and the failure
// results with their acceptance verdict.

#include "localagent/runtimes/HermesDurableRun.h"

#include "localagent/runtimes/HermesDurableRunResults.h"
#include "localagent/runtimes/HermesDurableRunStateError.h"
#include "localagent/runtimes/HermesSessionRecoveryError.h"
#include "platform/net/HTTPTransport.h"
#include "platform/net/TransportError.h"
#include "platform/runloop/RunLoopObservers.h"
#include "services/journeys/Journeys.h"
#include "tests/localagent/ToolResultRecorder.h"
#include "tests/localagent/openclaw/OpenClawTestSupport.h"
#include "tests/localagent/runtimes/HermesDurableRunMessages.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RecordingSignposter.h"
#include "tests/support/TaskOutcome.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Gate.h"
#include "tools/fakebackend/hermes/FakeHermesServer.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>

using namespace quorell;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace quorell::hermesdurableruntest {
namespace {

using fake::FakeHermesServer;
using DurableEndpoint = FakeHermesServer::Endpoint;

// The session whose messages hold the final answer. The polling test names it through the trace,
// in capitals and padded with spaces, so the id has to be normalised before the lookup.
const QString durableSession = u"8f14e45f-ceea-467f-a9f5-1d2b3c4d5e6f"_s;

using test::jsonObject;

// The expected form of a final result in sent(). Going through a JSON object and compact printing
// keeps spacing and key order in the test's literals from mattering.
QString result(const char *json)
{
    return u"result:"_s + QString::fromUtf8(test::compactJson(jsonObject(json)));
}

// One event of the stream, for use as a part of FakeHermesServer::events().
fake::Reply::Part line(const char *event)
{
    return FakeHermesServer::event(jsonObject(event));
}

// Holds one relay wired to a fake server, a fake clock and recorders. Members are declared in the
// order they depend on each other: hermes needs backend, journeys needs signposter and runLoop,
// and runs needs nearly all of them, so it is destroyed before they are.
class HermesDurableRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Fatal, so that a test body does not run without a listening server.
        ASSERT_TRUE(backend.listen());
        restart();
    }

    // A fresh record of what goes upstream, for the next call.
    void restart()
    {
        // The recorder is replaced before runs is built, because the senders given to runs must
        // belong to the new recorder. Server replies, received requests, signposts, the clock and
        // the request settings below all carry over, which is why some tests read last() or count
        // across calls.
        recorder = test::ToolResultRecorder();
        runs.emplace(HermesDurableRuns::Dependencies{transport, clock, journeys, recorder.resultSender(),
            recorder.chunkSender()});
    }

    QString baseUrl() const { return hermes.baseUrl().toString(); }

    // Returns the running call without waiting for it, for tests that move the clock or cancel
    // midway. An empty baseUrlText stands for the fake server's own URL.
    QCoro::Task<bool> start(const QJsonObject &payload, CancellationToken token = {})
    {
        return runs->runHermesDurableRun(u"req-1"_s, baseUrlText.isEmpty() ? baseUrl() : baseUrlText, payload, apiKey,
            headers, trace, token);
    }

    // Drives a call to its end on the event loop. It suits calls that finish without the fake
    // clock moving; one that sleeps would wait for an advance that never comes.
    bool run(const char *payload) { return test::runTask(start(jsonObject(payload))); }

    QStringList sent() const { return test::describedDurableRunMessages(recorder.messages()); }

    // Gives the session one assistant message, the place from which a polled run's answer is
    // recovered.
    void setSessionAnswer(const QString &answer)
    {
        hermes.setSessionMessages(durableSession,
            QJsonArray{QJsonObject{{u"role"_s, u"assistant"_s}, {u"content"_s, answer}}});
    }

    fake::FakeBackend backend;
    FakeHermesServer hermes{backend};
    net::HTTPTransport transport;
    test::FakeClock clock;
    test::RecordingSignposter signposter;
    RunLoopObservers runLoop;
    Journeys journeys{signposter, runLoop};
    test::ToolResultRecorder recorder;
    std::optional<HermesDurableRuns> runs;
    // Set by tests that need another endpoint; left empty it selects the fake server.
    QString baseUrlText;
    std::optional<QString> apiKey = u"hk-1"_s;
    RuntimeRequestFrame::Headers headers;
    QJsonObject trace;
};

TEST_F(HermesDurableRunTest, ARunNamedByThePayloadIsPickedUpAgainWithoutACreation)
{
    // The output equals the streamed "Hi", so nothing is left to send between run.completed and
    // the stop.
    hermes.on(DurableEndpoint::events)
        .once(FakeHermesServer::events({line(R"({"event": "message.delta", "delta": "Hi"})"),
            line(R"({"event": "run.completed", "output": "Hi"})")}));
    EXPECT_TRUE(run(R"({"run_id": "run_abc", "input": "go on"})"));
    EXPECT_EQ(sent(),
        (QStringList{u"run.bound"_s, u"content:Hi"_s, u"run.completed"_s, u"stop"_s,
            result(R"({"status": "success", "run_id": "run_abc"})")}));
    // The binding goes out before any content, with an empty delta beside the event, so the
    // receiver learns the run id first.
    EXPECT_EQ(recorder.chunks().first(), jsonObject(R"({"choices": [{"delta": {}}],
        "quorell_event": {"event": "run.bound", "run_id": "run_abc"}})"));
    EXPECT_TRUE(hermes.received(DurableEndpoint::createRun).isEmpty());
    const QList<fake::Request> events = hermes.received(DurableEndpoint::events);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first().target, "/hermes/v1/runs/run_abc/events");
    EXPECT_EQ(events.first().header("Authorization"), "Bearer hk-1");

    const QList<test::RecordingSignposter::Call> calls = signposter.calls();
    QStringList names;
    for (const test::RecordingSignposter::Call &call : calls)
        names.append(call.name);
    // RelayRun appears twice because it is an interval: its begin and end enclose the two marks
    // for the connection and the first event.
    EXPECT_EQ(names, (QStringList{u"RelayRun"_s, u"RelayEventsConnected"_s, u"RelayFirstEvent"_s, u"RelayRun"_s}));
    EXPECT_EQ(calls.last().kind, test::RecordingSignposter::Kind::end);
}

TEST_F(HermesDurableRunTest, RefusesABadRequestBeforeAnythingIsSent)
{
    // An empty baseUrl means the fake server and an empty runId leaves run_id out of the payload.
    // The key comes last with a default, so the one row about keys can override it and the others
    // can omit it.
    struct Case
    {
        const char *name;
        QString baseUrl;
        QString runId;
        const char *result;
        QString key = u"hk-1"_s;
    };
    // 4 + 125 = 129 characters, one more than the length worked out below.
    const QString tooLong = u"run_"_s + QString(125, u'a');
    const char *const invalidRunId =
        R"({"status": "error", "error": "Invalid Hermes durable run_id", "acceptance": "possible"})";
    // The two kinds of refusal differ in their verdict: a bad endpoint gives no acceptance at all,
    // while a bad run id or key reports "possible". blockedSpelling writes its first number with a
    // leading zero, so the check cannot rest on the plain spelling of an address.
    const Case cases[] = {
        {"prefixOnly", {}, u"run_"_s, invalidRunId},
        {"tooLong", {}, tooLong, invalidRunId},
        {"space", {}, u"run_a b"_s, invalidRunId},
        {"otherPrefix", {}, u"job_abcd"_s, invalidRunId},
        {"unparsable", u"http://[bad"_s, {}, R"({"status": "error", "error": "Invalid base_url"})"},
        {"blocked", u"http://8.8.8.8:8642"_s, {}, R"({"status": "error", "error": "Blocked Hermes run endpoint"})"},
        {"blockedSpelling", u"http://010.0.0.1:8642"_s, {},
            R"({"status": "error", "error": "Blocked Hermes run endpoint"})"},
        {"keyThatAddsAHeaderLine", {}, {},
            R"({"status": "error", "error": "Invalid arguments", "acceptance": "possible"})", u"hk-1\r\nX-Evil: 1"_s},
    };
    // Pins the arithmetic behind tooLong: the prefix and 124 letters make 128, so one letter more
    // crosses it.
    EXPECT_EQ((u"run_"_s + QString(124, u'a')).size(), 128);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        baseUrlText = c.baseUrl;
        apiKey = c.key;
        QJsonObject payload{{u"input"_s, u"x"_s}};
        if (!c.runId.isEmpty())
            payload.insert(u"run_id"_s, c.runId);
        EXPECT_FALSE(test::runTask(start(payload)));
        EXPECT_EQ(recorder.results(), QList<QJsonObject>{jsonObject(c.result)});
        EXPECT_TRUE(recorder.chunks().isEmpty());
    }
    // Looks at the whole backend after the loop, not at one endpoint, so a request of any kind
    // from any row would show.
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(HermesDurableRunTest, CreatesARunWhenThePayloadNamesNoneAndBindsTheOneTheServerReturns)
{
    // Each of the three payloads opens its own stream, so this reply has to serve repeatedly,
    // while the creation reply below is queued once per round.
    hermes.on(DurableEndpoint::events).always(FakeHermesServer::events({line(R"({"event": "run.completed"})")}));
    // A missing, an empty and a non-string run_id all count as naming no run, which leads to a
    // creation instead of an invalid id error.
    for (const char *payload :
        {R"({"input": "plan"})", R"({"input": "plan", "run_id": ""})", R"({"input": "plan", "run_id": 5})"}) {
        SCOPED_TRACE(payload);
        restart();
        hermes.on(DurableEndpoint::createRun).once(fake::Reply::json(jsonObject(R"({"run_id": "run_new-1"})"), 201));
        EXPECT_TRUE(run(payload));
        EXPECT_EQ(sent(),
            (QStringList{u"run.bound"_s, u"run.completed"_s, u"stop"_s,
                result(R"({"status": "success", "run_id": "run_new-1"})")}));
        // The payload reaches the server unchanged, even with the run_id that was ignored. last()
        // is needed because bodies from earlier rounds stay in the list.
        EXPECT_EQ(hermes.receivedBodies(DurableEndpoint::createRun).last(), jsonObject(payload));
    }
    bool marked = false;
    // The signposter is not reset by restart(), so this finds the mark if at least one of the
    // rounds made it.
    for (const test::RecordingSignposter::Call &call : signposter.calls())
        marked = marked || call.name == u"RelayRunCreated"_s;
    EXPECT_TRUE(marked);
}

TEST_F(HermesDurableRunTest, AnswersACreationWithoutARunByWhetherOneMayExist)
{
    // Taken from a backend that is destroyed at the end of the inner scope, which leaves a port
    // that was just in use and on which nothing listens any more.
    QUrl closedUrl;
    {
        fake::FakeBackend closed;
        ASSERT_TRUE(closed.listen());
        closedUrl = closed.baseUrl();
    }
    struct Case
    {
        const char *name;
        std::optional<fake::Reply> reply; // none: nothing listens
        const char *result;
    };
    // The 409 is "rejected" although its body holds a well-formed run_id, so the status decides
    // before the body is read. Every other row is "possible": the server may have started a run
    // that the relay could not identify, and the caller must not take it for refused.
    const Case cases[] = {
        {"idElsewhere", fake::Reply::json(jsonObject(R"({"id": "run_abcd"})"), 201),
            R"({"status": "error", "error": "Durable run response missing run_id", "acceptance": "possible"})"},
        {"emptyRunId", fake::Reply::json(jsonObject(R"({"run_id": ""})")),
            R"({"status": "error", "error": "Durable run response missing run_id", "acceptance": "possible"})"},
        {"invalidRunId", fake::Reply::json(jsonObject(R"({"run_id": "run_a/b"})")),
            R"({"status": "error", "error": "Invalid Hermes durable run_id", "acceptance": "possible"})"},
        {"conflict", fake::Reply::json(jsonObject(R"({"run_id": "run_abcd"})"), 409),
            R"({"status": "error", "error": "HTTP 409", "acceptance": "rejected"})"},
        {"arrayBody", fake::Reply::json(QJsonArray{1}),
            R"({"status": "error", "error": "Durable run response missing run_id", "acceptance": "possible"})"},
        {"numberBody", fake::Reply::text("42", "application/json"),
            R"({"status": "error", "error": "Durable run response missing run_id", "acceptance": "possible"})"},
        {"stringBody", fake::Reply::text(R"("run_abcd")", "application/json"),
            R"({"status": "error", "error": "Durable run response missing run_id", "acceptance": "possible"})"},
        // An empty "run_id" in the payload names no run: the verdict stays "possible".
        {"notJson", fake::Reply::text("busy"),
            R"({"status": "error", "error": "Hermes durable run transport error", "acceptance": "possible"})"},
        {"refused", std::nullopt,
            R"({"status": "error", "error": "Hermes durable run transport error", "acceptance": "possible"})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        if (c.reply) {
            baseUrlText.clear();
            hermes.on(DurableEndpoint::createRun).once(*c.reply);
        } else {
            // Only the port is swapped, so host and path stay those of an accepted endpoint and
            // the failure comes from connecting, not from the endpoint check.
            QUrl refused = hermes.baseUrl();
            refused.setPort(closedUrl.port());
            baseUrlText = refused.toString();
        }
        EXPECT_FALSE(run(R"({"input": "plan", "run_id": ""})"));
        EXPECT_EQ(recorder.results(), QList<QJsonObject>{jsonObject(c.result)});
        EXPECT_TRUE(recorder.chunks().isEmpty());
    }
    // Without a bound run no stream may be opened.
    EXPECT_TRUE(hermes.received(DurableEndpoint::events).isEmpty());
}

TEST_F(HermesDurableRunTest, TheKeyGoesOnlyAsTheBearerAndAnEmptyKeyNotAtAll)
{
    // The reply has no run_id, so each call ends right after the creation request. Its headers are
    // all this test looks at, and the results are ignored.
    hermes.on(DurableEndpoint::createRun).always(fake::Reply::json(jsonObject(R"({"id": "x"})")));
    // The caller's own authorization header is spelled in capitals to show that it is matched
    // regardless of case and gives way to the key.
    headers = {{u"AUTHORIZATION"_s, u"Basic x"_s}, {u"X-Profile"_s, u"work"_s}};
    run(R"({"input": "plan"})");
    apiKey = u""_s;
    run(R"({"input": "plan"})");
    const QList<fake::Request> received = hermes.received(DurableEndpoint::createRun);
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received.at(0).header("Authorization"), "Bearer hk-1");
    EXPECT_EQ(received.at(0).header("X-Profile"), "work");
    EXPECT_EQ(received.at(0).header("Content-Type"), "application/json");
    // The caller's authorization header is still set for this second call, so it is dropped even
    // when no key takes its place.
    EXPECT_FALSE(received.at(1).hasHeader("Authorization"));
}

TEST_F(HermesDurableRunTest, ForwardsTheEventStreamLineByLine)
{
    // Comment lines, other fields, blank lines, [DONE], empty or non-string deltas and a name with
    // capitals pass without output and without ending the stream. Padding around the JSON is
    // tolerated. approval.responded goes out as approval.resolved, and the real approval.resolved
    // after it is not repeated. Of the output "Hello world", "Hello" was streamed, so " world"
    // follows; the delta after run.completed is not read.
    hermes.on(DurableEndpoint::events)
        .once(FakeHermesServer::events({
            FakeHermesServer::line(": keep-alive"),
            FakeHermesServer::line("event: message"),
            FakeHermesServer::line(""),
            FakeHermesServer::line("data: [DONE]"),
            FakeHermesServer::line(R"(data:   {"event": "message.delta", "delta": "He"}  )"),
            line(R"({"event": "message.delta", "delta": ""})"),
            line(R"({"event": "message.delta", "delta": 7})"),
            line(R"({"event": "Bad.Name"})"),
            line(R"({"event": "tool.started", "tool": "terminal"})"),
            line(R"({"event": "message.delta", "delta": "llo"})"),
            line(R"({"event": "approval.responded"})"),
            line(R"({"event": "approval.resolved"})"),
            line(R"({"event": "run.completed", "output": "Hello world"})"),
            line(R"({"event": "message.delta", "delta": "after the end"})"),
        }));
    EXPECT_TRUE(run(R"({"run_id": "run_abc"})"));
    EXPECT_EQ(sent(),
        (QStringList{u"run.bound"_s, u"content:He"_s, u"tool.started"_s, u"content:llo"_s, u"approval.resolved"_s,
            u"run.completed"_s, u"content: world"_s, u"stop"_s,
            result(R"({"status": "success", "run_id": "run_abc"})")}));
}

TEST_F(HermesDurableRunTest, AStreamedOutputThatIsNotTheStreamedTextSendsNoTail)
{
    // "Hello" has nothing left after the streamed text, and "Goodbye" does not continue it.
    // Neither sends content after run.completed, and a mismatch still counts as success.
    for (const char *output : {"Hello", "Goodbye"}) {
        SCOPED_TRACE(output);
        restart();
        hermes.on(DurableEndpoint::events)
            .once(FakeHermesServer::events({line(R"({"event": "message.delta", "delta": "Hello"})"),
                FakeHermesServer::event(
                    QJsonObject{{u"event"_s, u"run.completed"_s}, {u"output"_s, QString::fromLatin1(output)}})}));
        EXPECT_TRUE(run(R"({"run_id": "run_abc"})"));
        EXPECT_EQ(sent(),
            (QStringList{u"run.bound"_s, u"content:Hello"_s, u"run.completed"_s, u"stop"_s,
                result(R"({"status": "success", "run_id": "run_abc"})")}));
    }
}

TEST_F(HermesDurableRunTest, AFailedRunEndsWithItsEventAndNoStop)
{
    hermes.on(DurableEndpoint::events)
        .once(FakeHermesServer::events({line(R"({"event": "approval.request", "command": "rm -rf build"})")}));
    // The command is detail enough to suspend the call, and a suspended call returns true like a
    // completed one.
    EXPECT_TRUE(run(R"({"run_id": "run_abc"})"));
    // The reply can be queued before restart() because the fake server keeps its queue across it.
    hermes.on(DurableEndpoint::events).once(FakeHermesServer::events({line(R"({"event": "run.failed"})")}));
    restart();
    EXPECT_FALSE(run(R"({"run_id": "run_abc"})"));
    // A new call starts with nothing announced: no resolution before the end.
    EXPECT_EQ(sent(),
        (QStringList{u"run.bound"_s, u"run.failed"_s,
            result(R"({"status": "error", "error": "Hermes run.failed", "run_id": "run_abc"})")}));
}

TEST_F(HermesDurableRunTest, AnApprovalWithDetailSuspendsTheCallAndABareOneWaitsForTheDeadline)
{
    // The first request has a title but nothing that tells what to approve, so it is held back.
    // The second has a command and suspends the call, after which the run.completed waiting in the
    // stream is not forwarded.
    hermes.on(DurableEndpoint::events)
        .once(FakeHermesServer::events({line(R"({"event": "approval.request", "title": "Approval required."})"),
            line(R"({"event": "approval.request", "command": "deploy --token s3cr3t"})"),
            line(R"({"event": "run.completed"})")}));
    EXPECT_TRUE(run(R"({"run_id": "run_abc"})"));
    EXPECT_EQ(sent(),
        (QStringList{u"run.bound"_s, u"approval.request"_s,
            result(R"({"status": "success", "run_id": "run_abc", "suspended": true,
            "suspend_reason": "approval.request"})")}));
    EXPECT_EQ(recorder.chunks().last()[u"quorell_event"_s][u"description"_s].toString(),
        u"Command:\ndeploy --token <redacted>"_s);

    // The same bare request once the grace time has passed goes out disarmed.
    restart();
    // Holds back the answer to the events request, so the clock can be moved while the call is in
    // progress.
    const std::shared_ptr<fake::Gate> gate = hermes.on(DurableEndpoint::events).hold();
    test::TaskOutcome<bool> outcome;
    // An interval of 5 seconds gives an approval grace of 30 seconds, as the observation times
    // further down show.
    auto watched = test::collect(start(jsonObject(R"({"run_id": "run_abc", "poll_interval_seconds": 5})")), outcome);
    // The request must have arrived before the clock moves, so that the 30 seconds fall within the
    // call and not before it.
    ASSERT_TRUE(test::pumpUntil([&] { return gate->hasArrived(); }));
    // Lands exactly on the end of the grace time, which already counts as passed.
    clock.advance(30s);
    gate->release(FakeHermesServer::events({line(R"({"event": "approval.request", "title": "Approval required."})")}));
    ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.value, true);
    // The binding and the approval request; this also guards the reads of last() below.
    ASSERT_EQ(recorder.chunks().size(), 2);
    EXPECT_EQ(recorder.chunks().last()[u"quorell_event"_s][u"actions"_s].toArray(), QJsonArray());
    EXPECT_EQ(recorder.chunks().last()[u"quorell_event"_s][u"choices"_s].toArray(), QJsonArray());
}

TEST_F(HermesDurableRunTest, PollsWhenTheStreamIsRefusedOrEndsBeforeTheRun)
{
    // The run is already complete on the server, so the first poll ends each call and no row needs
    // the clock to move.
    setSessionAnswer(u"Hello world"_s);
    hermes.setRunState(u"run_abc"_s, jsonObject(R"({"status": "completed"})"));
    struct Case
    {
        const char *name;
        fake::Reply events;
        QStringList sent;
    };
    // What was streamed before the fall-back is taken off the answer "Hello world": nothing shown
    // leaves all of it, "Hello" leaves " world", and "Hel" before a dropped connection leaves "lo
    // world". A refused, an ended and a broken stream all lead to polling, not to an error.
    const Case cases[] = {
        {"refused", fake::Reply::json(jsonObject(R"({"error": "no"})"), 404),
            {u"run.bound"_s, u"answer:Hello world"_s, u"run.completed"_s, u"content:Hello world"_s, u"stop"_s,
                result(R"({"status": "success", "run_id": "run_abc"})")}},
        {"endsEarly", FakeHermesServer::events({line(R"({"event": "message.delta", "delta": "Hello"})")}),
            {u"run.bound"_s, u"content:Hello"_s, u"answer:Hello world"_s, u"run.completed"_s, u"content: world"_s,
                u"stop"_s, result(R"({"status": "success", "run_id": "run_abc"})")}},
        {"drops",
            FakeHermesServer::events({line(R"({"event": "message.delta", "delta": "Hel"})")},
                FakeHermesServer::StreamEnd::dropsConnection),
            {u"run.bound"_s, u"content:Hel"_s, u"answer:Hello world"_s, u"run.completed"_s, u"content:lo world"_s,
                u"stop"_s, result(R"({"status": "success", "run_id": "run_abc"})")}},
    };
    // The payloads name no session, so the id comes from the trace. Without it the answer could
    // not be found, as in the noSession row of the next test.
    trace = jsonObject(R"({"hermes_request_id": " 8F14E45F-CEEA-467F-A9F5-1D2B3C4D5E6F "})");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        hermes.on(DurableEndpoint::events).once(c.events);
        EXPECT_TRUE(run(R"({"run_id": "run_abc"})"));
        EXPECT_EQ(sent(), c.sent);
    }
}

TEST_F(HermesDurableRunTest, AFailedPollEndsWithTheFailureOfAnAcceptedRun)
{
    struct Case
    {
        const char *name;
        const char *payload;
        const char *result;
    };
    // Both runs were named by the payload, so both failures say "accepted". A failed state request
    // reports its HTTP status, while a failed recovery of the answer is marked relay_detached
    // instead.
    const Case cases[] = {
        {"stateGone", R"({"run_id": "run_gone"})",
            R"({"status": "error", "error": "Hermes run state unavailable", "acceptance": "accepted",
             "run_id": "run_gone", "http_status": 404})"},
        // A completed run whose session is unknown cannot give its answer.
        {"noSession", R"({"run_id": "run_done"})",
            R"({"status": "error", "error": "Hermes durable run transport error", "acceptance": "accepted",
             "run_id": "run_done", "relay_detached": true})"},
    };
    hermes.setRunState(u"run_done"_s, jsonObject(R"({"status": "completed"})"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        EXPECT_FALSE(run(c.payload));
        EXPECT_EQ(recorder.results(), QList<QJsonObject>{jsonObject(c.result)});
    }
}

TEST_F(HermesDurableRunTest, WaitsThePollIntervalBetweenPollsAndACancellationEndsWithoutAResult)
{
    hermes.setRunState(u"run_abc"_s, jsonObject(R"({"status": "running"})"));
    CancellationSource source;
    test::TaskOutcome<bool> outcome;
    auto watched = test::collect(
        start(jsonObject(R"({"run_id": "run_abc", "poll_interval_seconds": 3})"), source.token()), outcome);
    // One sleeper means that the first poll is done and the call is waiting out its interval.
    // Moving the clock earlier would not count towards that wait.
    ASSERT_TRUE(test::pumpUntil([&] { return clock.pendingSleepers() == 1; }));
    EXPECT_EQ(hermes.received(DurableEndpoint::runState).size(), 1);
    // One millisecond short of the 3 second interval. Pumping events afterwards gives a poll that
    // came too early the chance to show up in the count.
    clock.advance(2999ms);
    test::pumpEvents();
    EXPECT_EQ(hermes.received(DurableEndpoint::runState).size(), 1);
    clock.advance(1ms);
    ASSERT_TRUE(test::pumpUntil([&] { return hermes.received(DurableEndpoint::runState).size() == 2; }));
    // Waits for the second sleep, so the cancellation meets the call between polls and not during
    // a request.
    ASSERT_TRUE(test::pumpUntil([&] { return clock.pendingSleepers() == 1; }));

    source.cancel();
    ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.value, false);
    // Cancelling leaves the binding as the only message: no error and no result follow it.
    EXPECT_EQ(sent(), QStringList{u"run.bound"_s});
    // The RelayRun interval has to be closed on this path too, or it would stay open after the
    // call is gone.
    EXPECT_EQ(signposter.calls().last().kind, test::RecordingSignposter::Kind::end);
}

TEST(HermesDurableRunReadings, ReadTheSessionAndThePollInterval)
{
    struct SessionCase
    {
        const char *payload;
        const char *trace;
        const char16_t *session;
    };
    // A string session_id wins after trimming, even when it is blank: three spaces give an empty
    // session and do not fall back to the trace. A value that is missing or not a string passes on
    // to hermes_request_id, and if that is unusable as well the session is "unknown".
    const SessionCase sessions[] = {
        {R"({"session_id": " s1 "})", R"({"hermes_request_id": "h1"})", u"s1"},
        {R"({})", R"({"hermes_request_id": "h1"})", u"h1"},
        {R"({"session_id": 5})", R"({"hermes_request_id": 7})", u"unknown"},
        {R"({"session_id": "   "})", R"({"hermes_request_id": "h1"})", u""},
    };
    for (const SessionCase &c : sessions) {
        SCOPED_TRACE(c.payload);
        EXPECT_EQ(HermesDurableRun::sessionId(jsonObject(c.payload), jsonObject(c.trace)),
            QString::fromUtf16(c.session));
    }

    struct TimesCase
    {
        const char *payload;
        std::chrono::milliseconds wait;
        std::chrono::milliseconds grace;
        std::chrono::milliseconds stall;
    };
    // The grace is at least 30 seconds and the stall at least 45, and both grow with a longer
    // interval: 60 seconds gives 60 for all three. A missing or non-string interval becomes 2
    // seconds, a negative one 0, and 1e300 is held to 24 hours, which keeps the conversion to
    // milliseconds from overflowing.
    const TimesCase times[] = {
        {R"({"poll_interval_seconds": 5})", 5s, 30s, 45s},
        {R"({"poll_interval_seconds": 60})", 60s, 60s, 60s},
        {R"({"poll_interval_seconds": 3})", 3s, 30s, 45s},
        {R"({"poll_interval_seconds": 3.0})", 3s, 30s, 45s},
        {R"({"poll_interval_seconds": 0.25})", 250ms, 30s, 45s},
        {R"({})", 2s, 30s, 45s},
        {R"({"poll_interval_seconds": "5"})", 2s, 30s, 45s},
        {R"({"poll_interval_seconds": -1})", 0ms, 30s, 45s},
        {R"({"poll_interval_seconds": 1e300})", 24h, 24h, 24h},
    };
    for (const TimesCase &c : times) {
        SCOPED_TRACE(c.payload);
        const HermesDurableRun::ObservationTimes read =
            HermesDurableRun::observationTimes(HermesDurableRun::pollIntervalSeconds(jsonObject(c.payload)));
        EXPECT_EQ(read.pollWait, c.wait);
        EXPECT_EQ(read.approvalGrace, c.grace);
        EXPECT_EQ(read.eventsStall, c.stall);
        // The overall limit does not follow the interval: it stays at 600 seconds even in the row
        // where the stall is 24 hours.
        EXPECT_EQ(read.eventsLimit, 600s);
    }
}

TEST(HermesDurableRunReadings, TheFailurePayloadNamesTheRunAndTheKindOfFailure)
{
    namespace results = HermesDurableRunResults;
    // A divergence between outputs has its own error code, but the payload reports it with the
    // general transport error text.
    const auto recovery =
        std::make_exception_ptr(HermesSessionRecoveryError(HermesSessionRecoveryError::Code::outputDiverged));
    EXPECT_EQ(results::hermesDurableRunFailurePayload(recovery, u"run_abc"_s),
        jsonObject(R"({"status": "error", "error": "Hermes durable run transport error", "acceptance": "accepted",
            "run_id": "run_abc", "relay_detached": true})"));
    // Without a run id the same error turns from "accepted" to "possible", and both run_id and
    // relay_detached are left out.
    EXPECT_EQ(results::hermesDurableRunFailurePayload(recovery, std::nullopt),
        jsonObject(R"({"status": "error", "error": "Hermes durable run transport error", "acceptance": "possible"})"));
    // The status given to the exception reappears as http_status, and this kind of failure is not
    // marked as detached.
    EXPECT_EQ(results::hermesDurableRunFailurePayload(std::make_exception_ptr(HermesRunStateError(502)), u"run_abc"_s),
        jsonObject(R"({"status": "error", "error": "Hermes run state unavailable", "acceptance": "accepted",
            "run_id": "run_abc", "http_status": 502})"));
    // A timeout before any run is known leaves open whether the server took the request, hence
    // "possible" and not "rejected".
    EXPECT_EQ(results::hermesDurableRunFailurePayload(
                  std::make_exception_ptr(net::TransportError(net::TransportError::Code::timedOut)), std::nullopt),
        jsonObject(R"({"status": "error", "error": "Hermes durable run transport error", "acceptance": "possible"})"));
}

} // namespace
} // namespace quorell::hermesdurableruntest
