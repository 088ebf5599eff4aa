#include "viewmodels/connections/NotionLookups.h"

#include "api/wyrles/WyrleResourcePickersAPI.h"
#include "base/time/Clock.h"
#include "models/workspace/NotionDatabaseChoice.h"
#include "models/workspace/NotionPageList.h"

namespace quorell {

NotionLookups liveNotionLookups(APIClient &client)
{
    return NotionLookups{
        .pages = [&client](QString wyrleId, QString accountId, QString query, CancellationToken token) {
            return WyrleConnectedAppsAPI::fetchNotionPages(std::move(wyrleId), std::move(accountId), std::move(query),
                client, std::move(token));
        },
        .databases = [&client](QString wyrleId, QString accountId, QString query, CancellationToken token) {
            return WyrleConnectedAppsAPI::fetchNotionDatabases(std::move(wyrleId), std::move(accountId),
                std::move(query), client, std::move(token));
        },
    };
}

QCoro::Task<bool> pauseBeforeNotionSearch(Clock &clock, QString query, CancellationToken token)
{
    if (!query.isEmpty()) {
        try {
            co_await clock.sleep(notionSearchTypingPause, token);
        } catch (const Cancelled &) {
            co_return false;
        }
    }
    co_return !token.isCancelled();
}

} // namespace quorell
