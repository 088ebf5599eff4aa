// The relay of one Hermes run: the facts it numbers, merges and pushes in
// batches, how the backend's replies and failures steer the push loop, the
// event stream and the run-state polls against a Hermes server on loopback,
// the preview, approvals, the session answer and the stop request.

#include "localagent/hermes/HermesLocalRun.h"

#include "api/client/APIError.h"
#include "base/async/SharedCompletion.h"
#include "models/chat/TurnReplies.h"
#include "platform/net/HTTPTransport.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestText.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/hermes/FakeHermesServer.h"

#include <QtCore/QJsonArray>
#include <QtCore/QPointer>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <variant>

using namespace quorell;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace quorell::hermeslocalruntest {
namespace {

using HermesRoute = fake::FakeHermesServer::Endpoint;

const QString hermesRunId = u"run_abc"_s;
const QString hermesTurnId = u"7E6C1B2A-9F4D-4C3B-8A21-0D5E6F708192"_s;

// Unlike deltas, these facts do not merge, so n calls give n queued facts. Tests use them wherever
// the number of facts matters.
QJsonObject toolStarted(int n)
{
    return QJsonObject{{u"event"_s, u"tool.started"_s}, {u"tool"_s, QString::number(n)}};
}

QJsonObject delta(const QString &text)
{
    return QJsonObject{{u"event"_s, u"message.delta"_s}, {u"delta"_s, text}};
}

// Gives each fact as its number and event name, such as "1:message.delta 2:tool.started", so that
// one comparison checks numbering, kind and order.
QString kinds(const QList<HermesLocalRun::Fact> &facts)
{
    QStringList names;
    for (const HermesLocalRun::Fact &fact : facts)
        names.append(QString::number(fact.p) + u':' + fact.event.value(u"event"_s).toString());
    return names.join(u' ');
}

// The backend's facts endpoint, scripted: every push is recorded; the next
// one may be held until the test releases it; replies come from the script
// in order, then {"p": the batch's last p, "status": "running"}.
class ScriptedFactsEndpoint
{
public:
    using Outcome = std::variant<TurnsAPI::PushedTurnFactsResponse, std::exception_ptr>;

    // One entry per push, including pushes that go on to fail, so a batch that is retried appears
    // again.
    QList<QJsonArray> batches;
    std::deque<Outcome> script;

    // Holds the next push until release().
    void holdNext() { m_held = SharedCompletion<>(); }
    // Has an effect only once a push has reached the hold; called earlier, it leaves the hold
    // armed and the next push would still wait. Tests therefore wait for the batch to be recorded
    // before they release it.
    void release()
    {
        if (m_holding)
            m_holding->finish();
        m_holding.reset();
    }

    QCoro::Task<TurnsAPI::PushedTurnFactsResponse> push(QString, QJsonArray facts, CancellationToken token)
    {
        // Recorded before any waiting, so a test can take batches.size() == 1 as the sign that a
        // push is in flight.
        batches.append(facts);
        if (m_held) {
            // Moving the hold out of m_held makes it apply to a single push. The coroutine awaits
            // its own copy because release() clears m_holding.
            m_holding = std::exchange(m_held, std::nullopt);
            const SharedCompletion<> holding = *m_holding;
            co_await holding.wait(token);
        }
        // Without a script the whole batch is acknowledged. This needs a batch with at least one
        // fact, as last() must not be called on an empty array.
        if (script.empty())
            co_return TurnsAPI::PushedTurnFactsResponse{.p = facts.last()[u"p"_s].toInteger(), .status = u"running"_s};
        // The entry is taken after the wait and removed before a failure is thrown, so each
        // scripted failure hits one push and the retry gets the next entry.
        Outcome outcome = script.front();
        script.pop_front();
        if (auto *error = std::get_if<std::exception_ptr>(&outcome))
            std::rethrow_exception(*error);
        co_return std::get<TurnsAPI::PushedTurnFactsResponse>(outcome);
    }

    // Every fact pushed, in the order pushed.
    QStringList pushedKinds() const
    {
        // Flattens the batches, so the result does not show where one ended; facts sent twice are
        // listed twice.
        QStringList names;
        for (const QJsonArray &batch : batches)
            for (const QJsonValue &fact : batch)
                names.append(QString::number(fact[u"p"_s].toInteger()) + u':'
                    + fact[u"event"_s][u"event"_s].toString());
        return names;
    }

private:
    // Armed by holdNext() and not yet met by a push.
    std::optional<SharedCompletion<>> m_held;
    // The hold that a push is waiting on now, and the one release() finishes.
    std::optional<SharedCompletion<>> m_holding;
};

// Wrapped as an exception_ptr so that a script can mix HTTP errors with other exception types. The
// message matters for 409, where it decides between retrying and giving up.
std::exception_ptr httpFailure(int status, std::optional<QString> message = std::nullopt)
{
    return std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = status, .message = std::move(message)}));
}

// Wires a relay to a Hermes server on loopback, a scripted facts endpoint and a clock that tests
// move by hand. The relay's own pauses therefore take no real time, while network traffic still
// needs the event loop to be pumped.
class HermesLocalRunTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its server.
    void SetUp() override { ASSERT_TRUE(hermesBackend.listen()); }

    // An empty baseUrl means the loopback server. The stored lower-case authorization header
    // clashes with apiKey, so a test that sees "Bearer hermes-key" also proves which of the two
    // wins.
    HermesLocalRun::Endpoint endpoint(const QString &baseUrl = {})
    {
        return HermesLocalRun::Endpoint{
            .runId = hermesRunId,
            .baseUrl = baseUrl.isEmpty() ? hermes.baseUrl().toString() : baseUrl,
            .apiKey = u"hermes-key"_s,
            .headers = {{u"X-Extra"_s, u"1"_s}, {u"authorization"_s, u"Bearer other"_s}},
            .sessionId = u"0D5E6F70-8192-4C3B-8A21-7E6C1B2A9F4D"_s,
        };
    }

    HermesLocalRun::Dependencies dependencies()
    {
        HermesLocalRun::Dependencies deps{
            .transport = transport,
            .clock = clock,
            .pushFacts =
                [this](QString turnId, QJsonArray facts, CancellationToken token) {
                    return facts_.push(std::move(turnId), std::move(facts), std::move(token));
                },
            .readSession = [this](net::HTTPRequest request,
                               CancellationToken) -> QCoro::Task<HermesSessionRecovery::SessionResult> {
                // The request is noted and not sent. The answer comes from sessionResult as it is
                // at the time of the call, so a test may set it after the relay is made.
                sessionRequests.append(request.url.path());
                co_return HermesSessionRecovery::SessionResult{.result = sessionResult};
            },
        };
        // An empty function tells the relay that it has no way to read sessions. The flag is
        // looked at here, so it must be set before makeRun().
        if (!readsSessions)
            deps.readSession = {};
        return deps;
    }

    // Replaces the relay of an earlier call, which is destroyed once the new one has been built.
    // References returned before are then dangling, so tests that loop over cases take a new one
    // each time.
    HermesLocalRun &makeRun(HermesLocalRun::Progress progress, const QString &baseUrl = {})
    {
        run = std::make_unique<HermesLocalRun>(dependencies(), hermesTurnId, endpoint(baseUrl), progress,
            HermesLocalRun::Callbacks{
                .onBound = [this] { ++bound; },
                .onText =
                    [this](QString text, qint64 toolStarts) {
                        texts.append({text, toolStarts});
                    },
                .onFinished = [this](HermesLocalRun &) { ++finished; },
            });
        return *run;
    }

    // The next pause the run sleeps is exactly `pause`.
    void expectPause(std::chrono::milliseconds pause)
    {
        // Exactly one sleeper is required, so a second timer running alongside would fail the test
        // instead of being woken unnoticed.
        ASSERT_TRUE(test::pumpUntil([&] { return clock.pendingSleepers() == 1; }));
        // Checks both sides of the deadline. For 500 ms the clock moves by 499, the events are
        // pumped so that an early sleeper could wake, and the last millisecond must then end the
        // sleep. A fatal assertion in this helper leaves the helper only, not the calling test.
        clock.advance(pause - 1ms);
        test::pumpEvents();
        ASSERT_EQ(clock.pendingSleepers(), 1) << "woke before " << pause.count() << " ms";
        clock.advance(1ms);
        // Waits until the sleeper is really gone; otherwise the next expectPause() could count
        // this same sleeper again.
        ASSERT_TRUE(test::pumpUntil([&] { return clock.pendingSleepers() == 0; }));
    }

    QList<fake::Request> hermesRequests(QByteArrayView method, QByteArrayView path)
    {
        return hermesBackend.requests(method, path);
    }

    test::FakeClock clock;
    net::HTTPTransport transport;
    fake::FakeBackend hermesBackend;
    fake::FakeHermesServer hermes{hermesBackend};
    ScriptedFactsEndpoint facts_;
    QJsonObject sessionResult;
    bool readsSessions = true;
    // Paths of the session reads, in the order asked for.
    QStringList sessionRequests;
    // Declared after the clock, transport, servers and facts_, so it is destroyed before them.
    // That matters because its pushFacts function reaches facts_ through the fixture.
    std::unique_ptr<HermesLocalRun> run;
    // Counts onBound calls, and the next field counts onFinished calls. They are counters and not
    // flags so that a repeated callback is noticed.
    int bound = 0;
    int finished = 0;
    // Each onText call as the preview text and the number of tool starts seen so far.
    QList<std::pair<QString, qint64>> texts;
};

TEST_F(HermesLocalRunTest, AFreshRunRelaysItsStreamFromRunBoundToTheEnd)
{
    hermes.on(HermesRoute::events)
        .once(fake::FakeHermesServer::events({
            test::object(R"({"event": "message.delta", "delta": "Hello"})"),
            test::object(R"({"event": "tool.started", "tool": "terminal"})"),
            test::object(R"({"event": "run.completed", "output": "Hello world"})"),
        }));
    HermesLocalRun &relay = makeRun(HermesLocalRun::Progress::fresh());
    // False means a run that has just begun: run.bound is queued as the first fact and the stream
    // is opened without a poll beforehand.
    relay.start(false);
    ASSERT_TRUE(test::pumpUntil([&] { return finished == 1; }));

    EXPECT_EQ(facts_.pushedKinds().first(), u"1:run.bound"_s);
    EXPECT_EQ(facts_.batches.first().first()[u"event"_s][u"run_id"_s].toString(), hermesRunId);
    EXPECT_EQ(facts_.pushedKinds().join(u' '), u"1:run.bound 2:message.delta 3:tool.started 4:run.completed"_s);
    EXPECT_EQ(bound, 1);
    EXPECT_TRUE(relay.didFinish());
    EXPECT_TRUE(relay.pending().isEmpty());
    // The preview is reported again when a tool starts, with the same text and the count raised
    // from 0 to 1. The output of run.completed is not reported as text.
    const QList<std::pair<QString, qint64>> expectedTexts{{u"Hello"_s, 0}, {u"Hello"_s, 1}};
    EXPECT_EQ(texts, expectedTexts);

    const QList<fake::Request> streams = hermesRequests("GET", "/hermes/v1/runs/run_abc/events");
    // The end arrived on the stream, so it is not opened a second time.
    ASSERT_EQ(streams.size(), 1);
    EXPECT_EQ(streams[0].header("Authorization"), "Bearer hermes-key");
    EXPECT_EQ(streams[0].header("X-Extra"), "1");
}

TEST_F(HermesLocalRunTest, AResumedRunPollsFirstNumbersOnAndShowsNoText)
{
    // The poll has to say that the run is live before the stream is opened.
    hermes.on(HermesRoute::runState).once(fake::Reply::json(test::object(R"({"status": "running"})")));
    hermes.on(HermesRoute::events)
        .once(fake::FakeHermesServer::events({
            test::object(R"({"event": "message.delta", "delta": "word"})"),
            test::object(R"({"event": "run.failed", "error": "boom"})"),
        }));
    // 41 is the last number already used, so the next fact gets 42.
    HermesLocalRun &relay = makeRun(HermesLocalRun::Progress::resumed(41));
    relay.start(true);
    ASSERT_TRUE(test::pumpUntil([&] { return finished == 1; }));

    EXPECT_EQ(facts_.pushedKinds().join(u' '), u"42:message.delta 43:run.failed"_s);
    // A resumed run was bound earlier: it queues no run.bound and does not call onBound. The delta
    // "word" is still pushed as a fact, though the preview stays silent.
    EXPECT_EQ(bound, 0);
    EXPECT_TRUE(texts.isEmpty());
    // One poll at the start is enough, since run.failed on the stream settles the end.
    EXPECT_EQ(hermesRequests("GET", "/hermes/v1/runs/run_abc").size(), 1);
}

TEST_F(HermesLocalRunTest, UnsentDeltasMergeAndOnesInFlightStayAsTheyAre)
{
    // The relay is not started. Queuing a fact is enough to get it pushed, which lets a test
    // examine the queue without a stream.
    HermesLocalRun &relay = makeRun(HermesLocalRun::Progress::resumed(0));
    relay.enqueue(delta(u"a"_s));
    relay.enqueue(delta(u"b"_s));
    relay.enqueue(delta(u"c"_s));
    ASSERT_EQ(relay.pending().size(), 1);
    EXPECT_EQ(relay.pending()[0].event[u"delta"_s].toString(), u"abc"_s);

    // Armed after the facts were queued, yet in time for the first push, because pushing begins
    // from the event loop and not inside enqueue(). That is also why the three deltas could still
    // merge into "abc".
    facts_.holdNext();
    ASSERT_TRUE(test::pumpUntil([&] { return facts_.batches.size() == 1; }));
    // Fact 1 has left with the text "abc", so changing it now would lose the addition. "d" opens
    // fact 2 and "e" joins it there.
    relay.enqueue(delta(u"d"_s));
    relay.enqueue(delta(u"e"_s));
    EXPECT_EQ(kinds(relay.pending()), u"1:message.delta 2:message.delta"_s);
    EXPECT_EQ(relay.pending()[0].event[u"delta"_s].toString(), u"abc"_s);
    EXPECT_EQ(relay.pending()[1].event[u"delta"_s].toString(), u"de"_s);
    facts_.release();
    ASSERT_TRUE(test::pumpUntil([&] { return relay.pending().isEmpty(); }));
    EXPECT_EQ(facts_.batches.size(), 2);
}

TEST_F(HermesLocalRunTest, AReplyPastTheMergedDeltasAcknowledgesTheirTextToo)
{
    // The run stays live on the server while the test queues its facts.
    hermes.setRunState(hermesRunId, test::object(R"({"status": "running"})"));
    HermesLocalRun &relay = makeRun(HermesLocalRun::Progress::resumed(0));
    relay.start(true);
    // While fact 1 is held, "b" and "c" merge into fact 2. The reply then names 2 although only
    // fact 1 was in the batch, which means that the backend already has the merged text and fact 2
    // must go without being sent.
    facts_.script.push_back(TurnsAPI::PushedTurnFactsResponse{.p = 2, .status = u"running"_s});
    facts_.holdNext();
    relay.enqueue(delta(u"a"_s));
    ASSERT_TRUE(test::pumpUntil([&] { return facts_.batches.size() == 1; }));
    relay.enqueue(delta(u"b"_s));
    relay.enqueue(delta(u"c"_s));
    facts_.release();
    // Waiting for the push to end as well makes sure that "d" meets an idle relay with an empty
    // queue.
    ASSERT_TRUE(test::pumpUntil([&] { return relay.pending().isEmpty() && !relay.isPushing(); }));

    // The new delta must start afresh as fact 3 with "d" alone. Text kept from the acknowledged
    // fact would give "bcd" and show the words twice.
    relay.enqueue(delta(u"d"_s));
    ASSERT_EQ(relay.pending().size(), 1);
    EXPECT_EQ(relay.pending()[0].event[u"delta"_s].toString(), u"d"_s);
    ASSERT_TRUE(test::pumpUntil([&] { return relay.pending().isEmpty(); }));
    EXPECT_EQ(facts_.pushedKinds().join(u' '), u"1:message.delta 3:message.delta"_s);
    EXPECT_EQ(facts_.batches.last()[0][u"event"_s][u"delta"_s].toString(), u"d"_s);
}

TEST_F(HermesLocalRunTest, FactsGoOutInBatchesOfAtMostTwoHundred)
{
    HermesLocalRun &relay = makeRun(HermesLocalRun::Progress::resumed(0));
    // A reply below the batch's first p still acknowledges that first fact.
    facts_.script.push_back(TurnsAPI::PushedTurnFactsResponse{.p = 0, .status = u"running"_s});
    // All 451 are queued before the event loop runs, so the first batch is full. It holds 1 to
    // 200, but only fact 1 is acknowledged; the next ones hold 2 to 201, 202 to 401 and 402 to
    // 451, which gives the sizes 200, 200, 200 and 50.
    for (int i = 0; i < 451; ++i)
        relay.enqueue(toolStarted(i));
    ASSERT_TRUE(test::pumpUntil([&] { return relay.pending().isEmpty(); }));

    QList<qsizetype> sizes;
    for (const QJsonArray &batch : std::as_const(facts_.batches))
        sizes.append(batch.size());
    EXPECT_EQ(sizes, (QList<qsizetype>{200, 200, 200, 50}));
    // Taking at least the first fact as acknowledged is what moves the queue on; with nothing
    // removed, the same batch would go out again.
    EXPECT_EQ(facts_.batches[1].first()[u"p"_s].toInteger(), 2);
    EXPECT_EQ(relay.sentThroughP(), 451);
    EXPECT_FALSE(relay.isPushing());
}

TEST_F(HermesLocalRunTest, AQueueTheBackendTakesNothingOfStaysBoundedAndKeepsWhatIsInFlight)
{
    HermesLocalRun &relay = makeRun(HermesLocalRun::Progress::resumed(0));
    facts_.holdNext();
    relay.enqueue(toolStarted(0));
    // Fact 1 must be on its way before the queue overflows, or it would be as droppable as the
    // others.
    ASSERT_TRUE(test::pumpUntil([&] { return facts_.batches.size() == 1; }));
    const int extra = 50;
    // Numbers 1 to maximumPending + 50 are handed out in total. Fact 1 is kept, so the 50 that
    // make room are 2 to 51 and the queue goes on at 52, which is extra + 2.
    for (int i = 1; i < HermesLocalRun::maximumPending + extra; ++i)
        relay.enqueue(toolStarted(i));

    // The fact in flight stays; the oldest ones behind it made room.
    ASSERT_EQ(relay.pending().size(), HermesLocalRun::maximumPending);
    EXPECT_EQ(relay.pending()[0].p, 1);
    EXPECT_EQ(relay.pending()[1].p, extra + 2);
    EXPECT_EQ(relay.pending().last().p, HermesLocalRun::maximumPending + extra);
    // Dropped numbers are not given out again. The backend sees a gap after 1 and not different
    // facts under the same number.
    EXPECT_EQ(relay.nextP(), HermesLocalRun::maximumPending + extra + 1);

    facts_.release();
    ASSERT_TRUE(test::pumpUntil([&] { return relay.pending().isEmpty(); }));
    EXPECT_EQ(facts_.batches[1].first()[u"p"_s].toInteger(), extra + 2);
}

TEST_F(HermesLocalRunTest, AnEndingReplyStatusFinishesTheRelayOnce)
{
    HermesLocalRun &relay = makeRun(HermesLocalRun::Progress::resumed(0));
    // The reply acknowledges 1 to 7 of nine facts and at the same time reports an ended turn.
    // Facts 8 and 9 stay in the queue, as nothing is pushed after the end.
    facts_.script.push_back(TurnsAPI::PushedTurnFactsResponse{.p = 7, .status = u"cancelled"_s});
    for (int i = 0; i < 9; ++i)
        relay.enqueue(toolStarted(i));
    ASSERT_TRUE(test::pumpUntil([&] { return finished == 1; }));
    EXPECT_EQ(kinds(relay.pending()), u"8:tool.started 9:tool.started"_s);
    // Neither a second finish() nor a late fact may call onFinished again or start another push.
    relay.finish();
    relay.enqueue(toolStarted(10));
    test::pumpEvents();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(facts_.batches.size(), 1);
}

TEST_F(HermesLocalRunTest, PushFailuresPauseAsTheirKindSays)
{
    struct Case
    {
        const char *name;
        std::exception_ptr failure;
        int repeats;
        QList<std::chrono::milliseconds> pauses;
    };
    // An unbound run is expected to be ready soon, so its pause grows by 500 ms a time. The other
    // failures double from 1 s, and the cap shows after 8 s, where 16 s would follow but 10 s is
    // used.
    const Case cases[] = {
        {"not bound yet", httpFailure(409, u"hermes_local_run_not_bound"_s), 3, {500ms, 1000ms, 1500ms}},
        {"anything else", httpFailure(503), 7, {1s, 2s, 4s, 8s, 10s, 10s, 10s}},
        {"a transport failure", std::make_exception_ptr(std::runtime_error("down")), 2, {1s, 2s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears batches and script left by the previous case; the clock is shared and carries on.
        facts_ = ScriptedFactsEndpoint();
        bound = 0;
        for (int i = 0; i < c.repeats; ++i)
            facts_.script.push_back(c.failure);
        HermesLocalRun &relay = makeRun(HermesLocalRun::Progress::fresh());
        relay.enqueue(toolStarted(1));
        for (const std::chrono::milliseconds pause : c.pauses)
            expectPause(pause);
        ASSERT_TRUE(test::pumpUntil([&] { return relay.pending().isEmpty(); }));
        // Every failed push sends the batch again and the unscripted one after them succeeds, so
        // three failures make four batches.
        EXPECT_EQ(facts_.batches.size(), c.repeats + 1);
        // Binding is reported on the first accepted push and not on the failed ones. No run.bound
        // fact was queued here, so the accepted push alone is enough.
        EXPECT_EQ(bound, 1);
        EXPECT_TRUE(relay.isBound());
    }
}

TEST_F(HermesLocalRunTest, RefusalsEndTheRelayAndAnExpiredKeyWaitsForTheNextFact)
{
    struct Case
    {
        const char *name;
        std::exception_ptr failure;
        bool finishes;
    };
    // Among the 409 replies, the one saying the run is not bound yet is retried. Other messages,
    // and a missing message, count as a refusal. An expired key neither ends the relay nor starts
    // a timer.
    const Case cases[] = {
        {"no such turn", httpFailure(404), true},
        {"refused run", httpFailure(409, u"run_mismatch"_s), true},
        {"refused run without a message", httpFailure(409), true},
        {"expired run key", std::make_exception_ptr(APIError(apierror::RunKeyExpired{})), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        facts_ = ScriptedFactsEndpoint();
        finished = 0;
        facts_.script.push_back(c.failure);
        HermesLocalRun &relay = makeRun(HermesLocalRun::Progress::resumed(0));
        relay.enqueue(toolStarted(1));
        // The batch is recorded before its failure is thrown, so the test must also wait until the
        // push is over before it looks at the result.
        ASSERT_TRUE(test::pumpUntil([&] { return facts_.batches.size() == 1 && !relay.isPushing(); }));
        EXPECT_EQ(relay.didFinish(), c.finishes);
        EXPECT_EQ(finished, c.finishes ? 1 : 0);
        // The fact stays queued in both outcomes: the relay does not treat a refusal as an
        // acknowledgement.
        EXPECT_EQ(relay.pending().size(), 1);
        EXPECT_EQ(clock.pendingSleepers(), 0);
        if (!c.finishes) {
            // A new fact is what sets off the next attempt, and it takes the waiting one along,
            // hence a batch of two.
            relay.enqueue(toolStarted(2));
            ASSERT_TRUE(test::pumpUntil([&] { return relay.pending().isEmpty(); }));
            EXPECT_EQ(facts_.batches.last().size(), 2);
        }
    }
}

TEST_F(HermesLocalRunTest, AnUnprocessableBatchIsDroppedAndLaterFactsGoOn)
{
    HermesLocalRun &relay = makeRun(HermesLocalRun::Progress::resumed(0));
    facts_.script.push_back(httpFailure(422));
    // Holding the push lets fact 3 arrive while facts 1 and 2 are in flight. The 422 must then
    // remove those two only and leave the one the backend has not seen.
    facts_.holdNext();
    relay.enqueue(toolStarted(1));
    relay.enqueue(toolStarted(2));
    ASSERT_TRUE(test::pumpUntil([&] { return facts_.batches.size() == 1; }));
    relay.enqueue(toolStarted(3));
    facts_.release();
    ASSERT_TRUE(test::pumpUntil([&] { return relay.pending().isEmpty(); }));
    ASSERT_EQ(facts_.batches.size(), 2);
    // Skips the two entries of the rejected batch.
    EXPECT_EQ(facts_.pushedKinds().mid(2).join(u' '), u"3:tool.started"_s);
    // The rejected batch is not retried, so there is no pause before fact 3 goes out.
    EXPECT_EQ(clock.pendingSleepers(), 0);
}

TEST_F(HermesLocalRunTest, PollsRetryAtGrowingPausesAndStartAgainAfterAStreamPass)
{
    hermes.on(HermesRoute::runState)
        .once(fake::Reply::json(QJsonObject(), 500))
        .once(fake::Reply::text("not json"))
        .once(fake::Reply::json(test::object(R"({"status": "running"})")))
        .once(fake::Reply::json(QJsonObject(), 502))
        .always(fake::Reply::json(test::object(R"({"status": "cancelled"})")));
    hermes.on(HermesRoute::events).always(fake::Reply::json(QJsonObject(), 503));
    HermesLocalRun &relay = makeRun(HermesLocalRun::Progress::resumed(5));
    relay.start(true);
    // The 500 reply costs 2 s and the reply that is not JSON costs 4 s, as both count as failed
    // polls. The third poll finds the run live.
    expectPause(2s);
    expectPause(4s);
    // The run is live: a refused stream, then a poll 2 s later.
    expectPause(2s);
    // This pause follows the 502 poll. It is 2 s again and not 6 s, because the stream attempt in
    // between set the count of failures back to zero.
    expectPause(2s);
    ASSERT_TRUE(test::pumpUntil([&] { return finished == 1; }));
    // No stream delivered an end here. The relay makes the event run.cancelled out of the polled
    // status and numbers it on from 5.
    EXPECT_EQ(facts_.pushedKinds().join(u' '), u"6:run.cancelled"_s);
    EXPECT_EQ(hermesRequests("GET", "/hermes/v1/runs/run_abc/events").size(), 1);
}

TEST_F(HermesLocalRunTest, ARunThatIsGoneOnTheServerEndsOnceItsFactsAreOut)
{
    hermes.on(HermesRoute::runState).always(fake::Reply::json(QJsonObject(), 404));
    hermes.on(HermesRoute::events).always(fake::Reply::json(QJsonObject(), 404));
    HermesLocalRun &relay = makeRun(HermesLocalRun::Progress::fresh());
    relay.start(false);
    // A 404 on the stream does not end the run yet. After the pause the poll decides, and its 404
    // ends the observing.
    expectPause(2s);
    ASSERT_TRUE(test::pumpUntil([&] { return finished == 1; }));
    EXPECT_FALSE(relay.isObserving());
    // With the run gone there is no outcome to report, so no end fact is invented.
    EXPECT_EQ(facts_.pushedKinds().join(u' '), u"1:run.bound"_s);
}

TEST_F(HermesLocalRunTest, AnEndpointThisComputerMayNotReachGetsNoRequest)
{
    HermesLocalRun &relay = makeRun(HermesLocalRun::Progress::fresh(), u"http://8.8.8.8/hermes"_s);
    relay.start(false);
    // No stream could be opened: the pause before the poll, which cannot be
    // made either, so observing ends.
    expectPause(2s);
    ASSERT_TRUE(test::pumpUntil([&] { return finished == 1; }));
    // The stop request is built from the same endpoint and refused in the same way; the task must
    // still complete and not hang.
    test::runTask(relay.requestStop());
    EXPECT_EQ(facts_.pushedKinds().join(u' '), u"1:run.bound"_s);
    EXPECT_TRUE(hermesBackend.requests().isEmpty());
}

TEST_F(HermesLocalRunTest, ApprovalsAreHeldBackUntilTheyCanBeShownAndRelayedOnce)
{
    // Read by the stream's producer below: while false, the server keeps the stream open; once
    // true, it sends the remaining events.
    bool deadlinePassed = false;
    int sent = 0;
    const QByteArray later = "data: {\"event\": \"approval.request\"}\n\n"
                             "data: {\"event\": \"approval.request\", \"command\": \"ls\"}\n\n"
                             "data: {\"event\": \"approval.responded\", \"approval_id\": \"a1\"}\n\n"
                             "data: {\"event\": \"approval.request\", \"command\": \"pwd\"}\n\n"
                             "data: {\"event\": \"run.cancelled\"}\n\n";
    hermes.on(HermesRoute::events)
        .once(fake::Reply::eventStream({
            fake::Reply::Part{.data = "data: {\"event\": \"approval.request\"}\n\n"
                                      "data: {\"event\": \"run.status\", \"status\": \"waiting\"}\n\n"},
            fake::Reply::Part{.delay = 20ms,
                .data = {},
                .produce = [&]() -> std::optional<QByteArray> {
                    // A line that starts with a colon is a comment in an event stream, so it keeps
                    // the connection busy without producing a fact.
                    if (!deadlinePassed)
                        return QByteArray(": waiting\n");
                    // The first call after the switch returns the remaining events and the next
                    // one returns nothing, which closes the stream.
                    return sent++ == 0 ? std::optional<QByteArray>(later) : std::nullopt;
                },
                .repeats = true},
        }));
    HermesLocalRun &relay = makeRun(HermesLocalRun::Progress::resumed(0));
    relay.start(false);
    // The bare approval request came before run.status, yet run.status gets number 2. A prompt
    // held back therefore uses up no number.
    ASSERT_TRUE(test::pumpUntil([&] { return facts_.pushedKinds().contains(u"2:run.status"_s); }));
    EXPECT_FALSE(relay.pendingApproval());
    // Once this wait is over, the relay stops holding out for a prompt that names its command.
    clock.advance(HermesLocalRun::approvalDetailWait);
    deadlinePassed = true;
    ASSERT_TRUE(test::pumpUntil([&] { return finished == 1; }));

    // Fact 3 is the bare prompt. The request with "ls" adds no fact, since a prompt is already
    // out, and approval.responded is passed on as approval.resolved. After that the "pwd" request
    // counts as a new prompt and becomes fact 5.
    EXPECT_EQ(facts_.pushedKinds().join(u' '),
        u"1:run.bound 2:run.status 3:approval.request 4:approval.resolved 5:approval.request 6:run.cancelled"_s);
    QList<QJsonObject> approvals;
    for (const QJsonArray &batch : std::as_const(facts_.batches))
        for (const QJsonValue &fact : batch)
            if (fact[u"event"_s][u"event"_s] == u"approval.request"_s)
                approvals.append(fact[u"event"_s].toObject());
    // Must be fatal, as the checks below index both entries.
    ASSERT_EQ(approvals.size(), 2);
    // Past the wait the bare prompt goes on, but cannot be answered.
    EXPECT_EQ(approvals[0][u"actions"_s].toArray(), QJsonArray());
    EXPECT_EQ(approvals[0][u"choices"_s].toArray(), QJsonArray());
    EXPECT_TRUE(approvals[1][u"description"_s].toString().contains(u"pwd"_s));
}

TEST_F(HermesLocalRunTest, ACompletedRunWithoutOutputTakesTheSessionAnswer)
{
    struct Case
    {
        const char *name;
        QJsonObject result;
        const char *lastFact;
        bool pollsAgain;
        bool readsSessions = true;
    };
    // The stream delivers "Hi" and an end without output. "Hi there" continues that text and is
    // relayed as a recovered answer, whereas "Other" contradicts it and the plain end is relayed.
    // A failed read is put off to a poll, which here brings the output "Hi!".
    const Case cases[] = {
        {"an answer", test::object(R"({"status": "success", "response": {"available": true, "answer": "Hi there"}})"),
            "quorell.recovered_answer", false},
        {"an answer that diverges", test::object(R"({"status": "success", "response": {"available": true,
            "answer": "Other"}})"),
            "run.completed", false},
        {"a failed recovery", test::object(R"({"status": "error", "error": "x"})"), "run.completed", true},
        {"no way to read sessions", QJsonObject(), "run.completed", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        facts_ = ScriptedFactsEndpoint();
        finished = 0;
        sessionResult = c.result;
        sessionRequests.clear();
        readsSessions = c.readsSessions;
        hermes.on(HermesRoute::events)
            .once(fake::FakeHermesServer::events({
                delta(u"Hi"_s),
                test::object(R"({"event": "run.completed"})"),
            }));
        // Only the failed recovery asks for this reply. It is the same in each case, so one left
        // over from a case that does not poll cannot change a later case.
        hermes.on(HermesRoute::runState)
            .once(fake::Reply::json(test::object(R"({"status": "completed", "output": "Hi!"})")));
        HermesLocalRun &relay = makeRun(HermesLocalRun::Progress::resumed(0));
        relay.start(false);
        if (c.pollsAgain)
            expectPause(2s);
        ASSERT_TRUE(test::pumpUntil([&] { return finished == 1; }));
        // Number 3 follows run.bound and the delta, so the end is relayed in one fact whichever
        // way it was found.
        EXPECT_EQ(facts_.pushedKinds().last(), u"3:"_s + QString::fromLatin1(c.lastFact));
        const QStringList expectedRequests = c.readsSessions
            ? QStringList{u"/hermes/api/sessions/0d5e6f70-8192-4c3b-8a21-7e6c1b2a9f4d/messages"_s}
            : QStringList{};
        // mid(0, 1) compares the first read only and yields an empty list when there was none. The
        // session id appears in lower case although the endpoint holds it in upper case.
        EXPECT_EQ(sessionRequests.mid(0, 1), expectedRequests);
        if (QString::fromLatin1(c.lastFact) == u"quorell.recovered_answer"_s) {
            // The fact carries the whole answer and not just the part missing after "Hi".
            EXPECT_EQ(facts_.batches.last().last()[u"event"_s][u"answer"_s].toString(), u"Hi there"_s);
        }
    }
}

TEST_F(HermesLocalRunTest, ASessionThatKeepsFailingEndsTheRunWithoutOutput)
{
    sessionResult = test::object(R"({"status": "error", "error": "Hermes session recovery HTTP error"})");
    hermes.on(HermesRoute::events)
        .once(fake::FakeHermesServer::events({
            delta(u"Hi"_s),
            test::object(R"({"event": "run.completed"})"),
        }));
    // The poll reports completion without output too, so the session remains the one place an
    // answer could come from.
    hermes.on(HermesRoute::runState).always(fake::Reply::json(test::object(R"({"status": "completed"})")));
    HermesLocalRun &relay = makeRun(HermesLocalRun::Progress::resumed(0));
    relay.start(false);
    // The stream's end and four polls each fail to read the session; the
    // poll after them relays the end as it is.
    for (const std::chrono::milliseconds pause : {2s, 2s, 4s, 6s, 8s})
        expectPause(pause);
    ASSERT_TRUE(test::pumpUntil([&] { return finished == 1; }));
    // One read at the stream's end and one at each of the first four polls. The fifth poll finds
    // the limit reached and no longer asks.
    EXPECT_EQ(sessionRequests.size(), HermesLocalRun::maximumSessionAnswerFailures);
    EXPECT_EQ(facts_.pushedKinds().join(u' '), u"1:run.bound 2:message.delta 3:run.completed"_s);
    // The end goes out without an output field, so a reader can tell a missing answer from an
    // empty one.
    EXPECT_FALSE(facts_.batches.last().last()[u"event"_s].toObject().contains(u"output"_s));
    // Each of the five pauses is followed by one poll.
    EXPECT_EQ(hermesRequests("GET", "/hermes/v1/runs/run_abc").size(), 5);
}

TEST_F(HermesLocalRunTest, AStopRequestGoesToTheServerWithTheRunsCredentials)
{
    // The server answers with an error, which requestStop() must take without throwing.
    hermes.on(HermesRoute::stop).always(fake::Reply::json(QJsonObject(), 500));
    HermesLocalRun &relay = makeRun(HermesLocalRun::Progress::resumed(0));
    test::runTask(relay.requestStop());
    const QList<fake::Request> stops = hermesRequests("POST", "/hermes/v1/runs/run_abc/stop");
    ASSERT_EQ(stops.size(), 1);
    EXPECT_EQ(stops[0].bodySize, 0);
    EXPECT_EQ(stops[0].header("Authorization"), "Bearer hermes-key");
    // Asking for a stop is not the end of the run: the relay stays open even though the server
    // refused.
    EXPECT_FALSE(relay.didFinish());
}

TEST_F(HermesLocalRunTest, AbandoningOrDroppingARunStopsItWithoutFinishing)
{
    // The second part comes only after 10 s, so the stream is still open whenever the test ends a
    // relay.
    hermes.on(HermesRoute::events)
        .always(fake::Reply::eventStream(
            {fake::Reply::Part{.data = ": open\n"}, fake::Reply::Part{.delay = 10s, .data = "data: {}\n"}}));
    HermesLocalRun &relay = makeRun(HermesLocalRun::Progress::fresh());
    relay.start(false);
    ASSERT_TRUE(test::pumpUntil([&] { return hermesRequests("GET", "/hermes/v1/runs/run_abc/events").size() == 1; }));
    relay.abandon();
    relay.enqueue(toolStarted(1));
    test::pumpEvents();
    // An abandoned relay counts as finished to those who ask it, but onFinished is not called. The
    // owner that gives a run up gets no callback about it.
    EXPECT_TRUE(relay.didFinish());
    EXPECT_EQ(finished, 0);

    // This call also destroys the first relay. The server's log keeps both streams, hence the
    // count of two below.
    HermesLocalRun &second = makeRun(HermesLocalRun::Progress::fresh());
    second.start(false);
    ASSERT_TRUE(test::pumpUntil([&] { return hermesRequests("GET", "/hermes/v1/runs/run_abc/events").size() == 2; }));
    // Destroys the relay in the middle of its stream. `second` is dangling from here on, so only
    // the fixture's counter is checked, after the events that might still have reached it were
    // pumped.
    run.reset();
    test::pumpEvents();
    EXPECT_EQ(finished, 0);
}

} // namespace
} // namespace quorell::hermeslocalruntest
