/*
 * Runs the same sleeps on a clock of real time and on one that moves only when told to. Most tests
 * start sleepOn without awaiting it: it runs inside the call up to its first suspension, and later
 * notes in a Sleep how the wait ended. Sleepers that fall due on the fake clock are resumed by the
 * event loop, so a test advances the clock, pumps events and only then looks at the result.
 */
#include "base/time/Clock.h"

#include "base/async/Cancelled.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;
using namespace std::chrono_literals;

namespace {

struct Sleep
{
    bool done = false;
    bool cancelled = false;
};

// The caller drops the returned task and the coroutine runs on by itself, so clock, out and order
// are references that must outlive the wait. The token and the name are taken by value and live in
// the coroutine's own frame.
QCoro::Task<void> sleepOn(Clock &clock, std::chrono::milliseconds duration, CancellationToken token, Sleep &out,
    QStringList *order = nullptr, QString name = {})
{
    try {
        co_await clock.sleep(duration, std::move(token));
        if (order)
            *order << name;
    } catch (const Cancelled &) {
        out.cancelled = true;
    }
    // Reached after a normal end and after a cancelled one, so done alone does not tell which it
    // was.
    out.done = true;
}

} // namespace

TEST(Clock, SystemClockWallDateIsUtcWithMilliseconds)
{
    SystemClock clock;
    const QDateTime now = clock.now();
    EXPECT_EQ(now.timeSpec(), Qt::UTC);
    EXPECT_LE(qAbs(now.msecsTo(QDateTime::currentDateTimeUtc())), 1000);
}

TEST(Clock, SystemClockSleepsForRealWithoutEndingEarly)
{
    SystemClock clock;
    const auto before = clock.monotonicNow();
    runTask(clock.sleep(15ms));
    EXPECT_GE(clock.monotonicNow() - before, 15ms);
}

TEST(Clock, SystemClockSleepCancelledMidwayThrowsCancelledWithoutWaitingItOut)
{
    SystemClock clock;
    CancellationSource source;
    Sleep sleep;
    // With an hour to sleep, the test can end soon only if the cancel cuts the wait short.
    sleepOn(clock, 1h, source.token(), sleep);
    pumpEvents();
    EXPECT_FALSE(sleep.done);

    source.cancel();
    ASSERT_TRUE(pumpUntil([&] { return sleep.done; }, 1s));
    EXPECT_TRUE(sleep.cancelled);
}

TEST(Clock, NonPositiveSleepsEndAtOnceAndCancelledTokensThrowAtOnce)
{
    FakeClock fake;
    SystemClock real;
    CancellationSource cancelled;
    cancelled.cancel();
    const struct
    {
        Clock *clock;
        std::chrono::milliseconds duration;
        bool cancel;
        bool expectCancelled;
    } cases[] = {
        {&fake, 0ms, false, false},
        {&fake, -5ms, false, false},
        {&real, 0ms, false, false},
        {&fake, 0ms, true, true},
        {&fake, 1h, true, true},
        {&real, 1h, true, true},
    };
    for (const auto &c : cases) {
        Sleep sleep;
        sleepOn(*c.clock, c.duration, c.cancel ? cancelled.token() : CancellationToken(), sleep);
        // Nothing pumps events between the call and this check, so the sleep must have ended
        // within the call itself.
        EXPECT_TRUE(sleep.done);
        EXPECT_EQ(sleep.cancelled, c.expectCancelled);
    }
    EXPECT_EQ(fake.pendingSleepers(), 0);
}

TEST(Clock, FakeClockWakesDueSleepersOnTheEventLoopEarliestFirst)
{
    FakeClock clock;
    QStringList order;
    Sleep s3, s1, s2, s1b, s10;
    sleepOn(clock, 3s, {}, s3, &order, QStringLiteral("3s"));
    sleepOn(clock, 1s, {}, s1, &order, QStringLiteral("1s"));
    sleepOn(clock, 2s, {}, s2, &order, QStringLiteral("2s"));
    sleepOn(clock, 1s, {}, s1b, &order, QStringLiteral("1s again"));
    sleepOn(clock, 10s, {}, s10, &order, QStringLiteral("10s"));
    EXPECT_EQ(clock.pendingSleepers(), 5);

    clock.advance(999ms);
    pumpEvents();
    EXPECT_TRUE(order.isEmpty());

    // 999 ms and 2001 ms make exactly 3 s, so a sleeper whose deadline equals the new time counts
    // as due.
    clock.advance(2001ms);
    // The four due sleepers leave the count during the advance, before any of them has resumed.
    EXPECT_EQ(clock.pendingSleepers(), 1);
    EXPECT_TRUE(order.isEmpty());
    pumpEvents();
    EXPECT_EQ(order,
        (QStringList{QStringLiteral("1s"), QStringLiteral("1s again"), QStringLiteral("2s"), QStringLiteral("3s")}));
    EXPECT_FALSE(s10.done);

    clock.advance(7s);
    pumpEvents();
    EXPECT_EQ(order.last(), QStringLiteral("10s"));
}

TEST(Clock, FakeClockSleepCancelledMidwayLeavesAtOnceAndNeverWakes)
{
    FakeClock clock;
    CancellationSource source;
    Sleep sleep;
    sleepOn(clock, 5s, source.token(), sleep);
    clock.advance(2s);
    source.cancel();
    EXPECT_EQ(clock.pendingSleepers(), 0);
    pumpEvents();
    EXPECT_TRUE(sleep.cancelled);

    clock.advance(10s);
    pumpEvents();
    EXPECT_TRUE(sleep.cancelled);
}

TEST(Clock, FakeClockGoneEndsItsWaitingSleepersWithCancelled)
{
    // Declared outside the block because the coroutine writes to it while the clock is being
    // destroyed.
    Sleep sleep;
    {
        FakeClock clock;
        sleepOn(clock, 5s, {}, sleep);
        pumpEvents();
        EXPECT_FALSE(sleep.done);
    }
    EXPECT_TRUE(sleep.cancelled);
    EXPECT_TRUE(sleep.done);
}

TEST(Clock, FakeClockAdvancesBothTimesButSettingTheWallMovesOnlyTheWall)
{
    FakeClock clock;
    const QDateTime wall = clock.now();
    const auto mono = clock.monotonicNow();
    EXPECT_EQ(wall.timeSpec(), Qt::UTC);

    clock.advance(90s);
    EXPECT_EQ(clock.now(), wall.addSecs(90));
    EXPECT_EQ(clock.monotonicNow() - mono, 90s);

    // A day back on the wall must not shorten the 90 s already measured on the monotonic side.
    clock.setNow(wall.addDays(-1));
    EXPECT_EQ(clock.now(), wall.addDays(-1));
    EXPECT_EQ(clock.monotonicNow() - mono, 90s);
}
