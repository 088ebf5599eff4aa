/*
 * Runs an operation under a bounded wait and turns that wait's failure into
 * PresenceReportTimeoutError.
 */
#include "services/notifications/PresenceReportTimeout.h"

#include "base/async/BoundedWait.h"

#include <utility>

namespace quorell {

QCoro::Task<void> withPresenceReportTimeout(Clock &clock, std::chrono::nanoseconds timeout,
    std::function<QCoro::Task<void>(CancellationToken)> operation)
{
    try {
        // Rounding up keeps short limits from becoming zero: 1,500,000 ns waits 2 ms, and 1 ns
        // waits 1 ms.
        co_await withBoundedWait(clock, std::chrono::ceil<std::chrono::milliseconds>(timeout), std::move(operation));
    } catch (const BoundedWaitFailed &) {
        throw PresenceReportTimeoutError();
    }
}

} // namespace quorell
