/*
 * Drives a repeating task with a fake clock, pumping events after each advance so that due
 * wake-ups run, and counts its ticks around the interval's edge and after a cancel.
 */
#include "base/time/RepeatEvery.h"

#include "base/async/TaskHandle.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;
using namespace std::chrono_literals;

TEST(RepeatEvery, TicksOncePerIntervalAndNeverAfterTheTokenFired)
{
    FakeClock clock;
    int ticks = 0;
    TaskHandle repeating =
        startTaskNow([&](CancellationToken token) { return repeatEvery(clock, 30s, token, [&ticks] { ++ticks; }); });
    clock.advance(29s);
    pumpEvents();
    EXPECT_EQ(ticks, 0);
    clock.advance(1s);
    pumpEvents();
    EXPECT_EQ(ticks, 1);
    clock.advance(30s);
    pumpEvents();
    EXPECT_EQ(ticks, 2);

    // Cancelled between the deadline and the wake-up: no tick.
    clock.advance(30s);
    repeating.cancel();
    pumpEvents();
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(repeating.isFinished());
    // The loop has ended and did not begin another 30 s sleep.
    EXPECT_EQ(clock.pendingSleepers(), 0);
}
