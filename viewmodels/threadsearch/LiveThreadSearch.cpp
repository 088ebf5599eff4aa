/*
 * Adapts the backend's thread search to the operation type that ThreadSearchModel calls, unpacking
 * the response into a plain list of hits.
 */
#include "viewmodels/threadsearch/LiveThreadSearch.h"

#include "api/client/APIClient.h"
#include "api/threads/ThreadRequests.h"
#include "api/threads/ThreadsAPI.h"

#include <utility>

namespace quorell {

namespace {

// Text, id and token are taken by value so that they live in the coroutine's frame across the
// await; only client stays a reference.
QCoro::Task<QList<ThreadSearchResult>> searchThreadsOnBackend(QString text, std::optional<QString> wyrleId,
    bool includeArchived, APIClient &client, CancellationToken token)
{
    if (!wyrleId)
        co_return QList<ThreadSearchResult>();
    ThreadsAPI::SearchThreadsRequest body;
    body.query = std::move(text);
    body.wyrleId = *wyrleId;
    body.includeArchived = includeArchived;
    const ThreadsAPI::SearchThreadsResponse response =
        co_await ThreadsAPI::searchThreads(std::move(body), client, std::move(token));
    co_return QList<ThreadSearchResult>(response.results);
}

} // namespace

ThreadSearchModel::SearchOperation liveThreadSearch(APIClient &client)
{
    // A plain lambda, not a coroutine: the running task holds its own arguments and does not need
    // this object.
    return [&client](QString text, std::optional<QString> wyrleId, bool includeArchived, CancellationToken token) {
        return searchThreadsOnBackend(std::move(text), std::move(wyrleId), includeArchived, client, std::move(token));
    };
}

} // namespace quorell
