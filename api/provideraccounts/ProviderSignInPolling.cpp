/*
 * Paces the device-code polls: two helpers put a floor under the interval, and a coroutine repeats
 * the Entra poll until it settles. Each round waits first, then returns, goes on or throws, and a
 * failed poll uses up a round like any other.
 */
#include "api/provideraccounts/ProviderSignInPolling.h"

#include "api/client/APIError.h"
#include "api/provideraccounts/ProviderSignInAPI.h"
#include "api/provideraccounts/ProviderSignInRecords.h"
#include "base/async/Cancelled.h"
#include "base/error/Error.h"
#include "base/time/Clock.h"

#include <algorithm>

namespace quorell::ProviderAccountsAPI {

namespace {

// 4xx: asking again gets the same answer.
bool refusedForGood(const APIError &error)
{
    if (error.caseAs<apierror::Unauthorized>() || error.caseAs<apierror::RunKeyExpired>())
        return true;
    // An error without a status counts as passing, and so does a 503; a 404 is final.
    const std::optional<int> status = error.httpStatus();
    return status && *status >= 400 && *status < 500;
}

} // namespace

std::chrono::seconds codexPollWait(qint64 interval)
{
    // An interval of 5 stays 5 s; 1, 0 or a negative one becomes 3 s.
    return std::chrono::seconds(std::max<qint64>(interval, 3));
}

std::chrono::seconds entraPollWait(qint64 seconds)
{
    return std::chrono::seconds(std::max<qint64>(seconds, 1));
}

QCoro::Task<std::optional<AzureEntraPollResponse>> pollAzureEntraUntilSettled(QString flowId, qint64 interval,
    APIClient &client, Clock &clock, EntraPollLimits limits, CancellationToken token)
{
    // Kept across rounds: after a retry_after of 10, later waits stay at 10 s until another reply
    // changes it.
    std::chrono::milliseconds wait = entraPollWait(interval);
    for (int poll = 0; poll < limits.maxPolls; ++poll) {
        co_await clock.sleep(wait, token);
        std::exception_ptr failure;
        try {
            AzureEntraPollResponse reply = co_await pollAzureEntra(flowId, client, token);
            if (reply.retryAfter)
                wait = entraPollWait(*reply.retryAfter);
            if (reply.status != QLatin1String("pending"))
                co_return reply;
            continue;
        } catch (const Cancelled &) {
            // Caught first, so that no later handler takes a cancellation for a passing failure.
            throw;
        } catch (const APIError &error) {
            if (refusedForGood(error))
                throw;
            failure = std::current_exception();
        } catch (const Error &) {
            failure = std::current_exception();
        }
        if (limits.onPollFailed)
            limits.onPollFailed(failure);
    }
    co_return std::nullopt;
}

} // namespace quorell::ProviderAccountsAPI
