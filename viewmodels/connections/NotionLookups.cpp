/*
 * Wraps the Notion searches of WyrleResourcePickers as plain callables, and offers the typing
 * delay as a separate coroutine whose bool tells the caller whether to go on.
 */
#include "viewmodels/connections/NotionLookups.h"

#include "base/async/Cancelled.h"
#include "base/time/Clock.h"
#include "services/wyrles/WyrleResourcePickers.h"

namespace quorell {

NotionLookups notionLookups(WyrleResourcePickers &pickers)
{
    // Both lambdas keep a reference to pickers, so it must outlive the returned struct and its
    // copies.
    return NotionLookups{
        .pages =
            [&pickers](QString wyrleId, QString accountId, QString query, CancellationToken token) {
                return pickers.notionPages(std::move(wyrleId), std::move(accountId), std::move(query),
                    std::move(token));
            },
        .databases =
            [&pickers](QString wyrleId, QString accountId, QString query, CancellationToken token) {
                return pickers.notionDatabases(std::move(wyrleId), std::move(accountId), std::move(query),
                    std::move(token));
            },
    };
}

QCoro::Task<bool> pauseBeforeNotionSearch(Clock &clock, QString query, CancellationToken token)
{
    if (!query.isEmpty()) {
        try {
            // token is copied, not moved, as it is tested again below.
            co_await clock.sleep(notionSearchTypingPause, token);
        } catch (const Cancelled &) {
            co_return false;
        }
    }
    // Also notices a cancel that sleep() did not throw for, and is the sole test for an empty
    // query.
    co_return !token.isCancelled();
}

} // namespace quorell
