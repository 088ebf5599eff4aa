/*
 * Loads a turn's state, up to four times while the answer is a 404, sleeping on the given clock
 * between tries.
 */
#include "services/streaming/TurnStateNotFoundRetry.h"

#include "api/client/APIError.h"
#include "base/time/Clock.h"
#include "models/chat/TurnStateSnapshot.h"
#include "services/turnstream/TurnStallPolicy.h"

#include <exception>

namespace quorell {

QCoro::Task<TurnStateSnapshot> loadTurnStateConfirmingNotFound(std::function<QCoro::Task<TurnStateSnapshot>()> load,
    Clock &clock)
{
    TurnStallPolicy policy;
    for (int attempt = 1;; ++attempt) {
        std::exception_ptr failure;
        try {
            co_return co_await load();
        } catch (...) {
            // Kept for use after the handler: C++ does not allow co_await, which the sleep below
            // needs, inside a catch block.
            failure = std::current_exception();
        }
        if (attempt >= turnStateNotFoundAttempts || !isHTTPStatus(failure, 404))
            std::rethrow_exception(failure);
        co_await clock.sleep(policy.retryDelayAfterNotFound());
    }
}

} // namespace quorell
