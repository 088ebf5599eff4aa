// Reconnect delays and stall bookkeeping of one turn run.

#include "services/turnstream/TurnStallPolicy.h"

#include "models/chat/TurnStateSnapshot.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

using namespace quorell;
using namespace std::chrono_literals;

namespace {

// Checks TurnStallPolicy alone, without a runner: its delays, its counters and how it classifies
// snapshots. Calls that ask for a retry delay also advance a counter, so the order and number of
// calls in a test decide the values expected later. Snapshots built here are turned into samples,
// and a sample that differs from the last one resets the counters, while an equal one leaves them.
// Suspension is tracked beside the counters and follows its own rules.
TurnStateSnapshot stallSnapshot(const char *status, qint64 version, const QString &answer = {})
{
    TurnStateSnapshot snapshot;
    snapshot.status = QString::fromUtf8(status);
    snapshot.version = version;
    snapshot.state.answer = answer;
    return snapshot;
}

std::vector<qint64> delaysInMs(const std::vector<std::chrono::milliseconds> &delays)
{
    std::vector<qint64> result;
    for (const auto delay : delays)
        result.push_back(delay.count());
    return result;
}

// Calls next once per entry and in order. Each call may move the policy one step on, so the result
// is the sequence of waits a run would see.
std::vector<std::chrono::milliseconds> repeatedDelays(int count, const std::function<std::chrono::milliseconds()> &next)
{
    std::vector<std::chrono::milliseconds> result;
    for (int i = 0; i < count; ++i)
        result.push_back(next());
    return result;
}

} // namespace

TEST(TurnStallPolicy, StartsWithTheRunConstantsAndNothingCounted)
{
    const TurnStallPolicy policy;
    // The first value is the interval at which the delays start, the second the cap they stop at.
    EXPECT_EQ(policy.configuration(), (TurnStallPolicy::Configuration{500ms, 5000ms}));
    EXPECT_FALSE(policy.isSuspended());
    EXPECT_FALSE(policy.lastObservedSample().has_value());
    EXPECT_EQ(policy.consecutiveTransientErrors(), 0);
    EXPECT_EQ(policy.consecutiveNotFound(), 0);
    EXPECT_EQ(policy.consecutiveNoProgressRetries(), 0);
}

// Attempt n waits the interval times 2^(n-1), limited by the cap: attempt 4 gives 500 * 8 = 4000
// ms, and attempt 5 would give 8000 ms and is cut to 5000. Attempts below 1 are treated as the
// first.
TEST(TurnStallPolicy, BackoffDoublesFromTheIntervalUpToTheCap)
{
    const TurnStallPolicy policy;
    // The entries at 63, 64 and the largest qint64 sit where an unguarded shift would overflow a
    // 64-bit value or be undefined.
    const struct
    {
        qint64 attempt;
        qint64 expectedMs;
    } cases[] = {
        {-3, 500},
        {0, 500},
        {1, 500},
        {2, 1000},
        {3, 2000},
        {4, 4000},
        {5, 5000},
        {6, 5000},
        {63, 5000},
        {64, 5000},
        {1000, 5000},
        {std::numeric_limits<qint64>::max(), 5000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.attempt);
        EXPECT_EQ(policy.backoffDelay(c.attempt).count(), c.expectedMs);
    }
    // A cap far above every step: the exponent stops at 62 and the result
    // is still the cap, not an overflow.
    const TurnStallPolicy wide({.reconnectInterval = 1ms, .maxRetryDelay = std::chrono::milliseconds::max()});
    // Attempt 11 is 1 ms doubled ten times. Attempt 1000 would need an exponent of 999 and is held
    // at 62, the largest power of two that a signed 64-bit count can hold.
    EXPECT_EQ(wide.backoffDelay(11).count(), 1024);
    EXPECT_EQ(wide.backoffDelay(1000), std::chrono::milliseconds(qint64(1) << 62));
}

TEST(TurnStallPolicy, TransientErrorsBackOffAndProgressStartsAgain)
{
    TurnStallPolicy policy;
    EXPECT_EQ(delaysInMs(repeatedDelays(7, [&] { return policy.retryDelayAfterTransientError(); })),
        (std::vector<qint64>{500, 1000, 2000, 4000, 5000, 5000, 5000}));
    // The counter goes on after the delay has reached its cap, and transport errors leave the
    // no-progress counter alone.
    EXPECT_EQ(policy.consecutiveTransientErrors(), 7);
    EXPECT_EQ(policy.consecutiveNoProgressRetries(), 0);
    // Without this the eighth error would again wait 5000 ms.
    policy.recordProgress();
    EXPECT_EQ(policy.retryDelayAfterTransientError(), 500ms);
}

// A turn that waits for the user still backs off on the same ladder; the
// suspension itself starts the ladder again.
TEST(TurnStallPolicy, TransientErrorsBackOffWhileTheTurnWaits)
{
    TurnStallPolicy policy;
    // Two errors are counted first, so the next delay would be 2000 ms; the 500 ms expected below
    // shows that the suspension cleared them.
    policy.retryDelayAfterTransientError();
    policy.retryDelayAfterTransientError();
    policy.recordSuspension();
    EXPECT_TRUE(policy.isSuspended());
    EXPECT_EQ(delaysInMs(repeatedDelays(6, [&] { return policy.retryDelayAfterTransientError(); })),
        (std::vector<qint64>{500, 1000, 2000, 4000, 5000, 5000}));
    // The turn runs again: a new sample, so the ladder starts over.
    policy.observe(TurnStallPolicy::Running{.version = 3});
    EXPECT_FALSE(policy.isSuspended());
    EXPECT_EQ(policy.retryDelayAfterTransientError(), 500ms);
}

// A not-found answer raises two counters, its own and the one for unproductive endings, and its
// delay is taken from the second. Transient errors are counted apart from both.
TEST(TurnStallPolicy, NotFoundAndUnproductiveEndingsShareTheirCounter)
{
    TurnStallPolicy policy;
    // A waiting turn is no exception: not-found answers are counted and backed off as usual.
    policy.recordSuspension();
    EXPECT_EQ(delaysInMs(repeatedDelays(3, [&] { return policy.retryDelayAfterNotFound(); })),
        (std::vector<qint64>{500, 1000, 2000}));
    EXPECT_EQ(policy.consecutiveNotFound(), 3);
    EXPECT_EQ(policy.consecutiveNoProgressRetries(), 3);
    EXPECT_EQ(policy.consecutiveTransientErrors(), 0);

    TurnStallPolicy opened;
    opened.retryDelayAfterNotFound();
    opened.retryDelayAfterNotFound();
    // An opened stream clears only the not-found count. The shared count stays at 2, so the next
    // unproductive ending is the third and waits 2000 ms.
    opened.recordStreamOpened();
    EXPECT_EQ(opened.consecutiveNotFound(), 0);
    EXPECT_EQ(opened.consecutiveNoProgressRetries(), 2);
    EXPECT_EQ(opened.retryDelayAfterNoProgress(), 2000ms);

    // Transport failures back off on their own: a 404 after two unproductive
    // endings waits 2 s however long the last failure waited.
    TurnStallPolicy mixed;
    repeatedDelays(4, [&] { return mixed.retryDelayAfterTransientError(); });
    mixed.retryDelayAfterNoProgress();
    mixed.retryDelayAfterNoProgress();
    EXPECT_EQ(mixed.retryDelayAfterNotFound(), 2000ms);
    EXPECT_EQ(mixed.consecutiveTransientErrors(), 4);
}

// The comparison is exact, and whatever is not a known terminal or waiting status is taken as
// running, including an empty string, "Completed" and "canceled". A new status therefore keeps a
// turn going until it is added to one of the two groups.
TEST(TurnStallPolicy, SampleClassifiesTheStatusExactly)
{
    using Policy = TurnStallPolicy;
    const struct
    {
        const char *status;
        Policy::Sample expected;
    } cases[] = {
        {"completed", Policy::Terminal{.status = QStringLiteral("completed"), .version = 4}},
        {"failed", Policy::Terminal{.status = QStringLiteral("failed"), .version = 4}},
        {"cancelled", Policy::Terminal{.status = QStringLiteral("cancelled"), .version = 4}},
        {"paused", Policy::Suspending{.status = QStringLiteral("paused"), .version = 4}},
        {"awaiting_user", Policy::Suspending{.status = QStringLiteral("awaiting_user"), .version = 4}},
        {"agent_unreachable", Policy::Suspending{.status = QStringLiteral("agent_unreachable"), .version = 4}},
        {"Completed", Policy::Running{.version = 4}},
        {"complete", Policy::Running{.version = 4}},
        {"canceled", Policy::Running{.version = 4}},
        {"running", Policy::Running{.version = 4}},
        {"", Policy::Running{.version = 4}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_TRUE(Policy::sample(stallSnapshot(c.status, 4)) == c.expected);
    }
    // A single space counts as content, as the answer is not trimmed before the check.
    EXPECT_TRUE(Policy::sample(stallSnapshot("running", 2, QStringLiteral(" ")))
        == Policy::Sample(Policy::Running{.version = 2, .hasObservableContent = true}));
}

TEST(TurnStallPolicy, ObservableContentIsAnyAnswerPlanningTaskOrTool)
{
    // Each entry fills one field of a fresh state, so each field has to be enough by itself. The
    // values hardly matter: a default task or an empty tool value counts because the container is
    // no longer empty.
    const std::function<void(TurnStateInner &)> fills[] = {
        [](TurnStateInner &s) { s.answer = QStringLiteral(" "); },
        [](TurnStateInner &s) { s.scratchpad = QStringLiteral("plan"); },
        [](TurnStateInner &s) { s.tasks.append(AgentTask{}); },
        [](TurnStateInner &s) { s.toolsInProgress.insert(QStringLiteral("shell"), AnyCodable{}); },
        [](TurnStateInner &s) { s.toolsCompleted.append(AnyCodable{QStringLiteral("done")}); },
    };
    EXPECT_FALSE(TurnStallPolicy::hasObservableContent(TurnStateInner{}));
    for (std::size_t i = 0; i < std::size(fills); ++i) {
        SCOPED_TRACE(i);
        TurnStateInner state;
        fills[i](state);
        EXPECT_TRUE(TurnStallPolicy::hasObservableContent(state));
    }
}

// Progress is judged by comparing samples, not by the arrival of a snapshot. Otherwise a server
// that repeats one state would keep the delays at their first step.
TEST(TurnStallPolicy, ARepeatedSampleIsNoProgress)
{
    TurnStallPolicy policy;
    const TurnStallPolicy::Sample running = TurnStallPolicy::sample(stallSnapshot("running", 6));
    policy.observe(running);
    policy.retryDelayAfterNoProgress();
    policy.retryDelayAfterTransientError();
    // Built anew from an equal snapshot, so the samples are compared by value. Both counters stay
    // at 1, and the next delay is the second step, 1000 ms.
    policy.observe(TurnStallPolicy::sample(stallSnapshot("running", 6)));
    EXPECT_EQ(policy.consecutiveNoProgressRetries(), 1);
    EXPECT_EQ(policy.consecutiveTransientErrors(), 1);
    EXPECT_EQ(policy.retryDelayAfterNoProgress(), 1000ms);

    // A new version, content flag or status starts again.
    for (const TurnStallPolicy::Sample &next : {TurnStallPolicy::Sample(TurnStallPolicy::Running{.version = 7}),
             TurnStallPolicy::Sample(TurnStallPolicy::Running{.version = 7, .hasObservableContent = true}),
             TurnStallPolicy::Sample(TurnStallPolicy::Terminal{.status = QStringLiteral("completed"), .version = 7})}) {
        // Raises the counters again before each sample, so the zeros below come from observe and
        // not from the round before. The not-found call raises its own counter and the shared one
        // together.
        policy.retryDelayAfterNotFound();
        policy.retryDelayAfterTransientError();
        policy.observe(next);
        EXPECT_EQ(policy.consecutiveTransientErrors(), 0);
        EXPECT_EQ(policy.consecutiveNotFound(), 0);
        EXPECT_EQ(policy.consecutiveNoProgressRetries(), 0);
        EXPECT_TRUE(policy.lastObservedSample() == next);
    }
}

TEST(TurnStallPolicy, WaitingSamplesKeepTheTurnSuspended)
{
    TurnStallPolicy policy;
    const TurnStallPolicy::Sample waiting = TurnStallPolicy::sample(stallSnapshot("awaiting_user", 3));
    policy.observe(waiting);
    EXPECT_TRUE(policy.isSuspended());
    policy.retryDelayAfterNoProgress();
    // Seeing the same waiting sample again neither ends the wait nor clears the retry counted just
    // before.
    policy.observe(waiting);
    EXPECT_TRUE(policy.isSuspended());
    EXPECT_EQ(policy.consecutiveNoProgressRetries(), 1);

    // Progress alone does not end the wait; only a sample that does not wait.
    policy.recordProgress();
    EXPECT_TRUE(policy.isSuspended());
    // The version is still 3; the change of status alone ends the wait.
    policy.observe(TurnStallPolicy::sample(stallSnapshot("cancelled", 3)));
    EXPECT_FALSE(policy.isSuspended());
    // Observing the same running sample again still clears a suspension.
    TurnStallPolicy again;
    again.observe(TurnStallPolicy::Running{.version = 1});
    again.recordSuspension();
    // The sample is equal to the last one and so is no progress, but the suspension is still
    // decided by the sample just seen. If an equal sample were skipped altogether, the turn would
    // stay marked as waiting while it runs.
    again.observe(TurnStallPolicy::Running{.version = 1});
    EXPECT_FALSE(again.isSuspended());
}
