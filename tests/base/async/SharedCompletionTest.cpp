/*
 * Checks how one result, a value or an error, is handed to several coroutines waiting on the same
 * completion. Each test starts waiters through await(), which records what came out in an
 * AwaitOutcome, and then finishes, fails or cancels by hand. Results arrive inside finish() or
 * fail(), so they are checked right after the call. A cancelled waiter resumes through the event
 * loop, so those tests call pumpEvents() before they look.
 */
#include "base/async/SharedCompletion.h"

#include "base/error/Error.h"
#include "tests/support/Async.h"
#include "tests/support/TaskOutcome.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// What one waiter saw.
struct AwaitOutcome
{
    bool done = false;
    int resumptions = 0;
    std::optional<QString> value;
    QString errorType;
    // Kept only to compare addresses between waiters; it is not dereferenced.
    const void *errorObject = nullptr;
};

// Completion and token are taken by value so that the coroutine frame owns them across the
// suspension. The outcome is only referenced and must outlive the wait. Callers drop the returned
// task, which does not stop the coroutine: it has already run up to its first suspension and goes
// on when resumed.
QCoro::Task<void> await(SharedCompletion<QString> completion, CancellationToken token, AwaitOutcome &out,
    std::function<void()> then = {})
{
    try {
        out.value = co_await completion.wait(std::move(token));
    } catch (const Error &e) {
        out.errorType = e.typeName();
        out.errorObject = &e;
    }
    // Placed after the try block, so that a value and an error both count as one resumption.
    ++out.resumptions;
    out.done = true;
    // Runs while finish() is still delivering, which lets a test interfere before the next waiter
    // is served.
    if (then)
        then();
}

} // namespace

TEST(SharedCompletion, EveryWaiterGetsTheValueAndTheFirstResultWins)
{
    SharedCompletion<QString> completion;
    AwaitOutcome first, second;
    await(completion, {}, first);
    await(completion, {}, second);
    EXPECT_FALSE(first.done);

    completion.finish(QStringLiteral("value"));
    // Like the end of an awaited task: waiters resume inside finish(), in order.
    ASSERT_TRUE(first.done && second.done);
    EXPECT_EQ(first.value, QStringLiteral("value"));
    EXPECT_EQ(second.value, QStringLiteral("value"));

    // Neither a second value nor an error may replace the first result. The late waiter finds it
    // stored and is done without any event being processed.
    completion.finish(QStringLiteral("later"));
    completion.fail(std::make_exception_ptr(SampleError()));
    AwaitOutcome late;
    await(completion, {}, late);
    EXPECT_TRUE(late.done);
    EXPECT_EQ(late.value, QStringLiteral("value"));
}

TEST(SharedCompletion, OneErrorObjectIsRethrownToEveryWaiter)
{
    SharedCompletion<QString> completion;
    AwaitOutcome first, second;
    await(completion, {}, first);
    await(completion, {}, second);
    completion.fail(std::make_exception_ptr(SampleError()));

    EXPECT_EQ(first.errorType, QStringLiteral("SampleError"));
    EXPECT_EQ(second.errorType, QStringLiteral("SampleError"));
    EXPECT_EQ(first.errorObject, second.errorObject);
    EXPECT_FALSE(first.value.has_value());
}

TEST(SharedCompletion, CancellingOneWaiterLeavesTheOthersWaiting)
{
    SharedCompletion<QString> completion;
    CancellationSource leaving;
    AwaitOutcome stays, leaves;
    await(completion, {}, stays);
    await(completion, leaving.token(), leaves);

    leaving.cancel();
    // Never resumed inside cancel(): the canceller may be tearing down its owner.
    EXPECT_FALSE(leaves.done);
    pumpEvents();
    EXPECT_EQ(leaves.errorType, QStringLiteral("CancellationError"));
    EXPECT_FALSE(stays.done);
    EXPECT_FALSE(completion.isFinished());

    completion.finish(QStringLiteral("value"));
    EXPECT_EQ(stays.value, QStringLiteral("value"));
    // Finishing afterwards must not reach the waiter that left: its count stays at the one
    // resumption the cancellation caused.
    EXPECT_EQ(leaves.resumptions, 1);
}

TEST(SharedCompletion, AWaiterCancelledByAnotherDuringDeliveryStillGetsTheValueOnce)
{
    SharedCompletion<QString> completion;
    CancellationSource second;
    AwaitOutcome a, b;
    // The first waiter cancels the second one's token from inside the delivery, when the value is
    // already on its way to both.
    await(completion, {}, a, [&] { second.cancel(); });
    await(completion, second.token(), b);

    completion.finish(QStringLiteral("value"));
    // Gives a cancellation queued during the delivery the chance to arrive, so that a second
    // resumption would show in the count.
    pumpEvents();
    EXPECT_EQ(b.value, QStringLiteral("value"));
    EXPECT_EQ(b.resumptions, 1);
}

TEST(SharedCompletion, AnAlreadyCancelledTokenThrowsWithoutWaitingEvenWhenFinished)
{
    CancellationSource source;
    source.cancel();
    // Both states are tried because a stored value must not win over a token that was cancelled
    // beforehand.
    for (const bool finished : {false, true}) {
        SharedCompletion<QString> completion;
        if (finished)
            completion.finish(QStringLiteral("value"));
        AwaitOutcome out;
        await(completion, source.token(), out);
        EXPECT_TRUE(out.done);
        EXPECT_EQ(out.errorType, QStringLiteral("CancellationError"));
    }
}

TEST(SharedCompletion, VoidCompletionWorksWithRunTask)
{
    SharedCompletion<void> completion;
    // The lambda holds a copy, yet the original reports finished below: copies of a completion
    // share one state.
    QTimer::singleShot(0, [completion]() mutable { completion.finish(); });
    EXPECT_NO_THROW(runTask(completion.wait()));
    EXPECT_TRUE(completion.isFinished());
}
