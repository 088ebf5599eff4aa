/*
 * Drives RunLoopObservers through real run loop passes and checks what ran, and in which order.
 * Callbacks leave their traces in locals captured by reference, and runLoopPasses or runLoopUntil
 * turns the loop before the checks. Repeating observers last as long as their Registration is
 * held.
 */
#include "platform/runloop/RunLoopObservers.h"

#include "tests/support/RunLoopPasses.h"

#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

using namespace quorell;
using namespace quorell::test;

TEST(RunLoopObservers, RunByOrderAndOneShotsRunOnce)
{
    QStringList ran;
    RunLoopObservers observers;
    // Registered first but with the highest order, so it runs third in pass one (zero, five, once)
    // and is absent from pass two (zero, five).
    observers.runOnce(2000001, [&] { ran << QStringLiteral("once"); });
    const auto late = observers.observe(5, [&] { ran << QStringLiteral("five"); });
    const auto early = observers.observe(0, [&] { ran << QStringLiteral("zero"); });

    runLoopPasses(2);
    EXPECT_EQ(ran,
        (QStringList{QStringLiteral("zero"), QStringLiteral("five"), QStringLiteral("once"), QStringLiteral("zero"),
            QStringLiteral("five")}));
}

TEST(RunLoopObservers, ChangesDuringAPassTakeEffectFromTheNextPass)
{
    QStringList ran;
    RunLoopObservers observers;
    // Both are declared before changer because its callback assigns to them by reference.
    RunLoopObservers::Registration dropped;
    RunLoopObservers::Registration added;
    const auto changer = observers.observe(0, [&] {
        ran << QStringLiteral("changer");
        // Order 1 would come later in this same pass, yet "dropped" is never expected: a removal
        // counts at once, while an addition waits for the next pass.
        dropped = {};
        // The size is 1 only in the first pass; in the second it is already 2, so "added" is
        // registered once.
        if (ran.size() == 1)
            added = observers.observe(0, [&] { ran << QStringLiteral("added"); });
    });
    dropped = observers.observe(1, [&] { ran << QStringLiteral("dropped"); });

    runLoopPasses(2);
    EXPECT_EQ(ran, (QStringList{QStringLiteral("changer"), QStringLiteral("changer"), QStringLiteral("added")}));
}

TEST(RunLoopObservers, AnObserverErrorLeavesTheOthersRunning)
{
    bool ranAfter = false;
    RunLoopObservers observers;
    // Order 0 puts the throw ahead of the order 1 observer within the single pass.
    const auto failing = observers.observe(0, [] { throw std::runtime_error("layout failed"); });
    const auto after = observers.observe(1, [&] { ranAfter = true; });
    runLoopPasses(1);
    EXPECT_TRUE(ranAfter);
}

TEST(RunLoopObservers, OneShotsFromAnotherThreadRunOnTheMainThread)
{
    RunLoopObservers observers;
    QThread *ranOn = nullptr;
    std::thread worker([&] { observers.runOnce(0, [&] { ranOn = QThread::currentThread(); }); });
    worker.join();
    EXPECT_TRUE(runLoopUntil([&] { return ranOn != nullptr; }));
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
}
