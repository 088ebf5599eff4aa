/*
 * Checks how refresh requests with the same key are merged into few runs. Scripted tables first
 * drive begin, markRunning and finish by hand to pin down the state kept per key. The fixture
 * tests then call run, which puts a wait of 100 ms before the refresh and repeats it when requests
 * came in meanwhile. There the time comes from a fake clock and refreshes are held open, so a test
 * decides what overlaps. Events have to be pumped after each such change, or the waiting tasks do
 * not move.
 */
#include "services/threads/RefreshNotificationGate.h"

#include "base/async/SharedCompletion.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TaskOutcome.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

using namespace quorell;
using namespace quorell::test;
using namespace std::chrono_literals;

namespace {

enum class GateOp { begin, markRunning, finish };

// One scripted call on the gate, with the answer it must give.
struct GateStep
{
    GateOp op;
    QString key;
    // What begin and finish answer; markRunning answers nothing.
    bool answer = false;
};

struct GateCase
{
    const char *name;
    std::vector<GateStep> steps;
};

const QString gateKeyA = QStringLiteral("list|u1|w1");
const QString gateKeyB = QStringLiteral("list|u1|w2");

} // namespace

// A true from begin means the caller has to do the refresh, a false that an earlier request covers
// it. A true from finish means run once more, and the entry then stays in its running state: in
// the third case a begin after it asks for another run without a new markRunning. After a false
// the key is free.
TEST(RefreshNotificationGate, CoalescesRequestsPerKey)
{
    const std::vector<GateCase> cases{
        {"a request before the refresh starts is absorbed, and the key frees at the end",
            {{GateOp::begin, gateKeyA, true}, {GateOp::begin, gateKeyA, false}, {GateOp::markRunning, gateKeyA},
                {GateOp::finish, gateKeyA, false}, {GateOp::begin, gateKeyA, true}}},
        {"requests during a run ask for exactly one more run",
            {{GateOp::begin, gateKeyA, true}, {GateOp::markRunning, gateKeyA}, {GateOp::begin, gateKeyA, false},
                {GateOp::begin, gateKeyA, false}, {GateOp::begin, gateKeyA, false}, {GateOp::finish, gateKeyA, true},
                {GateOp::finish, gateKeyA, false}, {GateOp::begin, gateKeyA, true}}},
        {"a request during the trailing run asks for one more again",
            {{GateOp::begin, gateKeyA, true}, {GateOp::markRunning, gateKeyA}, {GateOp::begin, gateKeyA, false},
                {GateOp::finish, gateKeyA, true}, {GateOp::begin, gateKeyA, false}, {GateOp::finish, gateKeyA, true},
                {GateOp::finish, gateKeyA, false}}},
        {"a request before markRunning wants no trailing run",
            {{GateOp::begin, gateKeyA, true}, {GateOp::begin, gateKeyA, false}, {GateOp::markRunning, gateKeyA},
                {GateOp::finish, gateKeyA, false}}},
        {"markRunning and finish without an entry change nothing",
            {{GateOp::markRunning, gateKeyA}, {GateOp::finish, gateKeyA, false}, {GateOp::begin, gateKeyA, true},
                {GateOp::begin, gateKeyA, false}}},
        {"keys do not share entries",
            {{GateOp::begin, gateKeyA, true}, {GateOp::markRunning, gateKeyA}, {GateOp::begin, gateKeyB, true},
                {GateOp::begin, gateKeyA, false}, {GateOp::finish, gateKeyB, false}, {GateOp::finish, gateKeyA, true},
                {GateOp::finish, gateKeyA, false}}},
    };
    for (const GateCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new gate for each case, so entries left at the end of one, as after a last begin, do
        // not reach the next.
        RefreshNotificationGate gate;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "step " << i);
            const GateStep &step = c.steps[i];
            switch (step.op) {
            case GateOp::begin:
                EXPECT_EQ(gate.begin(step.key), step.answer);
                break;
            case GateOp::markRunning:
                gate.markRunning(step.key);
                break;
            case GateOp::finish:
                EXPECT_EQ(gate.finish(step.key), step.answer);
                break;
            }
        }
    }
}

// A missing wyrle leaves its place empty, as in "metadata|uid-1||t1", so the thread id stays in
// the fourth place. The uid keeps the same wyrle apart for two accounts.
TEST(RefreshNotificationGate, KeysNameTheKindTheUserTheWyrleAndTheThread)
{
    const QString uid = QStringLiteral("uid-1");
    EXPECT_EQ(RefreshNotificationGate::listKey(uid, QStringLiteral("w1")), QStringLiteral("list|uid-1|w1"));
    EXPECT_EQ(RefreshNotificationGate::metadataKey(uid, QStringLiteral("w1"), QStringLiteral("t1")),
        QStringLiteral("metadata|uid-1|w1|t1"));
    EXPECT_EQ(RefreshNotificationGate::metadataKey(uid, std::nullopt, QStringLiteral("t1")),
        QStringLiteral("metadata|uid-1||t1"));
    EXPECT_EQ(RefreshNotificationGate::messagesKey(uid, QStringLiteral("w1"), QStringLiteral("t1")),
        QStringLiteral("messages|uid-1|w1|t1"));
    EXPECT_EQ(RefreshNotificationGate::messagesKey(uid, std::nullopt, QStringLiteral("t1")),
        QStringLiteral("messages|uid-1||t1"));
    EXPECT_NE(RefreshNotificationGate::listKey(uid, QStringLiteral("w1")),
        RefreshNotificationGate::listKey(QStringLiteral("uid-2"), QStringLiteral("w1")));
}

namespace {

// Refresh runs that the test ends by hand, one at a time.
struct HeldRefreshes
{
    // One entry for each refresh started, so the size is the number of runs so far.
    std::vector<SharedCompletion<void>> runs;
    std::vector<CancellationToken> tokens;
    // A refresh that swallows its own cancellation, as one that drops every failure does.
    bool honoursCancellation = true;

    RefreshNotificationGate::Refresh refresh()
    {
        return [this](CancellationToken token) -> QCoro::Task<void> {
            // Copies share one state, so finishing the entry in runs ends the wait on this local
            // one, which also stays put when the vector grows.
            SharedCompletion<void> run;
            runs.push_back(run);
            tokens.push_back(token);
            // Not a conditional inside the co_await: GCC 12 destroys such a temporary twice.
            const CancellationToken waitToken = honoursCancellation ? token : CancellationToken();
            // With honoursCancellation off this waits on an empty token, so a cancel goes
            // unnoticed and the refresh ends normally when released.
            co_await run.wait(waitToken);
        };
    }

    void releaseLast()
    {
        // Ends the run started last, so one must exist. Pumping may start a trailing run, which is
        // then the last one for the next call.
        runs.back().finish();
        pumpEvents();
    }
};

class RefreshNotificationGateRun : public ::testing::Test
{
protected:
    // Ends the requests still running, so that none outlives the test.
    void TearDown() override
    {
        teardown.cancel();
        pumpEvents();
    }

    CancellationSource teardown;
    FakeClock clock;
    // Held by pointer so that a test can destroy the gate under a waiting request.
    std::unique_ptr<RefreshNotificationGate> gate = std::make_unique<RefreshNotificationGate>();
    HeldRefreshes refreshes;
    // Pointers keep each outcome at its address while the vector grows; the collecting task and
    // the tests hold references to them.
    std::vector<std::unique_ptr<TaskOutcome<void>>> requests;

    TaskOutcome<void> &request(std::optional<CancellationToken> token = std::nullopt, const QString &key = gateKeyA)
    {
        requests.push_back(std::make_unique<TaskOutcome<void>>());
        collect(gate->run(key, clock, refreshes.refresh(), token.value_or(teardown.token())), *requests.back());
        // On return the request has either been absorbed or reached its wait, so the clock can be
        // advanced right away.
        pumpEvents();
        return *requests.back();
    }

    void advance(std::chrono::milliseconds step)
    {
        clock.advance(step);
        pumpEvents();
    }
};

} // namespace

// The wait counts from the first request and later ones do not extend it: four steps of 20 ms make
// 80, 19 more make 99 with no refresh yet, and the last one reaches 100.
TEST_F(RefreshNotificationGateRun, ABurstWithinTheWaitCostsOneRefresh)
{
    TaskOutcome<void> &first = request();
    for (int i = 0; i < 4; ++i) {
        advance(20ms);
        EXPECT_TRUE(request().done) << "absorbed at once";
    }
    EXPECT_TRUE(refreshes.runs.empty());
    advance(19ms);
    EXPECT_TRUE(refreshes.runs.empty()) << "the refresh waits a tenth of a second from the first request";
    advance(1ms);
    ASSERT_EQ(refreshes.runs.size(), 1u);
    refreshes.releaseLast();
    EXPECT_TRUE(first.done);
    EXPECT_TRUE(first.errorType.isEmpty());
    EXPECT_EQ(refreshes.runs.size(), 1u);

    request();
    advance(100ms);
    EXPECT_EQ(refreshes.runs.size(), 2u) << "a request after the refresh ended starts another";
}

// Three requests during the run are done at once and leave one trailing run behind. The first
// request carries out that run too, so it is not done until the second release.
TEST_F(RefreshNotificationGateRun, RequestsDuringARunCauseExactlyOneMoreRightAfterIt)
{
    TaskOutcome<void> &first = request();
    advance(100ms);
    ASSERT_EQ(refreshes.runs.size(), 1u);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(request().done);

    refreshes.releaseLast();
    EXPECT_EQ(refreshes.runs.size(), 2u) << "the trailing run starts at once";
    EXPECT_EQ(clock.pendingSleepers(), 0) << "without a second wait";
    EXPECT_FALSE(first.done);

    refreshes.releaseLast();
    EXPECT_TRUE(first.done);
    EXPECT_EQ(refreshes.runs.size(), 2u);
}

TEST_F(RefreshNotificationGateRun, OtherKeysRefreshOnTheirOwn)
{
    request();
    request(std::nullopt, gateKeyB);
    advance(100ms);
    EXPECT_EQ(refreshes.runs.size(), 2u);
}

// Ends a request by a cancel during the wait, by a cancel during the run and by an error. The key
// must come free each time, or later requests would be absorbed by a refresh that no longer
// exists.
TEST_F(RefreshNotificationGateRun, ARequestThatEndsEarlyFreesItsKey)
{
    CancellationSource duringWait;
    TaskOutcome<void> &waiting = request(duringWait.token());
    duringWait.cancel();
    pumpEvents();
    EXPECT_TRUE(waiting.done);
    EXPECT_EQ(waiting.errorType, QStringLiteral("CancellationError"));
    EXPECT_TRUE(refreshes.runs.empty());

    CancellationSource duringRun;
    // The refresh now ends as if nothing had happened, so the gate itself has to notice the
    // cancel.
    refreshes.honoursCancellation = false;
    TaskOutcome<void> &running = request(duringRun.token());
    advance(100ms);
    ASSERT_EQ(refreshes.runs.size(), 1u);
    // Asks for a trailing run, which the cancel below must drop.
    request();
    duringRun.cancel();
    refreshes.releaseLast();
    // Needed for the last request, whose refresh is not released by hand: the cancel in TearDown
    // ends it.
    refreshes.honoursCancellation = true;
    EXPECT_EQ(running.errorType, QStringLiteral("CancellationError"));
    EXPECT_EQ(refreshes.runs.size(), 1u) << "no trailing run for a cancelled request";

    const auto failing = [](CancellationToken) -> QCoro::Task<void> {
        // The co_return after it makes the lambda a coroutine, so the error comes out of the task
        // instead of the call.
        throw SampleError();
        co_return;
    };
    TaskOutcome<void> failed;
    collect(gate->run(gateKeyA, clock, failing, teardown.token()), failed);
    advance(100ms);
    EXPECT_EQ(failed.errorType, QStringLiteral("SampleError"));

    request();
    advance(100ms);
    // The failing refresh is not one of the held ones, so this second run is the last request's.
    EXPECT_EQ(refreshes.runs.size(), 2u) << "the key is free again";
}

// The cancel wakes the request after its gate is destroyed, so what it still does with its key
// must not need the gate object.
TEST_F(RefreshNotificationGateRun, ARequestMayOutliveItsGate)
{
    CancellationSource owner;
    TaskOutcome<void> &waiting = request(owner.token());
    gate.reset();
    owner.cancel();
    pumpEvents();
    EXPECT_TRUE(waiting.done);
    EXPECT_EQ(waiting.errorType, QStringLiteral("CancellationError"));
}
