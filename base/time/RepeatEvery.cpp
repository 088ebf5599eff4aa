#include "base/time/RepeatEvery.h"

#include "base/time/Clock.h"

namespace quorell {

QCoro::Task<void> repeatEvery(Clock &clock, std::chrono::milliseconds interval, CancellationToken token,
    std::function<void()> tick)
{
    for (;;) {
        co_await clock.sleep(interval, token);
        // A sleep that ended as the owner cancelled still ends here.
        token.throwIfCancelled();
        tick();
    }
}

} // namespace quorell
