// The Hermes runs this computer relays: the "hermes.local_run" tool against
// a Hermes server on loopback (its arguments, the request, the reply's run
// id, the results, the record and the run), the runs' hooks, forgetting only
// the run that ended, and taking runs up again after a registration.

#include "localagent/runtimes/HermesLocalRuns.h"

#include "api/client/APIError.h"
#include "base/json/Document.h"
#include "localagent/hermes/HermesLocalRunRecords.h"
#include "models/chat/TurnReplies.h"
#include "platform/net/HTTPTransport.h"
#include "platform/secrets/SecretStoreError.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/localagent/ToolResultRecorder.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/hermes/FakeHermesServer.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestText.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QJsonArray>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

using namespace quorell;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace quorell::hermeslocalrunstest {
namespace {

using HermesRoute = fake::FakeHermesServer::Endpoint;

// Spelled as a bare UUID, which the refusal cases below break one way at a time. The harness
// samples its registered and recorded flags for this turn alone, so tests that read those flags
// must create their run under it.
const QString localRunTurn = u"7e6c1b2a-9f4d-4c3b-8a21-0d5e6f708192"_s;
const QString otherTurn = u"11111111-2222-4333-8444-555555555555"_s;

// The pieces of the runtime in a test: the Hermes server, the secret store
// and the records, a facts endpoint that accepts every push (or fails the
// ones scripted), the results sent and the hooks' calls in one log.
class HermesLocalRunsHarness
{
public:
    // Given a factory, the harness calls it once here and uses what it returns for the runs;
    // without one it falls back to scriptedRunDependencies(). The wire test passes a factory that
    // builds live dependencies instead.
    explicit HermesLocalRunsHarness(std::function<HermesLocalRun::Dependencies()> runDependencies = {})
    {
        // EXPECT rather than ASSERT, because a fatal GoogleTest assertion returns from the
        // function and so cannot stand in a constructor.
        EXPECT_TRUE(hermesBackend.listen());
        // The hooks capture this and use runs, records and the recorder when they are called, so
        // the harness must stay at one address for as long as runs lives.
        runs = std::make_unique<HermesLocalRuns>(HermesLocalRuns::Dependencies{
            .run = runDependencies ? runDependencies() : scriptedRunDependencies(),
            .records = records,
            .sendToolResult = [this](QString requestId, QJsonObject payload,
                                  CancellationToken token) -> QCoro::Task<void> {
                // Results go into the same log as facts, watches and answers, so one list
                // comparison can prove their order relative to each other.
                log.append(u"result"_s);
                // Both flags are sampled at the moment the result is sent. Looking after create()
                // returns could not tell whether registration and recording came before the result
                // or just after it.
                resultRunRegistered = runs->run(localRunTurn) != nullptr;
                resultRecordWritten = records.endpoints().contains(localRunTurn);
                co_await recorder.resultSender()(std::move(requestId), std::move(payload), std::move(token));
            },
            .watchTurn = [this](QString turnId) { log.append(u"watch "_s + turnId); },
            .applyLocalAnswer =
                [this](QString turnId, QString text, qint64 toolStarts) {
                    // An entry reads "answer <turn> <text> <tool starts>", so the text "Hi" with
                    // no tool started ends in " Hi 0".
                    log.append(u"answer "_s + turnId + u' ' + text + u' ' + QString::number(toolStarts));
                },
        });
    }

    // Also called directly by a test that builds a run outside the registry. Dependencies from
    // either call share this harness's log and its queue of push failures.
    HermesLocalRun::Dependencies scriptedRunDependencies()
    {
        return HermesLocalRun::Dependencies{
            .transport = transport,
            .clock = clock,
            .pushFacts = [this](QString, QJsonArray facts,
                             CancellationToken) -> QCoro::Task<TurnsAPI::PushedTurnFactsResponse> {
                // Facts are logged before a scripted failure is thrown, so a log entry proves that
                // a push was tried and not that it was accepted. A fact pushed again after a
                // failure is logged again.
                for (const QJsonValue &fact : facts)
                    log.append(u"fact "_s + fact[u"event"_s][u"event"_s].toString());
                // A failure serves one push. With a single entry queued the first push fails and
                // the next is accepted.
                if (!pushFailures.empty()) {
                    // Copied out before the pop, since pop_front() destroys the element; the
                    // copied pointer keeps the exception alive for the rethrow.
                    std::exception_ptr failure = pushFailures.front();
                    pushFailures.pop_front();
                    std::rethrow_exception(failure);
                }
                // Answering with the position of the last fact accepts the whole batch: facts at 1
                // and 2 are answered with 2.
                co_return TurnsAPI::PushedTurnFactsResponse{.p = facts.last()[u"p"_s].toInteger(),
                    .status = u"running"_s};
            },
            .readSession = {},
        };
    }

    // Gives a call that would be accepted, with the test's changes laid over it, so a case has to
    // name just what differs.
    QJsonObject arguments(const QJsonObject &extra = {}) const
    {
        QJsonObject arguments{{u"mode"_s, u"hermes.local_run"_s}, {u"turn_id"_s, localRunTurn},
            {u"api_key"_s, u"hermes-key"_s}};
        // insert() replaces the value of a key that is already there, so {"turn_id": 7} overrides
        // the valid turn id. A null value is stored as null; it does not remove the key.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            arguments.insert(it.key(), it.value());
        return arguments;
    }

    // Pumps the call to its end and returns its outcome. An empty baseUrl stands for the harness's
    // own server. It takes no cancellation token, so the cancellation test calls the runtime
    // itself.
    bool create(const QJsonObject &args, const QJsonObject &payload = {}, const QString &baseUrl = {})
    {
        const QString server = baseUrl.isEmpty() ? hermes.baseUrl().toString() : baseUrl;
        return test::runTask(runs->createHermesLocalRun(u"req-1"_s, server, payload, args));
    }

    // Waits for outstanding writes and then reads the secret store itself, not what the records
    // object holds in memory. A missing secret and an encoded empty map both come back empty, so a
    // test that must tell them apart has to ask the store.
    HermesLocalRunEndpoints storedRecords()
    {
        test::runTask(records.written());
        const std::optional<QByteArray> secret =
            secrets.secret(QString(HermesLocalRunRecords::service), QString(HermesLocalRunRecords::account));
        return secret ? json::decode<HermesLocalRunEndpoints>(*secret) : HermesLocalRunEndpoints();
    }

    // Declaration order matters for the members below: hermes is built on hermesBackend and
    // records on secrets, so each has to follow what it is built on.
    test::FakeClock clock;
    net::HTTPTransport transport;
    fake::FakeBackend hermesBackend;
    fake::FakeHermesServer hermes{hermesBackend};
    test::FakeSecretStore secrets;
    HermesLocalRunRecords records{secrets};
    test::ToolResultRecorder recorder;
    // Taken from the front, one for each push; an empty queue means that pushes are accepted.
    std::deque<std::exception_ptr> pushFailures;
    QStringList log;
    bool resultRunRegistered = false;
    bool resultRecordWritten = false;
    // Declared last so that it is destroyed first, while the log, the records and the recorder
    // that its hooks use still exist.
    std::unique_ptr<HermesLocalRuns> runs;
};

// value(0) yields an empty object when no result came, so a missing result fails the count check
// and then the comparison instead of reading out of range.
QString resultError(const test::ToolResultRecorder &recorder)
{
    EXPECT_EQ(recorder.results().size(), 1);
    return recorder.results().value(0).value(u"error"_s).toString();
}

// A refusal still answers the tool call with an error result, but it must come before any request
// or record is made.
TEST(HermesLocalRuns, RefusedArgumentsSendNothingToTheServer)
{
    // extra is laid over valid arguments and an empty baseUrl means the fake server, so a case
    // differs from a good call in one respect.
    struct Case
    {
        const char *name;
        QJsonObject extra;
        QString baseUrl;
    };
    // The "no turn id" case leaves the key in place with a null value, because a default
    // QJsonValue is null and not undefined.
    const Case cases[] = {
        {"a turn id that is no UUID", {{u"turn_id"_s, u"turn-1"_s}}, {}},
        {"a turn id in braces", {{u"turn_id"_s, u"{"_s + localRunTurn + u'}'}}, {}},
        {"a turn id as a number", {{u"turn_id"_s, 7}}, {}},
        {"no turn id", {{u"turn_id"_s, QJsonValue()}}, {}},
        {"plain http to a public address", {}, u"http://203.0.113.9:8642"_s},
        {"a key that would add a header line", {{u"api_key"_s, u"k\r\nX-Evil: 1"_s}}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh harness for each case, so the result count and the request list start empty.
        HermesLocalRunsHarness harness;
        EXPECT_FALSE(harness.create(harness.arguments(c.extra), {}, c.baseUrl));
        EXPECT_EQ(resultError(harness.recorder), u"Invalid Hermes local run arguments"_s);
        // QJsonObject lists its keys in sorted order, hence error before status. The exact list
        // also shows that no run id is reported.
        EXPECT_EQ(harness.recorder.results().value(0).keys(), (QStringList{u"error"_s, u"status"_s}));
        EXPECT_TRUE(harness.hermesBackend.requests().isEmpty());
        EXPECT_TRUE(harness.storedRecords().isEmpty());
    }
}

// Fixes the order result, binding, watch, then the rest of the relay, and follows the record from
// its writing to its removal when the run ends.
TEST(HermesLocalRuns, ACreatedRunIsRecordedAndRegisteredBeforeItsResultAndStartsAfter)
{
    HermesLocalRunsHarness harness;
    harness.hermes.on(HermesRoute::createRun).once(fake::Reply::json(QJsonObject{{u"run_id"_s, u"run_x"_s}}, 201));
    harness.hermes.on(HermesRoute::events)
        .always(fake::FakeHermesServer::events({
            QJsonObject{{u"event"_s, u"message.delta"_s}, {u"delta"_s, u"Hi"_s}},
            QJsonObject{{u"event"_s, u"run.completed"_s}, {u"output"_s, u"Hi"_s}},
        }));
    // The payload has to reach the server unchanged, while its session_id is also copied into the
    // record.
    const QJsonObject payload{{u"input"_s, u"hello"_s}, {u"session_id"_s, u"any session text"_s}};
    // The header name is in lower case to show that the match ignores case. With an empty api_key
    // nothing else would set Authorization, so one seen on the wire could only have come from
    // here.
    const QJsonObject extraHeaders{{u"X-Team"_s, u"blue"_s}, {u"authorization"_s, u"Bearer stolen"_s}};
    ASSERT_TRUE(harness.create(harness.arguments({{u"api_key"_s, u""_s}, {u"headers"_s, extraHeaders}}), payload));

    ASSERT_EQ(harness.recorder.results().size(), 1);
    EXPECT_EQ(harness.recorder.results()[0], (QJsonObject{{u"status"_s, u"success"_s}, {u"run_id"_s, u"run_x"_s}}));
    EXPECT_TRUE(harness.resultRunRegistered);
    EXPECT_TRUE(harness.resultRecordWritten);

    const QList<fake::Request> creates = harness.hermesBackend.requests("POST", "/hermes/v1/runs");
    ASSERT_EQ(creates.size(), 1);
    EXPECT_EQ(test::object(creates[0].body), payload);
    EXPECT_EQ(creates[0].header("Content-Type"), "application/json");
    EXPECT_FALSE(creates[0].hasHeader("Authorization"));
    EXPECT_EQ(creates[0].header("X-Team"), "blue");

    // Read before the pumpUntil below, because the end of the run removes the record.
    const HermesLocalRunEndpoints stored = harness.storedRecords();
    const HermesLocalRunEndpoint expected{.runId = u"run_x"_s,
        .baseUrl = harness.hermes.baseUrl().toString(),
        .apiKey = u""_s,
        .headers = {{u"X-Team"_s, u"blue"_s}, {u"authorization"_s, u"Bearer stolen"_s}},
        .sessionId = u"any session text"_s};
    // The record keeps the extra headers as given, including the authorization entry that was left
    // out of the request.
    EXPECT_EQ(stored, (HermesLocalRunEndpoints{{localRunTurn, expected}}));

    // The run relays until its end, and then nothing of it is kept.
    ASSERT_TRUE(test::pumpUntil([&] { return harness.runs->run(localRunTurn) == nullptr; }));
    // The result precedes the first fact, and the turn is watched after run.bound is pushed. The
    // finished answer is applied locally before the delta and the completion are pushed. Its
    // trailing 0 is the tool count, as the stream holds no tool event.
    EXPECT_EQ(harness.log,
        (QStringList{u"result"_s, u"fact run.bound"_s, u"watch "_s + localRunTurn,
            u"answer "_s + localRunTurn + u" Hi 0"_s, u"fact message.delta"_s, u"fact run.completed"_s}));
    EXPECT_TRUE(harness.storedRecords().isEmpty());
}

// Covers the reply's status, the shape of its body, the form of the run id and a broken
// connection. A failure in any of them must leave neither a run nor a record.
TEST(HermesLocalRuns, RepliesWithoutAnAcceptedRunIdOrSuccessAreErrors)
{
    struct Case
    {
        const char *name;
        fake::Reply reply;
        const char *error; // nothing: success
    };
    // The prefix "run_" is 4 characters, and 124 more make 128, the longest id accepted. The case
    // that appends one more letter reaches 129 and is refused.
    const QString longestId = u"run_"_s + QString(124, u'a');
    // Two accepted cases mark the edges of the id's length: one character after the prefix, and
    // 128 in total. The dropped connection carries a valid run_id in its reply, so its error comes
    // from the transport and not from the id.
    const Case cases[] = {
        {"a conflict", fake::Reply::json(QJsonObject(), 409), "HTTP 409"},
        {"unavailable", fake::Reply::text("busy", "text/plain", 503), "HTTP 503"},
        {"an array", fake::Reply::json(QJsonArray{1}), "Hermes run response missing run_id"},
        {"plain text", fake::Reply::text("run_abc"), "Hermes run response missing run_id"},
        {"no run id", fake::Reply::json(QJsonObject{{u"id"_s, u"run_a"_s}}), "Hermes run response missing run_id"},
        {"the prefix alone", fake::Reply::json(QJsonObject{{u"run_id"_s, u"run_"_s}}),
            "Hermes run response missing run_id"},
        {"the prefix in capitals", fake::Reply::json(QJsonObject{{u"run_id"_s, u"RUN_a"_s}}),
            "Hermes run response missing run_id"},
        {"a dot", fake::Reply::json(QJsonObject{{u"run_id"_s, u"run_a.b"_s}}), "Hermes run response missing run_id"},
        {"a slash", fake::Reply::json(QJsonObject{{u"run_id"_s, u"run_a/b"_s}}), "Hermes run response missing run_id"},
        {"129 characters", fake::Reply::json(QJsonObject{{u"run_id"_s, longestId + u'a'}}),
            "Hermes run response missing run_id"},
        {"128 characters", fake::Reply::json(QJsonObject{{u"run_id"_s, longestId}}), nullptr},
        {"one letter after the prefix", fake::Reply::json(QJsonObject{{u"run_id"_s, u"run_z"_s}}), nullptr},
        {"a dropped connection", fake::Reply::json(QJsonObject{{u"run_id"_s, u"run_z"_s}}).droppingAfter(0),
            "Hermes run create transport error"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HermesLocalRunsHarness harness;
        harness.hermes.on(HermesRoute::createRun).once(c.reply);
        // An accepted run begins to relay at once, so its event and state requests need an answer
        // too. Even with 404 for both, the record is expected to be there when the case is
        // checked.
        harness.hermes.on(HermesRoute::events).always(fake::Reply::json(QJsonObject(), 404));
        harness.hermes.on(HermesRoute::runState).always(fake::Reply::json(QJsonObject(), 404));
        const bool created = harness.create(harness.arguments());
        EXPECT_EQ(created, c.error == nullptr);
        if (c.error) {
            EXPECT_EQ(resultError(harness.recorder), QString::fromLatin1(c.error));
            EXPECT_EQ(harness.runs->run(localRunTurn), nullptr);
            EXPECT_TRUE(harness.storedRecords().isEmpty());
        } else {
            EXPECT_EQ(harness.recorder.results().value(0)[u"status"_s], u"success"_s);
            EXPECT_EQ(harness.storedRecords().size(), 1);
        }
    }
}

// Unlike a refusal, a cancelled call sends no result at all, and a run id that arrives after the
// cancellation is ignored.
TEST(HermesLocalRuns, ACallCancelledWhileTheServerCreatesLeavesNoTrace)
{
    HermesLocalRunsHarness harness;
    // hold() keeps the server's reply back until release(), which lets the test cancel while the
    // request is still open.
    const std::shared_ptr<fake::Gate> gate = harness.hermes.on(HermesRoute::createRun).hold();
    CancellationSource cancel;
    auto creating = harness.runs->createHermesLocalRun(u"req-1"_s, harness.hermes.baseUrl().toString(), {},
        harness.arguments(), cancel.token());
    // Cancelling before the request has arrived would test a call that never reached the server,
    // so the test waits for the gate first.
    ASSERT_TRUE(test::pumpUntil([&] { return gate->hasArrived(); }));
    cancel.cancel();
    EXPECT_FALSE(test::runTask(std::move(creating)));
    // The late reply is a valid one, and the events are pumped afterwards so that any handling of
    // it would show in the checks below.
    gate->release(fake::Reply::json(QJsonObject{{u"run_id"_s, u"run_x"_s}}));
    test::pumpEvents();
    EXPECT_TRUE(harness.recorder.results().isEmpty());
    EXPECT_EQ(harness.runs->run(localRunTurn), nullptr);
    EXPECT_TRUE(harness.storedRecords().isEmpty());
}

// Runs are registered and recorded by turn id, so two runs of one turn compete for the same place,
// and the end of a run must be matched by more than its turn.
TEST(HermesLocalRuns, ASecondRunOfTheTurnReplacesTheFirstAndItsEndLeavesTheSecondBe)
{
    HermesLocalRunsHarness harness;
    // The replies are given in the order they were added: the first create gets run_first and the
    // second run_second.
    harness.hermes.on(HermesRoute::createRun)
        .once(fake::Reply::json(QJsonObject{{u"run_id"_s, u"run_first"_s}}))
        .once(fake::Reply::json(QJsonObject{{u"run_id"_s, u"run_second"_s}}));
    // Both runs stay live until the test ends them.
    harness.hermes.on(HermesRoute::events)
        .always(fake::Reply::eventStream(
            {fake::Reply::Part{.data = ": open\n"}, fake::Reply::Part{.delay = 10s, .data = ": still\n"}}));
    ASSERT_TRUE(harness.create(harness.arguments()));
    // Copied now, because the second create puts another run in this one's place and the endpoint
    // is needed again for the late run.
    const HermesLocalRunEndpoint first = harness.runs->run(localRunTurn)->endpoint();
    ASSERT_TRUE(harness.create(harness.arguments()));
    HermesLocalRun *second = harness.runs->run(localRunTurn);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->endpoint().runId, u"run_second"_s);
    EXPECT_EQ(harness.runs->turnIds(), QStringList{localRunTurn});
    EXPECT_EQ(harness.storedRecords().value(localRunTurn).runId, u"run_second"_s);

    // The first run ending late (it was only let go) changes nothing.
    HermesLocalRun late(harness.scriptedRunDependencies(), localRunTurn, first, HermesLocalRun::Progress::fresh(),
        {.onBound = {}, .onText = {}, .onFinished = [&](HermesLocalRun &run) {
             harness.runs->forgetHermesLocalRun(run);
         }});
    // finish() calls onFinished, which asks the registry to forget this run. Its turn is the same
    // as the second run's, so forgetting by turn id alone would drop the live run and its record.
    late.finish();
    EXPECT_EQ(harness.runs->run(localRunTurn), second);
    EXPECT_EQ(harness.storedRecords().value(localRunTurn).runId, u"run_second"_s);

    // Its own end drops both.
    second->finish();
    // Here the run that ends is the registered one, so the registry entry and the record both go.
    // The pointer is not used after finish().
    EXPECT_EQ(harness.runs->run(localRunTurn), nullptr);
    EXPECT_TRUE(harness.storedRecords().isEmpty());
}

// Three records meet three reported runs. One pair agrees on turn and run id, one agrees on the
// turn alone, and the last record and the last report have no counterpart.
TEST(HermesLocalRuns, RegistrationTakesUpRecordedRunsAndPrunesTheRest)
{
    HermesLocalRunsHarness harness;
    harness.hermes.on(HermesRoute::runState).always(fake::Reply::json(QJsonObject{{u"status"_s, u"running"_s}}));
    // In an event stream a line that begins with a colon is a comment and carries no event. The
    // second part's ten-second delay keeps the stream open, so the run neither progresses nor ends
    // during the test.
    harness.hermes.on(HermesRoute::events)
        .always(fake::Reply::eventStream(
            {fake::Reply::Part{.data = ": open\n"}, fake::Reply::Part{.delay = 10s, .data = ": still\n"}}));
    const auto endpointOf = [&](const QString &runId) {
        return HermesLocalRunEndpoint{.runId = runId, .baseUrl = harness.hermes.baseUrl().toString()};
    };
    const QString staleTurn = u"99999999-2222-4333-8444-555555555555"_s;
    const QString mismatchedTurn = u"88888888-2222-4333-8444-555555555555"_s;
    // Written straight into the store, as if an earlier process had left it there. The records
    // object already exists at this point and still has to find the entries when the runs are
    // resumed.
    harness.secrets.setSecret(QString(HermesLocalRunRecords::service), QString(HermesLocalRunRecords::account),
        json::encode(HermesLocalRunEndpoints{{localRunTurn, endpointOf(u"run_1"_s)},
            {mismatchedTurn, endpointOf(u"run_2"_s)}, {staleTurn, endpointOf(u"run_3"_s)}}));

    QStringList watched;
    // p is the position through which the backend already has the run's facts; 41 means that the
    // next fact must be number 42.
    LocalAgentRuntimes::HermesResume resume{
        .runs = {{.turnId = localRunTurn, .runId = u"run_1"_s, .p = 41},
            {.turnId = mismatchedTurn, .runId = u"run_other"_s, .p = 3},
            {.turnId = otherTurn, .runId = u"run_4"_s, .p = 0}},
        .isSameAccount = [] { return true; },
        .watchTurn = [&](QString turnId) -> QCoro::Task<bool> {
            watched.append(turnId);
            co_return true;
        },
    };
    test::runTask(harness.runs->resumeHermesLocalRuns(resume));

    // The mismatched turn is passed over because its record names another run, and otherTurn
    // because it has no record and so no server to reach.
    EXPECT_EQ(watched, QStringList{localRunTurn});
    EXPECT_EQ(harness.runs->turnIds(), QStringList{localRunTurn});
    HermesLocalRun *resumed = harness.runs->run(localRunTurn);
    ASSERT_NE(resumed, nullptr);
    // A run that the backend reports is bound from the start and does not have to wait for a
    // run.bound push of its own.
    EXPECT_TRUE(resumed->isBound());
    // Follows from p = 41: sent through 41, next 42. Starting again at 1 would reuse positions the
    // backend already holds.
    EXPECT_EQ(resumed->nextP(), 42);
    EXPECT_EQ(resumed->sentThroughP(), 41);
    EXPECT_TRUE(resumed->isObserving());
    EXPECT_FALSE(resumed->showsText());
    // Pruning goes by turn and not by run id. The mismatched turn was reported, so its record
    // stays although its run was not taken up; the stale turn was not reported, so its record
    // goes.
    EXPECT_EQ(harness.storedRecords().keys(), (QStringList{localRunTurn, mismatchedTurn}));
    ASSERT_TRUE(
        test::pumpUntil([&] { return !harness.hermesBackend.requests("GET", "/hermes/v1/runs/run_1").isEmpty(); }));

    // Again after a reconnect: the live run is watched again, nothing else is made.
    watched.clear();
    test::runTask(harness.runs->resumeHermesLocalRuns(resume));
    EXPECT_EQ(watched, QStringList{localRunTurn});
    // Comparing the pointer shows that it is the same object, not a new run with an equal
    // endpoint.
    EXPECT_EQ(harness.runs->run(localRunTurn), resumed);
}

// Approvals are matched by run id, not by turn id, so an answer meant for another run must not
// clear this one's pending flag.
TEST(HermesLocalRuns, AnAnsweredApprovalLetsOnlyTheRunOfThatIdRelayItsNextOne)
{
    HermesLocalRunsHarness harness;
    harness.hermes.on(HermesRoute::createRun).once(fake::Reply::json(QJsonObject{{u"run_id"_s, u"run_x"_s}}));
    harness.hermes.on(HermesRoute::events)
        .always(fake::Reply::eventStream({
            fake::Reply::Part{.data = "data: {\"event\": \"approval.request\", \"command\": \"ls\"}\n\n"},
            fake::Reply::Part{.delay = 10s, .data = ": still\n"},
        }));
    ASSERT_TRUE(harness.create(harness.arguments()));
    HermesLocalRun *run = harness.runs->run(localRunTurn);
    // create() returns before the stream has been read, so the flag is awaited and not checked at
    // once.
    ASSERT_TRUE(test::pumpUntil([&] { return run->pendingApproval(); }));

    harness.runs->approvalAnswered(u"run_other"_s);
    EXPECT_TRUE(run->pendingApproval());
    harness.runs->approvalAnswered(u"run_x"_s);
    EXPECT_FALSE(run->pendingApproval());
}

// A failed push leaves its fact in pending(), and a later registration makes the same run send it;
// no second run is made.
TEST(HermesLocalRuns, ALiveRunPushesWhatItHeldWhenTheRelayIsBack)
{
    HermesLocalRunsHarness harness;
    // One scripted failure hits the first push, which carries run.bound. The queue is then empty,
    // so the next push goes through.
    harness.pushFailures.push_back(std::make_exception_ptr(APIError(apierror::RunKeyExpired{})));
    harness.hermes.on(HermesRoute::createRun).once(fake::Reply::json(QJsonObject{{u"run_id"_s, u"run_x"_s}}));
    harness.hermes.on(HermesRoute::events)
        .always(fake::Reply::eventStream(
            {fake::Reply::Part{.data = ": open\n"}, fake::Reply::Part{.delay = 10s, .data = ": still\n"}}));
    ASSERT_TRUE(harness.create(harness.arguments()));
    HermesLocalRun *run = harness.runs->run(localRunTurn);
    // The fact is logged before the failure is thrown, so the log alone could satisfy the wait
    // while the push is still under way. isPushing() shows when it has settled.
    ASSERT_TRUE(test::pumpUntil([&] { return harness.log.contains(u"fact run.bound"_s) && !run->isPushing(); }));
    EXPECT_EQ(run->pending().size(), 1);
    EXPECT_FALSE(run->isBound());

    QStringList watched;
    // p = 0 tells the run that the backend has taken none of its facts, so run.bound is still
    // owed.
    test::runTask(harness.runs->resumeHermesLocalRuns({
        .runs = {{.turnId = localRunTurn, .runId = u"run_x"_s, .p = 0}},
        .isSameAccount = [] { return true; },
        .watchTurn = [&](QString turnId) -> QCoro::Task<bool> {
            watched.append(turnId);
            co_return true;
        },
    }));
    // Not bound yet: watched once the backend takes the facts.
    EXPECT_TRUE(watched.isEmpty());
    ASSERT_TRUE(test::pumpUntil([&] { return run->pending().isEmpty(); }));
    EXPECT_TRUE(run->isBound());
    // This watch comes through the hook given to the registry at construction. The callback passed
    // with the resume stayed unused, as watched was empty above.
    EXPECT_TRUE(harness.log.contains(u"watch "_s + localRunTurn));
}

// The account can change while a resume waits on its callbacks. The run already taken up stays,
// but no further run is started and no record is pruned.
TEST(HermesLocalRuns, ResumingStopsWithoutPruningOnceTheAccountChanges)
{
    HermesLocalRunsHarness harness;
    harness.hermes.on(HermesRoute::runState).always(fake::Reply::json(QJsonObject{{u"status"_s, u"running"_s}}));
    harness.hermes.on(HermesRoute::events)
        .always(fake::Reply::eventStream(
            {fake::Reply::Part{.data = ": open\n"}, fake::Reply::Part{.delay = 10s, .data = ": still\n"}}));
    // The third record has no reported run, so a resume that got as far as pruning would remove
    // it. Finding all three afterwards shows that this step was not reached.
    const HermesLocalRunEndpoints stored{{localRunTurn,
                                             {.runId = u"run_1"_s, .baseUrl = harness.hermes.baseUrl().toString()}},
        {otherTurn, {.runId = u"run_2"_s, .baseUrl = harness.hermes.baseUrl().toString()}},
        {u"99999999-2222-4333-8444-555555555555"_s,
            {.runId = u"run_3"_s, .baseUrl = harness.hermes.baseUrl().toString()}}};
    harness.secrets.setSecret(QString(HermesLocalRunRecords::service), QString(HermesLocalRunRecords::account),
        json::encode(stored));
    bool sameAccount = true;
    // watchTurn for the first run flips sameAccount, so the account is the same when that run is
    // taken up and different by the time the second one is due.
    test::runTask(harness.runs->resumeHermesLocalRuns({
        .runs = {{.turnId = localRunTurn, .runId = u"run_1"_s, .p = 1},
            {.turnId = otherTurn, .runId = u"run_2"_s, .p = 1}},
        .isSameAccount = [&] { return sameAccount; },
        .watchTurn = [&](QString) -> QCoro::Task<bool> {
            sameAccount = false;
            co_return true;
        },
    }));
    EXPECT_EQ(harness.runs->turnIds(), QStringList{localRunTurn});
    EXPECT_EQ(harness.storedRecords(), stored);
}

// A store that cannot be read must not be taken for an empty one: writing on that belief would
// erase the records it still holds.
TEST(HermesLocalRuns, AStoreThatCannotBeReadIsNeitherPrunedNorOverwritten)
{
    HermesLocalRunsHarness harness;
    harness.hermes.on(HermesRoute::createRun).once(fake::Reply::json(QJsonObject{{u"run_id"_s, u"run_x"_s}}));
    harness.hermes.on(HermesRoute::runState).always(fake::Reply::json(QJsonObject{{u"status"_s, u"running"_s}}));
    harness.hermes.on(HermesRoute::events)
        .always(fake::Reply::eventStream(
            {fake::Reply::Part{.data = ": open\n"}, fake::Reply::Part{.delay = 10s, .data = ": still\n"}}));
    const HermesLocalRunEndpoints stored{
        {otherTurn, {.runId = u"run_2"_s, .baseUrl = harness.hermes.baseUrl().toString()}}};
    harness.secrets.setSecret(QString(HermesLocalRunRecords::service), QString(HermesLocalRunRecords::account),
        json::encode(stored));
    // From here the records object cannot get at the store, while storedRecords() still sees the
    // contents through the fake.
    harness.secrets.setFailure(SecretStoreError::Kind::accessDenied);
    QStringList watched;
    // Builds a registration that reports the given runs for an unchanged account and notes the
    // turns it is asked to watch.
    const auto resumeOf = [&](QList<LocalAgentStatusDTO::HermesLocalRunDTO> runs) {
        return LocalAgentRuntimes::HermesResume{
            .runs = std::move(runs),
            .isSameAccount = [] { return true; },
            .watchTurn = [&](QString turnId) -> QCoro::Task<bool> {
                watched.append(turnId);
                co_return true;
            },
        };
    };

    // Neither a registration that reports nothing nor a new run replaces
    // what the store holds.
    test::runTask(harness.runs->resumeHermesLocalRuns(resumeOf({})));
    // The run is created even though its record cannot be stored, and that record has to be
    // remembered until the store can be used again.
    ASSERT_TRUE(harness.create(harness.arguments()));
    EXPECT_EQ(harness.storedRecords(), stored);

    // Once the store reads again, both records are there and kept.
    harness.secrets.setFailure(std::nullopt);
    // The resume has to merge two sources: run_2 is known from the store alone, and run_x from the
    // create made while the store was failing.
    test::runTask(harness.runs->resumeHermesLocalRuns(resumeOf(
        {{.turnId = otherTurn, .runId = u"run_2"_s, .p = 3}, {.turnId = localRunTurn, .runId = u"run_x"_s, .p = 1}})));
    EXPECT_EQ(harness.runs->turnIds(), (QStringList{otherTurn, localRunTurn}));
    // Asks just for otherTurn, so the test does not settle whether the run that was already live
    // is watched through this callback too.
    EXPECT_TRUE(watched.contains(otherTurn));
    EXPECT_EQ(harness.storedRecords().keys(), (QStringList{otherTurn, localRunTurn}));
    EXPECT_EQ(harness.storedRecords().value(localRunTurn).runId, u"run_x"_s);
}

// Shows three separate effects: a stop request leaves the run live, finishing all runs keeps their
// records, and clearing the records removes the secret itself.
TEST(HermesLocalRuns, StopDisconnectAndForgettingTheAccount)
{
    HermesLocalRunsHarness harness;
    harness.hermes.on(HermesRoute::createRun).once(fake::Reply::json(QJsonObject{{u"run_id"_s, u"run_x"_s}}));
    harness.hermes.on(HermesRoute::stop).always(fake::Reply::json(QJsonObject{{u"status"_s, u"stopping"_s}}));
    harness.hermes.on(HermesRoute::events)
        .always(fake::Reply::eventStream(
            {fake::Reply::Part{.data = ": open\n"}, fake::Reply::Part{.delay = 10s, .data = ": still\n"}}));
    ASSERT_TRUE(harness.create(harness.arguments()));

    // No run exists for this turn, so the call must send nothing; the count of one stop request
    // below covers both calls.
    test::runTask(harness.runs->stopHermesLocalRun(otherTurn));
    test::runTask(harness.runs->stopHermesLocalRun(localRunTurn));
    const QList<fake::Request> stops = harness.hermesBackend.requests("POST", "/hermes/v1/runs/run_x/stop");
    ASSERT_EQ(stops.size(), 1);
    EXPECT_EQ(stops[0].header("Authorization"), "Bearer hermes-key");
    // Stopping just asks the server. The run stays registered, since its stream has not ended yet.
    EXPECT_NE(harness.runs->run(localRunTurn), nullptr);

    // A QPointer turns null if the run is deleted. didFinish() is called through it below, so the
    // run has to outlive its removal from the registry at least that long.
    const QPointer<HermesLocalRun> run = harness.runs->run(localRunTurn);
    harness.runs->finishHermesLocalRuns();
    EXPECT_TRUE(harness.runs->turnIds().isEmpty());
    EXPECT_TRUE(run->didFinish());
    // In contrast to a run that ends by itself, finishing them all leaves the records, so a later
    // registration can still take the runs up.
    EXPECT_EQ(harness.storedRecords().keys(), QStringList{localRunTurn});

    harness.runs->clearHermesLocalRunRecords();
    EXPECT_TRUE(harness.storedRecords().isEmpty());
    // storedRecords() would also be empty for an encoded empty map, so the store is asked directly
    // whether the secret is gone.
    EXPECT_FALSE(
        harness.secrets.secret(QString(HermesLocalRunRecords::service), QString(HermesLocalRunRecords::account)));
}

// The live facts binding, through a real API client against the fake
// backend, beside the Hermes server on the same loopback backend.
class HermesLocalRunsWireTest : public test::APIClientFixture
{};

// Follows one run through two relays that share nothing but the stored records and the backend,
// and checks the facts' positions, their text and the credentials on each request.
TEST_F(HermesLocalRunsWireTest, ARunReachesTheTurnInOrderOnceEachAcrossARelaunchWithTheAccountsCredentialsOnly)
{
    // Created before anything else so that the log check at the end covers the lines of the whole
    // test.
    const test::LogCapture logs;
    // Answers with the position of the last fact in the push, which accepts the batch through that
    // point.
    backend.on("POST", "/api/v1/turns/{id}/facts").always([](const fake::Request &request) {
        const QJsonArray events = request.json().object()[u"events"_s].toArray();
        return fake::Reply::json(QJsonObject{{u"p"_s, events.last()[u"p"_s]}, {u"status"_s, u"running"_s}});
    });
    // Built on the API's own backend, so one request list holds both kinds of traffic, told apart
    // by the "/hermes/" path prefix.
    fake::FakeHermesServer hermes(backend);
    hermes.on(HermesRoute::createRun).once(fake::Reply::json(QJsonObject{{u"run_id"_s, u"run_w"_s}}));
    // Before the relaunch the stream gives one delta and stays open; after
    // it the rest of the run.
    hermes.on(HermesRoute::events)
        .once(fake::Reply::eventStream({
            fake::FakeHermesServer::event(QJsonObject{{u"event"_s, u"message.delta"_s}, {u"delta"_s, u"Hel"_s}}),
            fake::Reply::Part{.delay = 10s, .data = ": still\n"},
        }))
        .once(fake::FakeHermesServer::events({
            QJsonObject{{u"event"_s, u"message.delta"_s}, {u"delta"_s, u"lo"_s}},
            QJsonObject{{u"event"_s, u"run.completed"_s}, {u"output"_s, u"Hello"_s}},
        }));
    // The resumed relay asks for the run's state, and "running" tells it that there is still a
    // stream to follow.
    hermes.setRunState(u"run_w"_s, QJsonObject{{u"status"_s, u"running"_s}});
    const QByteArray factsPath = "/api/v1/turns/" + localRunTurn.toLatin1() + "/facts";
    // Every fact the turn received, as "p event text".
    const auto received = [&] {
        QStringList facts;
        // The list is rebuilt from all pushes on each call and nothing is merged, so a fact sent
        // twice would appear twice in the final comparison.
        for (const fake::Request &push : backend.requests("POST", factsPath)) {
            EXPECT_EQ(push.header("Authorization"), "Bearer id-token-1");
            for (const QJsonValue &fact : push.json().object()[u"events"_s].toArray()) {
                const QJsonObject event = fact[u"event"_s].toObject();
                EXPECT_EQ(event[u"run_id"_s], u"run_w"_s);
                // A fact without delta or output adds an empty text, which is why the expected
                // run.bound entry ends in a space.
                facts.append(QStringList{QString::number(fact[u"p"_s].toInteger()), event[u"event"_s].toString(),
                    event[u"delta"_s].toString() + event[u"output"_s].toString()}
                                 .join(u' '));
            }
        }
        return facts;
    };

    std::optional<QByteArray> keptRecords;
    {
        // The block's end destroys this relay while its run is still live, with no finish, so the
        // record is left as an abrupt exit would leave it.
        HermesLocalRunsHarness before([this] { return HermesLocalRun::live(*client, transport, clock); });
        ASSERT_TRUE(before.create(before.arguments(), {}, hermes.baseUrl().toString()));
        // Waits for run.bound at 1 and the first delta at 2, so the cut falls at a known point and
        // p = 2 below matches what the backend has.
        ASSERT_TRUE(test::pumpUntil([&] { return received().size() == 2; }));
        // ASSERT, because a missing record would leave keptRecords empty and it is dereferenced
        // further down.
        ASSERT_EQ(before.storedRecords().keys(), QStringList{localRunTurn});
        // The raw bytes are carried over, so the second harness has to decode just what the first
        // one wrote.
        keptRecords =
            before.secrets.secret(QString(HermesLocalRunRecords::service), QString(HermesLocalRunRecords::account));
    }

    // Relaunched: a new relay over the same stored records, on a connection
    // of its own, taken up where the backend says it left off.
    net::HTTPTransport relaunchedTransport;
    HermesLocalRunsHarness after([&] { return HermesLocalRun::live(*client, relaunchedTransport, clock); });
    after.secrets.setSecret(QString(HermesLocalRunRecords::service), QString(HermesLocalRunRecords::account),
        *keptRecords);
    QStringList watched;
    // With p = 2 reported, the second relay's first fact must be number 3.
    test::runTask(after.runs->resumeHermesLocalRuns({
        .runs = {{.turnId = localRunTurn, .runId = u"run_w"_s, .p = 2}},
        .isSameAccount = [] { return true; },
        .watchTurn = [&](QString turnId) -> QCoro::Task<bool> {
            watched.append(turnId);
            co_return true;
        },
    }));
    EXPECT_EQ(watched, QStringList{localRunTurn});
    ASSERT_TRUE(test::pumpUntil([&] { return after.runs->run(localRunTurn) == nullptr; }));

    // Positions run from 1 to 4 with no gap or repeat across the two relays, and run.bound is not
    // sent a second time.
    EXPECT_EQ(received(),
        (QStringList{u"1 run.bound "_s, u"2 message.delta Hel"_s, u"3 message.delta lo"_s,
            u"4 run.completed Hello"_s}));
    EXPECT_TRUE(after.storedRecords().isEmpty());
    // One state request in total: the relay that created the run made none, and the resumed one
    // asked once.
    EXPECT_EQ(hermes.received(HermesRoute::runState).size(), 1);

    // The Hermes server's key goes to the Hermes server only, and to no log.
    for (const fake::Request &request : backend.requests()) {
        const bool toHermes = request.path().startsWith("/hermes/");
        if (toHermes)
            EXPECT_EQ(request.header("Authorization"), "Bearer hermes-key") << request.path().toStdString();
        // Checks all headers and not just Authorization, so the key would also be noticed under
        // another name in a request to the API.
        for (const auto &[name, value] : request.headers)
            EXPECT_TRUE(toHermes || !value.contains("hermes-key")) << name.toStdString();
    }
    for (const QString &line : logs.lines())
        EXPECT_FALSE(line.contains(u"hermes-key"_s)) << line.toStdString();
}

} // namespace
} // namespace quorell::hermeslocalrunstest
