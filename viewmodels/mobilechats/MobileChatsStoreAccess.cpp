/*
 * Reads wyrles from the workspace store and splits a thread fetch into two steps. The fetch
 * records the account and both generations before it awaits the listing, and the commit hands them
 * back so the store can turn down a stale result.
 */
#include "viewmodels/mobilechats/MobileChatsStoreAccess.h"

#include "api/client/APIError.h"
#include "services/workspace/WorkspaceStore.h"

namespace quorell {

std::optional<QList<Wyrle>> cachedStoreWyrles(WorkspaceStore &store)
{
    // Runs before the readiness check, so that a restored snapshot can count.
    store.restoreDiskSnapshotOnce();
    if (!store.isWorkspaceReady() || store.wyrles().isEmpty())
        return std::nullopt;
    return store.wyrles();
}

QCoro::Task<FencedThreadFetch> fetchWyrleThreadsFenced(WorkspaceStore &store, std::optional<QString> signedInUserId,
    MobileChatsThreadListing listing, QString wyrleId, CancellationToken token)
{
    if (!signedInUserId)
        throw APIError(apierror::NoAuthToken{});
    FencedThreadFetch fetch;
    fetch.accountId = *signedInUserId;
    fetch.bootstrapGeneration = store.bootstrapGeneration();
    // A later fetch for the wyrle reserves a newer generation and makes this one stale.
    fetch.generation = store.beginThreadLoad(wyrleId);
    // False leaves archived threads out and true forces a refresh.
    fetch.threads = co_await listing(wyrleId, false, true, std::move(token));
    co_return fetch;
}

std::optional<QList<Thread>> commitFetchedThreads(WorkspaceStore &store, const FencedThreadFetch &fetch,
    const QString &wyrleId)
{
    return store.applyLoadedThreads(fetch.threads, wyrleId, fetch.accountId, fetch.bootstrapGeneration,
        fetch.generation);
}

} // namespace quorell
