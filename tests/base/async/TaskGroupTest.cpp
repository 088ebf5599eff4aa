/*
 * Checks that a group tracks its child tasks from start to end, cancels them on request or on its
 * own destruction, and lets others wait until none is left. Children sleep on a FakeClock, so a
 * test decides when they wake by advancing it and then pumping events. Cancelling takes a sleeper
 * off the clock at once, but the child ends only when events are pumped. A destroyed owner is
 * therefore completely gone before its children resume.
 */
#include "base/async/TaskGroup.h"

#include "base/async/Cancelled.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"

#include <QtCore/QPointer>

#include <gtest/gtest.h>

#include <vector>

using namespace quorell;
using namespace quorell::test;
using namespace std::chrono_literals;

namespace {

// The clock and the counter are held by reference and must outlive the child. A cancelled sleep
// throws past the increment, so only sleeps that ran their full time are counted.
auto sleeper(FakeClock &clock, std::chrono::milliseconds duration, int &woke)
{
    return [&clock, duration, &woke](CancellationToken token) -> QCoro::Task<void> {
        co_await clock.sleep(duration, token);
        ++woke;
    };
}

// An owner whose child task reports, after its owner is gone, whether it
// could still reach it.
class Owner : public QObject
{
public:
    Owner(FakeClock &clock, QString &report)
    {
        m_tasks.startNow([this, &clock, &report](CancellationToken token) -> QCoro::Task<void> {
            // Lives in the coroutine frame and becomes null when the owner's QObject part is
            // destroyed. That happens after m_tasks is gone, so a child resumed from within the
            // group's destructor would still find the pointer set and report the owner as
            // reachable.
            const QPointer<Owner> self(this);
            try {
                co_await clock.sleep(1h, token);
            } catch (const Cancelled &) {
                report = self ? QStringLiteral("owner still reachable") : QStringLiteral("owner gone");
                // Rethrown so that the task still ends as a cancelled one.
                throw;
            }
        });
    }

private:
    TaskGroup m_tasks;
};

} // namespace

TEST(TaskGroup, CancelAllEndsTheRunningChildrenAndTheGroupTakesNewOnes)
{
    FakeClock clock;
    TaskGroup group;
    int woke = 0;
    const TaskHandle first = group.startNow(sleeper(clock, 1s, woke));
    const TaskHandle second = group.startNow(sleeper(clock, 2s, woke));
    EXPECT_EQ(group.runningCount(), 2);

    group.cancelAll();
    // Cancelled children count until they have ended.
    EXPECT_EQ(group.runningCount(), 2);
    pumpEvents();
    EXPECT_EQ(group.runningCount(), 0);
    EXPECT_TRUE(first.isCancelled() && second.isCancelled());

    const TaskHandle third = group.startNow(sleeper(clock, 1s, woke));
    clock.advance(5s);
    pumpEvents();
    // Only the third child adds to the count, although the clock has moved past the wake times of
    // all three.
    EXPECT_EQ(woke, 1);
    EXPECT_FALSE(third.isCancelled());
    EXPECT_EQ(group.runningCount(), 0);
}

TEST(TaskGroup, AllFinishedWaitsForChildrenStartedMeanwhile)
{
    FakeClock clock;
    TaskGroup group;
    int woke = 0;
    group.startNow(sleeper(clock, 1s, woke));
    // This child starts during the first pumpEvents(), with the clock still at zero, so it wakes
    // at 3s.
    group.startLater(sleeper(clock, 3s, woke));
    bool allDone = false;
    const auto waiter = [](const TaskGroup &g, bool &done) -> QCoro::Task<void> {
        co_await g.allFinished();
        done = true;
    };
    waiter(group, allDone);
    pumpEvents();

    clock.advance(1s);
    pumpEvents();
    // Started at 1s, when the first child has ended but the wait is still open. It wakes at 2s, so
    // advancing by another 2s ends both remaining children.
    group.startNow(sleeper(clock, 1s, woke));
    EXPECT_FALSE(allDone);

    clock.advance(2s);
    pumpEvents();
    EXPECT_EQ(woke, 3);
    EXPECT_TRUE(allDone);
}

TEST(TaskGroup, DestroyingTheOwnerCancelsItsChildrenWhichResumeOnlyOnceItIsGone)
{
    FakeClock clock;
    QString report;
    auto owner = std::make_unique<Owner>(clock, report);
    EXPECT_EQ(clock.pendingSleepers(), 1);

    owner.reset();
    EXPECT_EQ(clock.pendingSleepers(), 0);
    EXPECT_TRUE(report.isEmpty());
    pumpEvents();
    EXPECT_EQ(report, QStringLiteral("owner gone"));
}

TEST(TaskGroup, AWaitOnTheGroupEndsWhenTheGroupIsDestroyed)
{
    FakeClock clock;
    auto group = std::make_unique<TaskGroup>();
    int woke = 0;
    group->startNow(sleeper(clock, 1s, woke));
    bool allDone = false;
    // The lambda is a temporary that dies with this statement, and captures would die with it.
    // Everything the coroutine needs is passed as parameters, which are kept in its frame.
    [](QCoro::Task<void> wait, bool &done) -> QCoro::Task<void> {
        co_await std::move(wait);
        done = true;
    }(group->allFinished(), allDone);

    group.reset();
    pumpEvents();
    EXPECT_TRUE(allDone);
    EXPECT_EQ(woke, 0);
}

TEST(TaskGroup, ChildrenEndingInAnyOrderLeaveTheGroupEmpty)
{
    FakeClock clock;
    TaskGroup group;
    int woke = 0;
    // A multiple of 3, which the expected numbers rely on: the loop below cancels children 0, 3,
    // up to 2997, exactly 1000 of them, and leaves 2000.
    constexpr int count = 3000;
    std::vector<TaskHandle> handles;
    // Later children wake sooner: they end in the reverse of their order.
    for (int i = 0; i < count; ++i)
        handles.push_back(group.startNow(sleeper(clock, std::chrono::milliseconds(count - i), woke)));
    EXPECT_EQ(group.runningCount(), count);
    bool allDone = false;
    [](const TaskGroup &g, bool &done) -> QCoro::Task<void> {
        co_await g.allFinished();
        done = true;
    }(group, allDone);

    // Every third one is cancelled, the rest wake in reverse order.
    for (int i = 0; i < count; i += 3)
        handles[size_t(i)].cancel();
    pumpEvents();
    EXPECT_EQ(group.runningCount(), count - count / 3);
    // Child i sleeps for 3000 - i milliseconds, so this step covers even the longest sleep.
    clock.advance(std::chrono::milliseconds(count));
    pumpEvents();
    EXPECT_EQ(woke, count - count / 3);
    EXPECT_EQ(group.runningCount(), 0);
    EXPECT_TRUE(allDone);
}
