#include "base/async/BoundedWait.h"

#include "base/async/SharedCompletion.h"
#include "base/async/TaskGroup.h"
#include "base/time/Clock.h"

namespace quorell {

QCoro::Task<void> withBoundedWait(Clock &clock, std::chrono::milliseconds limit,
    std::function<QCoro::Task<void>(CancellationToken)> operation)
{
    // The first outcome wins: true when the operation succeeded.
    SharedCompletion<bool> firstOutcome;
    // Leaving this frame cancels whichever of the two is still running.
    TaskGroup race;
    race.startNow(
        [operation = std::move(operation), firstOutcome](CancellationToken token) mutable -> QCoro::Task<void> {
            bool succeeded = true;
            try {
                co_await operation(token);
            } catch (...) {
                succeeded = false;
            }
            firstOutcome.finish(succeeded);
        });
    race.startNow([&clock, limit, firstOutcome](CancellationToken token) mutable -> QCoro::Task<void> {
        co_await clock.sleep(limit, token);
        firstOutcome.finish(false);
    });
    if (!co_await firstOutcome.wait())
        throw BoundedWaitFailed();
}

} // namespace quorell
