/*
 * Checks on a fake clock that a bounded wait ends when its operation does or after two seconds,
 * whichever is sooner. Each row of the table sets up an Operation, starts the wait, moves the
 * clock to just before and then exactly to the expected end, and looks at the outcome, the
 * operation's token and the sleepers left on the clock.
 */
#include "base/async/BoundedWait.h"

#include "tests/support/Async.h"
#include "tests/support/TaskOutcome.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;
using namespace std::chrono_literals;

namespace {

// An operation that takes `duration` on the fake clock, then succeeds or
// fails; a stubborn one ignores its token.
struct Operation
{
    std::chrono::milliseconds duration;
    bool fails = false;
    bool stubborn = false;
    CancellationToken token;
    bool ended = false;

    auto run(FakeClock &clock)
    {
        // The lambda holds this and the clock by reference, so both must outlive the coroutine it
        // starts.
        return [this, &clock](CancellationToken given) -> QCoro::Task<void> {
            token = given;
            // Not a conditional inside the co_await: GCC 12 destroys such a temporary twice.
            const CancellationToken sleepToken = stubborn ? CancellationToken() : given;
            // With the given token a cancelled sleep does not get past this line, so ended stays
            // false. A stubborn operation sleeps on an empty token, which nothing can cancel.
            co_await clock.sleep(duration, sleepToken);
            ended = true;
            if (fails)
                throw SampleError();
        };
    }
};

using WaitOutcome = TaskOutcome<void>;

} // namespace

TEST(BoundedWait, EndsWithTheOperationOrTheLimitWhicheverComesFirst)
{
    const struct
    {
        const char *name;
        std::chrono::milliseconds duration;
        bool fails;
        bool stubborn;
        // The shorter of the duration and the 2s limit: an operation of 5s is done after 2s, one
        // of 500ms after 500ms.
        std::chrono::milliseconds doneAfter;
        bool succeeds;
        bool cutShort; // the operation's token fires before it ends
    } cases[] = {
        {"finishes within the limit", 1s, false, false, 1s, true, false},
        {"fails at once", 0ms, true, false, 0ms, false, false},
        {"fails within the limit", 500ms, true, false, 500ms, false, false},
        {"runs past the limit", 5s, false, false, 2s, false, true},
        {"ignores its token past the limit", 5s, false, true, 2s, false, true},
        {"fails just as time is up", 2s, true, false, 2s, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock;
        Operation operation{.duration = c.duration, .fails = c.fails, .stubborn = c.stubborn, .token = {}};
        WaitOutcome out;
        collect(withBoundedWait(clock, 2s, operation.run(clock)), out);
        pumpEvents();
        // With a duration of zero there is no earlier moment to look at; the first pump must
        // already have ended the wait.
        if (c.doneAfter > 0ms) {
            // Stops 1ms short, so an early end shows: for 500ms the wait must still be open at
            // 499ms and done at 500ms.
            clock.advance(c.doneAfter - 1ms);
            pumpEvents();
            EXPECT_FALSE(out.done) << "ended before its time";
            clock.advance(1ms);
            pumpEvents();
        }
        ASSERT_TRUE(out.done);
        // The operation's own SampleError also arrives as a BoundedWaitError, just like running
        // out of time.
        EXPECT_EQ(out.errorType, c.succeeds ? QString() : QStringLiteral("BoundedWaitError"));
        EXPECT_EQ(!operation.ended, c.cutShort);
        if (c.cutShort) {
            EXPECT_TRUE(operation.token.isCancelled());
        }
        // This counts the wait's own timer as well: an operation done after 1s must not leave the
        // 2s limit sleeping.
        EXPECT_EQ(clock.pendingSleepers(), c.stubborn ? 1 : 0) << "only a stubborn operation sleeps on";
    }
}
