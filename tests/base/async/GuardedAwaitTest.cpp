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
    reached = co_await guarded(owner, answerWhenReleased(release));
}

QCoro::Task<void> tokenWork(std::weak_ptr<const bool> alive, SharedCompletion<int> &release, int &reached)
{
    reached = co_await guarded(std::move(alive), answerWhenReleased(release));
}

QCoro::Task<int> failing()
{
    throw std::runtime_error("down");
    co_return 0;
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
        owner.reset();
        release.finish(7);
        EXPECT_TRUE(endsCancelled(std::move(work)));
    }
    EXPECT_EQ(reached, 0);

    SharedCompletion<int> tokenRelease;
    auto lifetime = std::make_shared<const bool>(true);
    auto work = tokenWork(lifetime, tokenRelease, reached);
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
    EXPECT_TRUE(endsCancelled(guarded(alive, failing())));
}
