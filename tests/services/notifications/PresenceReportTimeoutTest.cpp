/*
 * Checks the time limit around sending a presence report. An operation that sleeps on the fake
 * clock runs under the limit, and whether it throws or takes too long, the caller must see the
 * same PresenceReportTimeoutError.
 */
#include "services/notifications/PresenceReportTimeout.h"

#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TaskOutcome.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;
using namespace std::chrono_literals;

TEST(PresenceReportTimeout, AFailureAndAnOverrunAreOneTimeoutError)
{
    // endsAfter is when the caller must have its result: the operation's own duration or the
    // limit, whichever comes first. In the last case 1,500,000 ns are 1.5 ms, which must round up
    // to 2 ms, since ending at 1 ms would cut the limit short.
    const struct
    {
        const char *name;
        std::chrono::nanoseconds limit;
        std::chrono::milliseconds takes;
        bool fails;
        std::chrono::milliseconds endsAfter;
        bool succeeds;
    } cases[] = {
        {"finishes in time", 3'000'000'000ns, 1s, false, 1s, true},
        {"fails at once", 3'000'000'000ns, 0ms, true, 0ms, false},
        {"runs past the limit", 3'000'000'000ns, 5s, false, 3s, false},
        {"a limit between milliseconds is never cut short", 1'500'000ns, 5s, false, 2ms, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock;
        // A copy of the token the operation receives, so it can still be examined after the
        // operation has ended.
        CancellationToken given;
        TaskOutcome<void> out;
        collect(withPresenceReportTimeout(clock, c.limit,
                    [&](CancellationToken token) -> QCoro::Task<void> {
                        given = token;
                        co_await clock.sleep(c.takes, token);
                        if (c.fails)
                            throw SampleError();
                    }),
            out);
        pumpEvents();
        // Stops 1 ms early to show that the call is still open, then takes the last step. The case
        // that fails at once has no earlier moment to check.
        if (c.endsAfter > 0ms) {
            clock.advance(c.endsAfter - 1ms);
            pumpEvents();
            EXPECT_FALSE(out.done) << "ended before its time";
            clock.advance(1ms);
            pumpEvents();
        }
        ASSERT_TRUE(out.done);
        EXPECT_EQ(out.errorType, c.succeeds ? QString() : QStringLiteral("PresenceReportTimeoutError"));
        // True only for the two cases that overrun. An operation that ended by itself need not be
        // cancelled.
        if (c.takes > c.endsAfter) {
            EXPECT_TRUE(given.isCancelled()) << "an overrunning operation is told to stop";
        }
    }
}
