#pragma once

#include "base/async/Cancellation.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class WorkspaceStore;

// A forced fetch of one wyrle's thread list behind the workspace store's
// thread-cache fence; handed back to commitFetchedThreads with `threads`
// replaced by the list to commit.
struct FencedThreadFetch
{
    QList<Thread> threads{};
    // The fence generation the fetch opened for its wyrle.
    qint64 generation = 0;
    // The identity-service user signed in when the fetch began.
    QString accountId{};
    // The store's bootstrap generation when the fetch began.
    qint64 bootstrapGeneration = 0;
};

// (wyrle id, include archived, force refresh, token) -> the wyrle's threads:
// the thread service's list read.
using MobileChatsThreadListing = std::function<QCoro::Task<QList<Thread>>(QString wyrleId, bool includeArchived,
    bool forceRefresh, CancellationToken token)>;

// The wyrles the store already holds, after applying the signed-in user's
// disk snapshot once; none while the store is not ready or holds no wyrle.
std::optional<QList<Wyrle>> cachedStoreWyrles(WorkspaceStore &store);

// Opens a generation for the wyrle in the store's fence and fetches its
// non-archived threads past the thread service's cache. Fails with APIError
// noAuthToken without a signed-in user, touching nothing, or with the
// fetch's error.
QCoro::Task<FencedThreadFetch> fetchWyrleThreadsFenced(WorkspaceStore &store, std::optional<QString> signedInUserId,
    MobileChatsThreadListing listing, QString wyrleId, CancellationToken token = {});

// Writes the fetched list into the store while nothing newer happened: the
// same account and bootstrap generation, the wyrle's fence still at the
// fetch's generation and the wyrle not deleted here. The store's list after
// the commit; none when the fetch was stale and nothing was written.
std::optional<QList<Thread>> commitFetchedThreads(WorkspaceStore &store, const FencedThreadFetch &fetch,
    const QString &wyrleId);

} // namespace quorell
