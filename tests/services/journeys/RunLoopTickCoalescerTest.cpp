#include "services/journeys/RunLoopTickCoalescer.h"

#include "services/journeys/Journeys.h"
#include "tests/support/RunLoopPasses.h"
#include "tests/support/RecordingSignposter.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quorell;
using namespace quorell::test;

namespace {

// Records which work ran in which pass of the loop.
struct PassLog
{
    int pass = 1;
    QStringList ran;

    std::function<void()> work(const QString &name)
    {
        return [this, name] { ran << QStringLiteral("%1@%2").arg(name).arg(pass); };
    }
    // Runs passes until `count` pieces of work ran.
    void runUntil(qsizetype count)
    {
        runLoopUntil([&] {
            if (ran.size() >= count)
                return true;
            ++pass;
            return false;
        });
    }
};

} // namespace

TEST(RunLoopTickCoalescer, RunsOnlyTheLastWorkOfAPassOnce)
{
    RunLoopObservers runLoop;
    RunLoopTickCoalescer coalescer(runLoop);
    PassLog log;
    coalescer.schedule(log.work(QStringLiteral("A")));
    coalescer.schedule(log.work(QStringLiteral("B")));
    log.runUntil(1);
    runLoopPasses(2);
    EXPECT_EQ(log.ran, QStringList{QStringLiteral("B@1")});
}

TEST(RunLoopTickCoalescer, WorkScheduledWhileWorkRunsRunsAtTheNextPass)
{
    RunLoopObservers runLoop;
    RunLoopTickCoalescer coalescer(runLoop);
    PassLog log;
    // Nothing else wakes the loop: the second pass comes only if scheduling woke it.
    coalescer.schedule([&] {
        log.work(QStringLiteral("A"))();
        coalescer.schedule(log.work(QStringLiteral("C")));
    });
    log.runUntil(2);
    EXPECT_EQ(log.ran, (QStringList{QStringLiteral("A@1"), QStringLiteral("C@2")}));
}

TEST(RunLoopTickCoalescer, RunsBeforeTheDeferredJourneyEndsOfTheSamePass)
{
    RunLoopObservers runLoop;
    RunLoopTickCoalescer coalescer(runLoop);
    PassLog log;
    RecordingSignposter signposts;
    Journeys journeys(signposts, runLoop);
    journeys.afterNextRunLoopPass(log.work(QStringLiteral("journey")));
    coalescer.schedule(log.work(QStringLiteral("sync")));
    log.runUntil(2);
    EXPECT_EQ(log.ran, (QStringList{QStringLiteral("sync@1"), QStringLiteral("journey@1")}));
}

TEST(RunLoopTickCoalescer, DroppingItDropsPendingWorkUnrun)
{
    RunLoopObservers runLoop;
    PassLog log;
    auto coalescer = std::make_unique<RunLoopTickCoalescer>(runLoop);
    coalescer->schedule(log.work(QStringLiteral("A")));
    coalescer.reset();
    runLoopPasses(2);
    EXPECT_TRUE(log.ran.isEmpty());
}
