/*
 * Fetches the wyrle list, lays the wyrles created and deleted on this device over it, and applies
 * local creations and removals to the store. Each local change advances the reconciliation fence;
 * a refresh compares the fence before and after its fetch and gives up as superseded when it
 * moved, and resolveWyrle then tries again. Creations and removals also need a valid account
 * context, so work begun for one account does not land in another.
 */
#include "services/workspace/WorkspaceStore.h"

#include "api/client/APIError.h"
#include "base/async/CancellationError.h"
#include "base/async/Cancelled.h"
#include "base/async/GuardedAwait.h"
#include "base/time/Clock.h"
#include "models/workspace/WorkspaceCollections.h"
#include "services/auth/SignedInAccount.h"
#include "services/workspace/WorkspaceAppState.h"
#include "services/workspace/WorkspacePruning.h"

#include <algorithm>
#include <chrono>

namespace quorell {

namespace {

// A wyrle list fetched across a local change, or a fetch cancelled under a
// task that goes on, is fetched again; but never endlessly, nor in a tight loop.
constexpr int kResolveWyrleAttempts = 4;
// With four attempts there are at most three pauses, 750 ms in all beside the fetches themselves.
constexpr std::chrono::milliseconds kResolveWyrleRetryDelay{250};

} // namespace

// An empty fetch stands for the store's own fetchWyrles. Throws NoAuthToken when nobody is signed
// in or the account changed during the fetch, and SupersededRequest when a local change crossed
// it.
QCoro::Task<QList<Wyrle>> WorkspaceStore::refreshWyrles(bool force, WyrleFetch fetch, CancellationToken token)
{
    const std::optional<QString> firebaseUserId = m_dependencies.signedIn.currentFirebaseUserID();
    if (!firebaseUserId)
        throw APIError(apierror::NoAuthToken{});
    switchAccount(*firebaseUserId);
    // Both generations are read after switchAccount, so that whatever the switch does to them is
    // not taken for a change made during the fetch.
    const qint64 accountGeneration = m_accountMutationGeneration;
    const qint64 reconciliationGeneration = m_wyrleReconciliationFence.mutationGeneration;

    // Held in this frame: the fetch's coroutine may keep pointing into it.
    const WyrleFetch fetcher = fetch ? std::move(fetch) : m_dependencies.fetchWyrles;
    QList<Wyrle> fetched = co_await guarded(this, fetcher(force, token));

    // The account is tested before the fence: resolveWyrle tries again after SupersededRequest but
    // not after NoAuthToken, and another account's list must not be retried as if it were merely
    // late.
    if (m_dependencies.signedIn.currentFirebaseUserID() != firebaseUserId
        || m_accountMutationGeneration != accountGeneration)
        throw APIError(apierror::NoAuthToken{});
    if (m_wyrleReconciliationFence.mutationGeneration != reconciliationGeneration)
        throw APIError(apierror::SupersededRequest{});
    token.throwIfCancelled();

    switchAccount(*firebaseUserId);
    // Tested once more because switchAccount ran since the last test. If the fence moved, the
    // fetched list is left out and the wyrles held now are returned.
    if (m_wyrleReconciliationFence.mutationGeneration == reconciliationGeneration) {
        // The merge also updates the overlay, so it runs only for a list that is really going to
        // be shown.
        setWyrles(m_wyrleCreationOverlay.mergeOverServerList(fetched));
        m_dependencies.appState.setWyrles(m_wyrles);
        persistSnapshot();
    }
    co_return QList<Wyrle>(m_wyrles);
}

// Refreshes until a list settles, then looks the wyrle up in it. Gives none when the list lacks
// the id, and throws when the refresh finally fails or no account is current.
QCoro::Task<std::optional<Wyrle>> WorkspaceStore::resolveWyrle(QString wyrleId, WyrleFetch fetch,
    CancellationToken token)
{
    QList<Wyrle> listed;
    for (int attempt = 1;; ++attempt) {
        // The failure is carried as a value because C++ allows no co_await inside a catch block,
        // and the retry has to wait.
        Settled<QList<Wyrle>> refreshed = co_await guarded(this, settled(refreshWyrles(true, fetch, token)));
        if (!refreshed.failure) {
            listed = std::move(*refreshed.value);
            break;
        }
        const std::exception_ptr failure = refreshed.failure;
        const bool superseded = isAPIErrorCase<apierror::SupersededRequest>(failure);
        // refreshWyrles tests the fence before the token, so a cancelled caller can see a
        // superseded request first. It is told of the cancellation instead.
        if (superseded && token.isCancelled())
            throw Cancelled();
        // A cancellation counts as retryable only while the caller's own token is live: then it
        // was the fetch that was cancelled, not this task.
        const bool retryable = superseded || (isCancellationError(failure) && !token.isCancelled());
        if (!retryable || attempt == kResolveWyrleAttempts)
            std::rethrow_exception(failure);
        co_await guarded(this, m_dependencies.clock.sleep(kResolveWyrleRetryDelay, token));
    }

    const auto found = std::find_if(listed.cbegin(), listed.cend(), [&](const Wyrle &w) { return w.id == wyrleId; });
    if (found == listed.cend())
        co_return std::nullopt;
    const Wyrle wyrle = *found;
    // Both tests are needed, since two absent accounts would compare as equal.
    if (m_cachedFirebaseUserId && m_dependencies.signedIn.currentFirebaseUserID() == m_cachedFirebaseUserId) {
        const WorkspaceAccountMutationContext context{.firebaseUserID = *m_cachedFirebaseUserId,
            .sessionGeneration = m_accountMutationGeneration};
        if (insertCreatedWyrle(wyrle, context))
            co_return wyrle;
    }
    throw APIError(apierror::NoAuthToken{});
}

// Records the wyrle as pending, so that it stays visible when the next server list lacks it. Gives
// false, with nothing changed, for an outdated context.
bool WorkspaceStore::insertCreatedWyrle(const Wyrle &wyrle, const WorkspaceAccountMutationContext &context)
{
    if (!isAccountMutationContextValid(context))
        return false;
    // Advanced before the lists change: a refresh still waiting for its fetch would otherwise
    // replace them with a list from before the creation.
    m_wyrleReconciliationFence.advance();
    m_wyrleCreationOverlay.noteCreated(wyrle);
    setWyrles(upsertWyrles(m_wyrles, m_wyrleCreationOverlay.pendingCreatedWyrles));
    persistSnapshot();
    return true;
}

// Drops the wyrle with all the store keeps for it and its threads. Gives false, with nothing
// changed, for an outdated context.
bool WorkspaceStore::removeWyrle(const QString &wyrleId, const WorkspaceAccountMutationContext &context)
{
    if (!isAccountMutationContextValid(context))
        return false;
    m_wyrleReconciliationFence.advance();
    // From here applyLoadedThreads and storeRoles refuse answers for this wyrle.
    m_wyrleCreationOverlay.noteDeleted(wyrleId);

    m_threadCacheGenerationFence.reserveForWyrle(wyrleId);
    m_threadCacheGenerationFence.loadGenerationByWyrleId.remove(wyrleId);

    // The ids are gathered before the lists below are pruned, as pruning loses them. Three sources
    // are needed: a thread may be among the recent threads or in the metadata without its wyrle's
    // list being cached.
    const QList<Thread> wyrleThreads = takeWyrleThreads(wyrleId);
    const auto belongs = [&](const Thread &thread) { return thread.wyrleId == wyrleId; };
    QSet<QString> removedThreadIds;
    for (const Thread &thread : wyrleThreads)
        removedThreadIds.insert(thread.id);
    for (const Thread &thread : m_recentThreads) {
        if (belongs(thread))
            removedThreadIds.insert(thread.id);
    }
    for (const Thread &thread : m_metadataThreadById) {
        if (belongs(thread))
            removedThreadIds.insert(thread.id);
    }

    QList<Wyrle> wyrles = m_wyrles;
    wyrles.removeIf([&](const Wyrle &w) { return w.id == wyrleId; });
    setWyrles(std::move(wyrles));
    m_rolesByWyrleId.remove(wyrleId);
    m_membersByWyrleId.remove(wyrleId);
    m_hubSummaryByWyrleId.remove(wyrleId);

    QList<Thread> recent = m_recentThreads;
    recent.removeIf(belongs);
    setRecentThreads(std::move(recent));
    setScheduledTasks(keepingScheduledTasks(m_scheduledTasks, removedThreadIds));
    m_metadataThreadById = keepingMetadataOutsideWyrle(m_metadataThreadById, wyrleId);
    // Each id is remembered as deleted, so that late messages or updates for these threads are
    // refused.
    for (const QString &threadId : std::as_const(removedThreadIds)) {
        m_deletedMessageThreadIds.insert(threadId);
        m_metadataGenerationByThreadId.remove(threadId);
        m_messagesByThreadId.remove(threadId);
    }
    m_activeTurns = keepingActiveTurns(m_activeTurns, removedThreadIds);

    WorkspaceAppState &appState = m_dependencies.appState;
    // The selections are tested apart, because the selected thread may belong to another wyrle
    // than the selected one. Both are cleared before the shorter list is handed over, so the app
    // state does not get a list that lacks its selection.
    if (appState.selectedWyrleId() == wyrleId)
        appState.clearSelectedWyrle();
    if (appState.selectedThreadWyrleId() == wyrleId)
        appState.clearSelectedThread();
    appState.setWyrles(m_wyrles);

    persistSnapshot();
    return true;
}

// The first wyrle marked as default in list order; none when no wyrle is marked.
std::optional<Wyrle> WorkspaceStore::defaultWyrle() const
{
    const auto found = std::find_if(m_wyrles.cbegin(), m_wyrles.cend(), [](const Wyrle &w) { return w.isDefault; });
    return found == m_wyrles.cend() ? std::nullopt : std::optional(*found);
}

} // namespace quorell
