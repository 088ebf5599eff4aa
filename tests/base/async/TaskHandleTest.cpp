/*
 * Checks the life of a single task through its handle: when it starts, how it is cancelled, who
 * waits for it and how long its captures last. startTaskNow() runs the task inside the call up to
 * its first suspension, while startTaskLater() leaves it to the event loop. Tests hold a task at a
 * gate or on a FakeClock and then open the gate or cancel. Opening a gate resumes the task
 * directly, but a cancelled one ends only after pumpEvents().
 */
#include "base/async/TaskHandle.h"

#include "base/async/Cancelled.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"

#include <QtCore/QSet>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

TEST(TaskHandle, StartNowRunsInsideTheCallUpToItsFirstSuspension)
{
    SharedCompletion<void> gate;
    QStringList steps;
    const TaskHandle handle = startTaskNow([&](CancellationToken token) -> QCoro::Task<void> {
        steps << QStringLiteral("start");
        co_await gate.wait(token);
        steps << QStringLiteral("end");
    });
    EXPECT_EQ(steps, QStringList{QStringLiteral("start")});
    EXPECT_FALSE(handle.isFinished());

    // Resumes the task inside this call, so its last step is there without any event being
    // processed.
    gate.finish();
    EXPECT_EQ(steps, (QStringList{QStringLiteral("start"), QStringLiteral("end")}));
    EXPECT_TRUE(handle.isFinished());
    EXPECT_FALSE(handle.isCancelled());
}

TEST(TaskHandle, StartLaterRunsOnlyAfterTheCurrentCallReturned)
{
    QStringList steps;
    const TaskHandle handle = startTaskLater([&](CancellationToken) -> QCoro::Task<void> {
        steps << QStringLiteral("task");
        co_return;
    });
    steps << QStringLiteral("caller");
    EXPECT_FALSE(handle.isFinished());
    pumpEvents();
    EXPECT_EQ(steps, (QStringList{QStringLiteral("caller"), QStringLiteral("task")}));
    EXPECT_TRUE(handle.isFinished());
}

TEST(TaskHandle, ATaskCancelledBeforeItStartsNeverRuns)
{
    bool ran = false;
    const TaskHandle handle = startTaskLater([&](CancellationToken) -> QCoro::Task<void> {
        ran = true;
        co_return;
    });
    // The task is still queued at this point. Pumping events then only marks it as ended and its
    // body never runs.
    handle.cancel();
    pumpEvents();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(handle.isCancelled());
    EXPECT_TRUE(handle.isFinished());
}

TEST(TaskHandle, CancelEndsASleepingTaskAndEveryWaiterSeesTheEnd)
{
    FakeClock clock;
    bool pastSleep = false;
    const TaskHandle handle = startTaskNow([&](CancellationToken token) -> QCoro::Task<void> {
        co_await clock.sleep(std::chrono::hours(1), token);
        pastSleep = true;
    });
    int waitersDone = 0;
    const auto waiter = [](TaskHandle h, int &done) -> QCoro::Task<void> {
        co_await h.finished();
        ++done;
    };
    waiter(handle, waitersDone);
    waiter(handle, waitersDone);

    handle.cancel();
    // The sleep leaves the clock inside cancel(), before the task itself has resumed.
    EXPECT_EQ(clock.pendingSleepers(), 0);
    pumpEvents();
    EXPECT_TRUE(handle.isFinished());
    EXPECT_TRUE(handle.isCancelled());
    EXPECT_FALSE(pastSleep);
    EXPECT_EQ(waitersDone, 2);
    // finished() tells that the task ended, not how, so waiting on a cancelled task does not
    // throw.
    EXPECT_NO_THROW(runTask(handle.finished()));
}

TEST(TaskHandle, CountsTheWaitsUnderWayUntilTheyEnd)
{
    SharedCompletion<void> gate;
    const TaskHandle handle =
        startTaskNow([&](CancellationToken token) -> QCoro::Task<void> { co_await gate.wait(token); });
    EXPECT_EQ(handle.waiters(), 0);
    const auto waiter = [](TaskHandle h, CancellationToken token) -> QCoro::Task<void> {
        try {
            // The waiter's own token can end this wait early, and that does throw, unlike the
            // cancellation of the task waited for.
            co_await h.finished(std::move(token));
        } catch (const Cancelled &) {
        }
    };
    CancellationSource leaving;
    waiter(handle, {});
    waiter(handle, leaving.token());
    EXPECT_EQ(handle.waiters(), 2);
    // Both waiters hang on the task's end. The gate has just one waiter, the task itself.
    EXPECT_EQ(gate.waiters(), 1);

    // The count drops inside cancel(), although the waiter that left resumes only at the
    // pumpEvents() below.
    leaving.cancel();
    EXPECT_EQ(handle.waiters(), 1);
    gate.finish();
    EXPECT_EQ(handle.waiters(), 0);
    EXPECT_EQ(gate.waiters(), 0);
    pumpEvents();
    EXPECT_EQ(TaskHandle().waiters(), 0);
}

TEST(TaskHandle, HandlesCompareByIdentity)
{
    // Finishes inside startTaskNow(). Even tasks that are already over must keep distinct
    // identities.
    const auto noop = [](CancellationToken) -> QCoro::Task<void> { co_return; };
    const TaskHandle a = startTaskNow(noop);
    const TaskHandle b = startTaskNow(noop);
    const TaskHandle copyOfA = a;
    EXPECT_EQ(a, copyOfA);
    EXPECT_NE(a, b);
    EXPECT_NE(a.id(), b.id());
    EXPECT_GT(a.id(), 0u);
    // The copy has to hash like the original as well as compare equal to it, or the set would hold
    // three entries.
    EXPECT_EQ((QSet<TaskHandle>{a, b, copyOfA}).size(), 2);

    // A handle without a task has id 0, which no real task uses, and counts as finished, so
    // waiting on it returns instead of hanging.
    const TaskHandle none;
    EXPECT_EQ(none.id(), 0u);
    EXPECT_TRUE(none.isFinished());
    EXPECT_NE(none, a);
    EXPECT_NO_THROW(runTask(none.finished()));
}

TEST(TaskHandle, TheFactoryAndItsCapturesLiveExactlyAsLongAsTheTask)
{
    SharedCompletion<void> gate;
    auto marker = std::make_shared<QString>(QStringLiteral("captured"));
    // Watches the string without keeping it alive. Once the marker is moved into the lambda, only
    // the task can hold it.
    const std::weak_ptr<QString> watch = marker;
    QString seen;
    // The temporary lambda dies with this statement; its captures must not.
    startTaskNow([marker = std::move(marker), &gate, &seen](CancellationToken token) -> QCoro::Task<void> {
        co_await gate.wait(token);
        seen = *marker;
    });
    EXPECT_FALSE(watch.expired());
    gate.finish();
    EXPECT_EQ(seen, QStringLiteral("captured"));
    // The captures are released as soon as the task ends, with no event processed in between.
    EXPECT_TRUE(watch.expired());
}
