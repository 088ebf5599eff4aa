// A Claude agent run between a helper of our own on loopback and a scripted
// facts endpoint: facts taken once and merged while unsent, batches in
// order, the backend's answers that end a run, back-off, keep-alive, a lost
// helper, a vanished folder, and the folder entry of a turn request over a
// real folder tree.

#include "localagent/claude/ClaudeAgentRun.h"

#include "api/client/APIError.h"
#include "base/async/SharedCompletion.h"
#include "localagent/claude/ClaudeHelperClient.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/localagent/LocalToolsFolderTree.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestText.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Gate.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <deque>
#include <memory>
#include <variant>

using namespace quorell;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace quorell::claudeagentruntest {
namespace {

using fake::Reply;

const QString turnId = u"3F2504E0-4F89-41D3-9A0C-0305E82C3301"_s;
// Repeats the turn id because stop requests are counted by their exact path. If only one of the
// two constants changes, the counts fall to 0.
const QByteArray stopPath = "/v1/turns/3F2504E0-4F89-41D3-9A0C-0305E82C3301/stop";

// Text that is not a JSON array gives an empty array and no error, so a typo in an expected batch
// shows as a mismatch against [].
QJsonArray arrayOf(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).array();
}

// The data is always present, as {} when none is given. The expected batches below rely on that
// form.
QJsonObject event(const QString &kind, const QJsonObject &data = {})
{
    return {{u"kind"_s, kind}, {u"data"_s, data}};
}
QJsonObject text(const QString &delta)
{
    return event(u"text"_s, {{u"delta"_s, delta}});
}
// The failure the run reports by itself. The error code tells a lost helper from a vanished
// folder.
QJsonObject terminal(const QString &errorCode)
{
    return event(u"terminal"_s, {{u"status"_s, u"failed"_s}, {u"error_code"_s, errorCode}});
}

// A facts reply: {"facts": [{"seq", "kind", "data"}...], "done"}.
Reply factsReply(const QList<std::pair<int, QJsonObject>> &facts, bool done = false)
{
    // Sequence numbers go out as given, unsorted and with repeats, which lets a test send the same
    // fact twice.
    QJsonArray list;
    for (const auto &[seq, fact] : facts)
        list.append(QJsonObject{{u"seq"_s, seq}, {u"kind"_s, fact[u"kind"_s]}, {u"data"_s, fact[u"data"_s]}});
    return Reply::json(QJsonObject{{u"facts"_s, list}, {u"done"_s, done}});
}

// How the facts endpoint answers one push: a reply status, an HTTP error
// status, another failure, or a reply the test releases.
using PushAnswer = std::variant<QString, int, std::exception_ptr, SharedCompletion<QString>>;

// Puts a run between two scripted ends: HTTP routes that play the helper, and a push function that
// plays the backend. Pauses pass only when a test advances the fake clock, while requests to the
// helper travel over real sockets. Tests therefore advance for time and use pumpUntil for
// everything that arrives.
class ClaudeAgentRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(helper.listen());
        helper.on("POST", "/v1/turns/{id}/stop").always(Reply::empty(202));
    }

    void TearDown() override
    {
        // The push function and the finish callback hold a pointer to this fixture. The run is
        // cancelled first, and the events pumped, so that its coroutines can unwind while the
        // members still exist.
        if (run)
            run->cancel();
        test::pumpEvents();
    }

    fake::Route &facts() { return helper.on("GET", "/v1/turns/{id}/facts"); }

    ClaudeHelperClient client() const
    {
        // The port is read once and captured by value, so the helper has to be listening already,
        // as SetUp sees to.
        const int port = helper.port();
        return ClaudeHelperClient(
            [port] {
                return ClaudeHelperClient::Endpoint{port, u"s"_s};
            },
            ClaudeHelperClient::ephemeralSession());
    }

    ClaudeAgentRun::PushFacts pushFacts()
    {
        return [this](QString, QJsonArray events, CancellationToken token) -> QCoro::Task<QString> {
            // Recorded before the answer is chosen, so pushes that fail or hang count as well.
            pushed.append(events);
            // With no script left the answer is "running", so a test lists only the answers that
            // matter to it. The answer is copied out of the queue because the wait below may
            // suspend, and the pointer into it must outlive the popped entry.
            PushAnswer answer = answers.empty() ? PushAnswer(u"running"_s) : answers.front();
            if (!answers.empty())
                answers.pop_front();
            if (const int *status = std::get_if<int>(&answer))
                throw APIError(apierror::HTTPError{*status, std::nullopt});
            if (const auto *failure = std::get_if<std::exception_ptr>(&answer))
                std::rethrow_exception(*failure);
            if (const auto *held = std::get_if<SharedCompletion<QString>>(&answer))
                co_return co_await held->wait(token);
            co_return std::get<QString>(answer);
        };
    }

    // Polling begins at once, so the replies and answers have to be scripted before this call. A
    // run from an earlier round should be cancelled first, as it is replaced here.
    void startRun(std::optional<QString> folderId = std::nullopt)
    {
        run = std::make_shared<ClaudeAgentRun>(turnId, std::move(folderId),
            ClaudeAgentRun::Dependencies{client(), pushFacts(), clock}, [this](ClaudeAgentRun &) { ++finishedCalls; });
        run->start();
    }

    int stopRequests() const { return int(helper.requests("POST", stopPath).size()); }
    // The events of every push, in order.
    QJsonArray pushedEvents() const
    {
        QJsonArray all;
        for (const QJsonArray &batch : pushed) {
            for (const QJsonValue &fact : batch)
                all.append(fact[u"event"_s]);
        }
        return all;
    }
    // Pumping lets the sleepers that came due go on. A request they then make may still be under
    // way on return, so its effect needs a pumpUntil.
    void advance(std::chrono::milliseconds step)
    {
        clock.advance(step);
        test::pumpEvents();
    }

    fake::FakeBackend helper;
    test::FakeClock clock;
    std::deque<PushAnswer> answers;
    QList<QJsonArray> pushed;
    // A count and not a flag, so that a second finish notice would be seen.
    int finishedCalls = 0;
    // Declared last and so destroyed first, before the clock, the queues and the helper that it
    // works with.
    std::shared_ptr<ClaudeAgentRun> run;
};

TEST_F(ClaudeAgentRunTest, TakesEachFactOnceAndMergesOnlyUnsentText)
{
    // Two answers held by the test decide how long the first and the second push stay in flight.
    // Copies of a completion share their state, so finishing these releases the copies in the
    // queue.
    SharedCompletion<QString> first;
    SharedCompletion<QString> second;
    answers = {first, second};
    facts().once(factsReply({{1, event(u"tool"_s, {{u"name"_s, u"grep"_s}})}}));
    const std::shared_ptr<fake::Gate> more = facts().hold();
    const std::shared_ptr<fake::Gate> later = facts().hold();
    facts().hold();
    startRun();

    ASSERT_TRUE(test::pumpUntil([&] { return pushed.size() == 1 && more->hasArrived(); }));
    // The poll asks for facts after the last one received, not the last one delivered: fact 1 is
    // still on its way to the backend here.
    EXPECT_EQ(more->request().target, "/v1/turns/" + turnId.toUtf8() + "/facts?after=1");
    // The second fact 3 is skipped because the cursor already stands at 3. What remains, "a", "b"
    // and "c", joins into one fact that keeps the first number, 2, while the cursor moves on to 4.
    more->release(factsReply({{2, text(u"a"_s)}, {3, text(u"b"_s)}, {3, text(u"again"_s)}, {4, text(u"c"_s)}}));
    ASSERT_TRUE(test::pumpUntil([&] { return run->cursor() == 4; }));
    // The first fact is in flight; the texts after it became one.
    EXPECT_EQ(run->pending(),
        (QList<ClaudeAgentRun::Fact>{{1, event(u"tool"_s, {{u"name"_s, u"grep"_s}})}, {2, text(u"abc"_s)}}));

    first.finish(u"running"_s);
    ASSERT_TRUE(test::pumpUntil([&] { return pushed.size() == 2; }));
    EXPECT_EQ(pushed[1], arrayOf(R"([{"p":2,"event":{"kind":"text","data":{"delta":"abc"}}}])"));
    // A text behind one in flight is a fact of its own.
    later->release(factsReply({{5, text(u"d"_s)}}));
    ASSERT_TRUE(test::pumpUntil([&] { return run->cursor() == 5; }));
    // Had "d" been merged into fact 2, it would have been lost: the batch with "abc" had already
    // left.
    EXPECT_EQ(run->pending(), (QList<ClaudeAgentRun::Fact>{{2, text(u"abc"_s)}, {5, text(u"d"_s)}}));

    second.finish(u"running"_s);
    ASSERT_TRUE(test::pumpUntil([&] { return pushed.size() == 3; }));
    EXPECT_EQ(pushed[2], arrayOf(R"([{"p":5,"event":{"kind":"text","data":{"delta":"d"}}}])"));
    EXPECT_EQ(run->lastSent(), (ClaudeAgentRun::Fact{5, text(u"d"_s)}));
    EXPECT_FALSE(run->didFinish());
}

TEST_F(ClaudeAgentRunTest, PushesInOrderInBatchesOfAtMostTwoHundred)
{
    // One reply carries all 450 facts, and tool events do not merge, so the batches are 200, 200
    // and 50 and start at 1, 201 and 401.
    QList<std::pair<int, QJsonObject>> many;
    for (int seq = 1; seq <= 450; ++seq)
        many.append({seq, event(u"tool"_s)});
    facts().once(factsReply(many));
    facts().hold();
    startRun();

    ASSERT_TRUE(test::pumpUntil([&] { return pushed.size() == 3; }));
    const QList<std::pair<qsizetype, int>> sizesAndFirstP{{200, 1}, {200, 201}, {50, 401}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pushed[i].size(), sizesAndFirstP[i].first);
        EXPECT_EQ(pushed[i].first()[u"p"_s].toInteger(), sizesAndFirstP[i].second);
    }
    EXPECT_TRUE(run->pending().isEmpty());
}

// One answer of the backend and what must follow from it. A stop request is expected just where
// the turn is gone, so the test also reads its count as the sign that the undelivered fact stays
// pending.
struct EndingCase
{
    const char *name;
    PushAnswer answer;
    bool finishes;
    int stopRequests;
};

TEST_F(ClaudeAgentRunTest, TheBackendsAnswerEndsTheRunWithOrWithoutAStopRequest)
{
    const QList<EndingCase> cases{
        {"completed", u"completed"_s, true, 0},
        {"failed", u"failed"_s, true, 0},
        {"cancelled", u"cancelled"_s, true, 0},
        {"404", 404, true, 1},
        {"409", 409, true, 1},
        {"422 drops the batch", 422, false, 0},
        {"running", u"running"_s, false, 0},
    };
    for (const EndingCase &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so the request log, the pushes and the finish count are
        // reset by hand. Otherwise the waits below could be met by what the case before left
        // behind.
        helper.clearRequests();
        pushed.clear();
        finishedCalls = 0;
        answers = {c.answer};
        facts().once(factsReply({{1, event(u"tool"_s)}}));
        facts().hold();
        startRun();
        ASSERT_TRUE(test::pumpUntil([&] { return pushed.size() == 1; }));
        // A run that goes on gives no finish notice to wait for, so for those cases the emptied
        // queue is the sign that the answer was handled.
        ASSERT_TRUE(test::pumpUntil([&] {
            return stopRequests() == c.stopRequests && (c.finishes ? finishedCalls == 1 : run->pending().isEmpty());
        }));
        // One more round of events gives a surplus finish or stop request the chance to appear
        // before the counts are checked.
        test::pumpEvents();
        EXPECT_EQ(run->didFinish(), c.finishes);
        EXPECT_EQ(finishedCalls, c.finishes ? 1 : 0);
        EXPECT_EQ(stopRequests(), c.stopRequests);
        // A turn the backend no longer has keeps what it did not take.
        EXPECT_EQ(run->pending().isEmpty(), c.stopRequests == 0);
        // Any status the backend returns, even "failed", means that it took the batch. The HTTP
        // errors leave no last fact, 422 included, although that one empties the queue.
        EXPECT_EQ(run->lastSent().has_value(), std::holds_alternative<QString>(c.answer));
        run->cancel();
        test::pumpEvents();
    }
}

TEST_F(ClaudeAgentRunTest, FinishesWithoutAStopOnceTheHelperIsDoneAndEveryFactDelivered)
{
    // The helper's done flag comes with the last fact. The run must still deliver that fact before
    // it finishes, and must not poll again.
    facts().once(factsReply({{1, text(u"hi"_s)}}, true));
    startRun();
    ASSERT_TRUE(test::pumpUntil([&] { return finishedCalls == 1; }));
    EXPECT_TRUE(run->helperDone());
    EXPECT_EQ(pushedEvents(), QJsonArray{text(u"hi"_s)});
    test::pumpEvents();
    EXPECT_EQ(stopRequests(), 0);
    EXPECT_EQ(facts().calls(), 1);
}

TEST_F(ClaudeAgentRunTest, RetriesAFailedPushWithGrowingPauses)
{
    // Six failures cover the whole back-off: 1, 2, 4 and 8 seconds, then 10 twice to show the
    // upper limit. The seventh push finds the queue empty and is accepted as "running".
    answers = {500, 500, 500, 500, 500, 500};
    facts().once(factsReply({{1, event(u"tool"_s)}}));
    facts().hold();
    startRun();
    ASSERT_TRUE(test::pumpUntil([&] { return pushed.size() == 1; }));
    for (const std::chrono::milliseconds pause : {1s, 2s, 4s, 8s, 10s, 10s}) {
        const qsizetype before = pushed.size();
        // Stopping one millisecond short proves that the pause is not shorter than expected; the
        // last millisecond proves that it is not longer.
        advance(pause - 1ms);
        EXPECT_EQ(pushed.size(), before);
        advance(1ms);
        ASSERT_TRUE(test::pumpUntil([&] { return pushed.size() == before + 1; }));
    }
    // Every try carried the same batch; the last was accepted.
    for (const QJsonArray &batch : pushed)
        EXPECT_EQ(batch, arrayOf(R"([{"p":1,"event":{"kind":"tool","data":{}}}])"));
    ASSERT_TRUE(test::pumpUntil([&] { return run->lastSent().has_value(); }));
}

TEST_F(ClaudeAgentRunTest, AnExpiredRunKeyStopsPushingUntilTheNextFactAndKeepsWhatWaits)
{
    // Given as an exception because an expired key is an error case of its own and not an HTTP
    // status.
    answers = {std::make_exception_ptr(APIError(apierror::RunKeyExpired{}))};
    facts().once(factsReply({{1, event(u"tool"_s)}}));
    const std::shared_ptr<fake::Gate> later = facts().hold();
    facts().hold();
    startRun();
    ASSERT_TRUE(test::pumpUntil([&] { return pushed.size() == 1 && later->hasArrived(); }));
    // No retry on the back-off clock, and no keep-alive while facts wait.
    for (int i = 0; i < 3; ++i)
        advance(10s);
    // Thirty seconds have passed, more than the longest back-off pause and the keep-alive
    // interval, and still only the first push was made.
    EXPECT_EQ(pushed.size(), 1);
    EXPECT_EQ(run->pending(), (QList<ClaudeAgentRun::Fact>{{1, event(u"tool"_s)}}));
    EXPECT_FALSE(run->didFinish());

    // The arrival of fact 2 starts the pushing again. Fact 1 was never dropped, so both go out in
    // one batch, in order.
    later->release(factsReply({{2, event(u"tool"_s)}}));
    ASSERT_TRUE(test::pumpUntil([&] { return run->pending().isEmpty(); }));
    ASSERT_EQ(pushed.size(), 2);
    EXPECT_EQ(pushed[1], arrayOf(R"([{"p":1,"event":{"kind":"tool","data":{}}},
        {"p":2,"event":{"kind":"tool","data":{}}}])"));
}

TEST_F(ClaudeAgentRunTest, AQueueTheBackendTakesNothingOfStaysBoundedAndKeepsWhatIsInFlight)
{
    SharedCompletion<QString> held;
    answers = {held};
    QList<std::pair<int, QJsonObject>> flood;
    const int extra = 50;
    // Together with fact 1, which is in flight, this makes 50 facts more than the queue may hold.
    for (int seq = 2; seq <= ClaudeAgentRun::maximumPending + extra; ++seq)
        flood.append({seq, event(u"tool"_s)});
    facts().once(factsReply({{1, event(u"tool"_s)}}));
    const std::shared_ptr<fake::Gate> later = facts().hold();
    facts().hold();
    startRun();
    ASSERT_TRUE(test::pumpUntil([&] { return pushed.size() == 1 && later->hasArrived(); }));
    later->release(factsReply(flood));
    ASSERT_TRUE(test::pumpUntil([&] { return run->cursor() == ClaudeAgentRun::maximumPending + extra; }));

    // The fact in flight stays; the oldest ones behind it made room.
    const QList<ClaudeAgentRun::Fact> &pending = run->pending();
    ASSERT_EQ(pending.size(), ClaudeAgentRun::maximumPending);
    // Facts 2 to 51 were dropped, so 52 follows directly on 1. The cursor still counts the dropped
    // ones, so they are not asked for again.
    EXPECT_EQ(pending[0].p, 1);
    EXPECT_EQ(pending[1].p, extra + 2);
    EXPECT_EQ(pending.last().p, ClaudeAgentRun::maximumPending + extra);

    held.finish(u"running"_s);
    ASSERT_TRUE(test::pumpUntil([&] { return run->pending().isEmpty(); }));
    EXPECT_EQ(pushed[1].first()[u"p"_s].toInteger(), extra + 2);
}

TEST_F(ClaudeAgentRunTest, KeepAliveSendsAHeartbeatThenTheLastAcceptedFactAndEndsOnAGoneTurn)
{
    const std::shared_ptr<fake::Gate> poll = facts().hold();
    facts().hold();
    startRun();
    ASSERT_TRUE(test::pumpUntil([&] { return poll->hasArrived(); }));
    // The poll is held open and nothing is pending, so ten quiet seconds bring the keep-alive.
    // With no accepted fact to repeat, it sends a heartbeat numbered 1.
    advance(10s);
    ASSERT_TRUE(test::pumpUntil([&] { return pushed.size() == 1; }));
    EXPECT_EQ(pushed[0], arrayOf(R"([{"p":1,"event":{"kind":"heartbeat","data":{}}}])"));

    poll->release(factsReply({{3, event(u"tool"_s)}}));
    ASSERT_TRUE(test::pumpUntil([&] { return run->lastSent().has_value(); }));
    // Set only after fact 3 was accepted, so the 404 meets the next keep-alive. That one repeats
    // fact 3 under its old number, and the answer ends the run as it would for an ordinary push.
    answers = {404};
    advance(10s);
    ASSERT_TRUE(test::pumpUntil([&] { return pushed.size() == 3; }));
    EXPECT_EQ(pushed[2], arrayOf(R"([{"p":3,"event":{"kind":"tool","data":{}}}])"));
    ASSERT_TRUE(test::pumpUntil([&] { return finishedCalls == 1 && stopRequests() == 1; }));
}

TEST_F(ClaudeAgentRunTest, AHelperUnreachableForMoreThanThirtySecondsFailsTheTurnOnce)
{
    facts().always(Reply::empty(503));
    startRun();
    // The poll waits out its pause beside the keep-alive.
    const auto pollPausing = [&] { return clock.pendingSleepers() == 2; };
    // Each round waits until both sleepers are back on the clock. Advancing earlier would let a
    // pause begin after the step, and the count of one poll per second would slip.
    for (int second = 1; second <= 30; ++second) {
        ASSERT_TRUE(test::pumpUntil(pollPausing));
        advance(1s);
        ASSERT_TRUE(test::pumpUntil([&] { return facts().calls() == second + 1; }));
    }
    ASSERT_TRUE(test::pumpUntil(pollPausing));
    // Exactly 30 seconds after the first failed poll the run still holds on; the limit has to be
    // exceeded.
    EXPECT_EQ(run->pending(), QList<ClaudeAgentRun::Fact>{});
    advance(1s);
    ASSERT_TRUE(test::pumpUntil([&] { return finishedCalls == 1; }));
    QJsonArray terminals;
    // The keep-alive may have pushed heartbeats during the outage, so only the terminal events are
    // picked out.
    for (const QJsonValue &sent : pushedEvents()) {
        if (sent[u"kind"_s] == u"terminal"_s)
            terminals.append(sent);
    }
    EXPECT_EQ(terminals, QJsonArray{terminal(u"claude_error"_s)});
    // One poll at the start and one after each of the 31 seconds.
    EXPECT_EQ(facts().calls(), 32);
    test::pumpEvents();
    EXPECT_EQ(stopRequests(), 0);
}

TEST_F(ClaudeAgentRunTest, AHelperThatDoesNotKnowTheTurnFailsItAtOnce)
{
    // Unlike the 503 above, a 404 is final: the run fails without any step of the clock.
    facts().once(factsReply({{7, event(u"tool"_s)}})).once(Reply::empty(404));
    startRun();
    ASSERT_TRUE(test::pumpUntil([&] { return finishedCalls == 1; }));
    EXPECT_EQ(pushedEvents(), (QJsonArray{event(u"tool"_s), terminal(u"claude_error"_s)}));
    // The run numbers its own terminal event one past the cursor, so 7 is followed by 8.
    EXPECT_EQ(pushed.last().first()[u"p"_s].toInteger(), 8);
    EXPECT_EQ(stopRequests(), 0);
}

TEST_F(ClaudeAgentRunTest, AVanishedFolderFailsTheTurnOnceWithOneStopRequest)
{
    SharedCompletion<QString> held;
    // Holding the terminal event's push shows that the run stays unfinished until the backend has
    // taken it.
    answers = {held};
    const std::shared_ptr<fake::Gate> poll = facts().hold();
    startRun(u"F0"_s);
    ASSERT_TRUE(test::pumpUntil([&] { return poll->hasArrived(); }));
    // The second call must add neither a terminal event nor a stop request. The open poll is never
    // released; the run gives it up by itself.
    test::runTask(run->failFolderUnavailable());
    test::runTask(run->failFolderUnavailable());
    EXPECT_TRUE(run->helperDone());
    EXPECT_FALSE(run->isPolling());
    EXPECT_EQ(stopRequests(), 1);
    ASSERT_TRUE(test::pumpUntil([&] { return pushed.size() == 1; }));
    EXPECT_EQ(pushedEvents(), QJsonArray{terminal(u"claude_folder_unavailable"_s)});

    // The answer is only "running", yet the run ends, because the helper counts as done and
    // nothing is left to deliver.
    held.finish(u"running"_s);
    ASSERT_TRUE(test::pumpUntil([&] { return finishedCalls == 1; }));
    test::pumpEvents();
    EXPECT_EQ(stopRequests(), 1);
}

TEST(ClaudeAgentRunText, OnlyTextEventsWithStringDeltasMerge)
{
    // Further fields beside the delta do not prevent merging; only the delta's text is returned.
    EXPECT_EQ(ClaudeAgentRun::textDelta(test::object(R"({"kind":"text","data":{"delta":"b","extra":1}})")), u"b"_s);
    for (const QByteArray &event : QList<QByteArray>{
             R"({"kind":"tool","data":{"delta":"b"}})",
             R"({"kind":"text","data":{"delta":2}})",
             R"({"kind":"text","data":"b"})",
             R"({"kind":"text"})",
         }) {
        SCOPED_TRACE(event.constData());
        EXPECT_EQ(ClaudeAgentRun::textDelta(test::object(event)), std::nullopt);
    }
}

// Tests the real push function, which the fixture above replaces with its script.
class ClaudeAgentRunLivePushTest : public test::APIClientFixture
{};

TEST_F(ClaudeAgentRunLivePushTest, PostsTheEventsToTheTurnsFactsEndpointWithTheAccountKey)
{
    backend.on("POST", "/api/v1/turns/{id}/facts")
        .once(Reply::json(test::object(R"({"p":2,"status":"running"})")))
        .once(Reply::json(test::object(R"({"detail":"gone"})"), 409));
    const ClaudeAgentRun::PushFacts push = ClaudeAgentRun::Dependencies::livePushFacts(*client);
    const QJsonArray events = arrayOf(R"([{"p":2,"event":{"kind":"text","data":{"delta":"hi"}}}])");

    // The result is the status field of the reply, the same string that the scripted answers
    // return directly.
    EXPECT_EQ(test::runTask(push(turnId, events, {})), u"running"_s);
    const fake::Request &request = sent();
    EXPECT_EQ(request.path(), "/api/v1/turns/" + turnId.toUtf8() + "/facts");
    EXPECT_EQ(request.json().object(), (QJsonObject{{u"events"_s, events}}));
    EXPECT_EQ(request.header("Authorization"), "Bearer id-token-1");
    EXPECT_EQ(request.header("X-Wyrle-Key"), key.toUtf8());

    // The 409 arrives as an APIError with its status code, in the form that the scripted push
    // throws for an int.
    const std::optional<APIError> gone = test::apiErrorOf(push(turnId, events, {}));
    ASSERT_TRUE(gone);
    ASSERT_TRUE(gone->caseAs<apierror::HTTPError>());
    EXPECT_EQ(gone->caseAs<apierror::HTTPError>()->statusCode, 409);
}

class ClaudeAgentRunFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The link leads to a protected folder under a harmless name, so only a check of the
        // resolved path can catch it.
        home = tree.makeFolder(u"home"_s);
        project = tree.makeFolder(u"home/Projects/app"_s);
        tree.makeFolder(u"home/.ssh"_s);
        tree.makeFile(u"home/notes.txt"_s);
        tree.makeLink(u"home/sneaky"_s, home + u"/.ssh"_s);
    }

    QList<ClaudeAgentRun::FolderEntry> folders() const
    {
        // "P" is listed twice, and the second path does not exist: the usable-folder test passes
        // only if the first entry wins. "GONE" names a folder that was never made.
        return {{u"P"_s, project}, {u"P"_s, home + u"/elsewhere"_s}, {u"GONE"_s, home + u"/removed"_s},
            {u"FILE"_s, home + u"/notes.txt"_s}, {u"LINK"_s, home + u"/sneaky"_s}, {u"HOME"_s, home},
            {u"SSH"_s, home + u"/.ssh"_s}};
    }

    std::optional<QJsonObject> entry(const QJsonObject &arguments, bool enabled = true) const
    {
        return ClaudeAgentRun::folderEntry(QJsonObject{{u"turn_id"_s, u"t"_s}}, arguments, enabled, folders(), home);
    }

    test::LocalToolsFolderTree tree;
    QString home;
    QString project;
};

TEST_F(ClaudeAgentRunFolderTest, NoFolderIdLeavesTheRequestUnchanged)
{
    // A missing, null or empty id means that no folder is wanted. The request then passes even
    // with folders disabled, and the permissions sent along are left out.
    for (const QByteArray arguments : {"{}", R"({"folder_id":null})", R"({"folder_id":"","permissions":"all"})"}) {
        SCOPED_TRACE(arguments.constData());
        EXPECT_EQ(entry(test::object(arguments), false), test::object(R"({"turn_id":"t"})"));
    }
}

TEST_F(ClaudeAgentRunFolderTest, GivesNothingForAFolderThatCannotBeUsed)
{
    // A number is refused and not taken for a missing id. The home folder is refused for what it
    // contains, although its own path is harmless.
    const QList<std::pair<const char *, QJsonObject>> cases{
        {"a number", {{u"folder_id"_s, 4}}},
        {"unknown", {{u"folder_id"_s, u"NOPE"_s}}},
        {"removed", {{u"folder_id"_s, u"GONE"_s}}},
        {"a file", {{u"folder_id"_s, u"FILE"_s}}},
        {"a link to ~/.ssh", {{u"folder_id"_s, u"LINK"_s}}},
        {"~/.ssh", {{u"folder_id"_s, u"SSH"_s}}},
        {"the home folder, which holds ~/.ssh", {{u"folder_id"_s, u"HOME"_s}}},
    };
    for (const auto &[name, arguments] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(entry(arguments), std::nullopt);
    }
    // The same "P" that works below gives nothing once folders are disabled.
    EXPECT_EQ(entry({{u"folder_id"_s, u"P"_s}}, false), std::nullopt);
}

TEST_F(ClaudeAgentRunFolderTest, AUsableFolderAddsItsPathAndTheGrantsOfTheirTypes)
{
    EXPECT_EQ(entry(test::object(R"({"folder_id":"P","permissions":"edit","grants":[{"path":"src"}],
                              "developer_tools":true,"network_hosts":["a.example","b.example"]})")),
        QJsonObject({{u"turn_id"_s, u"t"_s}, {u"folder"_s, project}, {u"permissions"_s, u"edit"_s},
            {u"grants"_s, arrayOf(R"([{"path":"src"}])")}, {u"developer_tools"_s, true},
            {u"network_hosts"_s, arrayOf(R"(["a.example","b.example"])")}}));
    // Each grant of the wrong type is left out by itself, while the folder still goes through. A
    // single number among the hosts drops the whole list, not just that entry.
    EXPECT_EQ(entry(test::object(R"({"folder_id":"P","permissions":1,"grants":{},"developer_tools":"yes",
                              "network_hosts":["a.example",2]})")),
        QJsonObject({{u"turn_id"_s, u"t"_s}, {u"folder"_s, project}}));
}

} // namespace
} // namespace quorell::claudeagentruntest
