/*
 * Checks that a guarded await lets a coroutine go on only while its owner lives, and otherwise
 * ends it as cancelled. The owner is either a QObject or a weak pointer to a lifetime token. A
 * SharedCompletion holds the inner task back, so a test can end the owner during the wait and
 * release the answer afterwards. Settled tasks, which carry a failure as a value, go through the
 * same guard.
 */
#include "base/async/GuardedAwait.h"

#include "base/async/Cancellation.h"
#include "base/async/SharedCompletion.h"

#include "tests/support/Async.h"

#include <QtCore/QObject>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace quorell;
using namespace quorell::test;

namespace {

QCoro::Task<int> answerWhenReleased(SharedCompletion<int> &release)
{
    co_return co_await release.wait();
}

// The owner's coroutine: counts how far it got past the guarded await.
QCoro::Task<void> ownerWork(const QObject *owner, SharedCompletion<int> &release, int &reached)
{
    // Assigned only if the guarded await returns normally, so reached stays 0 when the owner is
    // gone.
    reached = co_await guarded(owner, answerWhenReleased(release));
}

QCoro::Task<void> tokenWork(std::weak_ptr<const bool> alive, SharedCompletion<int> &release, int &reached)
{
    reached = co_await guarded(std::move(alive), answerWhenReleased(release));
}

QCoro::Task<int> failing()
{
    throw std::runtime_error("down");
    // Never reached, but the keyword makes this function a coroutine, so the error travels in the
    // task and not out of the call.
    co_return 0;
}

QCoro::Task<void> failingVoid()
{
    throw std::runtime_error("down");
    co_return;
}

// Without a co_ keyword this is a plain function: it throws from the call itself, before any task
// exists.
QCoro::Task<int> failingAtOnce()
{
    throw std::runtime_error("down");
}

QCoro::Task<void> succeeding()
{
    co_return;
}

bool isRuntimeError(const std::exception_ptr &error)
{
    try {
        // The pointer must not be null; std::rethrow_exception requires an exception to throw.
        std::rethrow_exception(error);
    } catch (const std::runtime_error &) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

TEST(GuardedAwait, TheOwnersCoroutineGoesOnWhileItsOwnerLives)
{
    QObject owner;
    SharedCompletion<int> release;
    int reached = 0;
    auto work = ownerWork(&owner, release, reached);
    release.finish(7);
    runTask(std::move(work));
    EXPECT_EQ(reached, 7);
}

TEST(GuardedAwait, AnOwnerGoneDuringTheAwaitEndsTheCoroutineCancelled)
{
    SharedCompletion<int> release;
    int reached = 0;
    {
        auto owner = std::make_unique<QObject>();
        auto work = ownerWork(owner.get(), release, reached);
        // The coroutine is already waiting here. The owner goes first and the answer 7 comes
        // after, so the guard must notice on resuming.
        owner.reset();
        release.finish(7);
        EXPECT_TRUE(endsCancelled(std::move(work)));
    }
    EXPECT_EQ(reached, 0);

    SharedCompletion<int> tokenRelease;
    auto lifetime = std::make_shared<const bool>(true);
    auto work = tokenWork(lifetime, tokenRelease, reached);
    // Drops the only strong reference; the coroutine holds just a weak one.
    lifetime.reset();
    tokenRelease.finish(3);
    EXPECT_TRUE(endsCancelled(std::move(work)));
    EXPECT_EQ(reached, 0);
}

TEST(GuardedAwait, AnErrorReachesALivingOwnerAndNotAGoneOne)
{
    QObject owner;
    EXPECT_THROW(runTask(guarded(&owner, failing())), std::runtime_error);

    auto gone = std::make_shared<const bool>(true);
    const std::weak_ptr<const bool> alive = gone;
    gone.reset();
    // The runtime_error gives way to a cancellation, so code written for a living owner does not
    // see the failure.
    EXPECT_TRUE(endsCancelled(guarded(alive, failing())));
}

TEST(GuardedAwait, ASettledFailureIsAValueForALivingOwnerAndCancelledForAGoneOne)
{
    QObject owner;
    // The failure comes back as a value: no exception leaves runTask, value is empty and failure
    // holds the error.
    const Settled<int> failed = runTask(guarded(&owner, settled(failing())));
    EXPECT_FALSE(failed.value);
    EXPECT_TRUE(isRuntimeError(failed.failure));

    SharedCompletion<int> release;
    auto answered = guarded(&owner, settled(answerWhenReleased(release)));
    release.finish(5);
    const Settled<int> answer = runTask(std::move(answered));
    EXPECT_EQ(answer.value, 5);
    EXPECT_FALSE(answer.failure);

    EXPECT_TRUE(isRuntimeError(runTask(guarded(&owner, settled(failingVoid()))).failure));
    EXPECT_FALSE(runTask(guarded(&owner, settled(succeeding()))).failure);
    // Passed as a callable so that settled makes the call itself and can catch the throw. Calling
    // failingAtOnce() in the argument would throw before settled began.
    EXPECT_TRUE(isRuntimeError(runTask(guarded(&owner, settled([] { return failingAtOnce(); }))).failure));
    // Uses the same completion as above, already finished with 5, so a second wait on it gets 5
    // too.
    EXPECT_EQ(runTask(guarded(&owner, settled([&] { return answerWhenReleased(release); }))).value, 5)
        << "a finished completion answers at once";

    auto gone = std::make_shared<const bool>(true);
    const std::weak_ptr<const bool> alive = gone;
    gone.reset();
    EXPECT_TRUE(endsCancelled(guarded(alive, settled(failing()))));
    EXPECT_TRUE(endsCancelled(guarded(alive, settled(failingVoid()))));
}
