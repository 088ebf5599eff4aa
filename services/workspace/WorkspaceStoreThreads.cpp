/*
 * Keeps the workspace's thread lists, messages and roles in memory and decides which late results
 * may still change them. A load notes the account, the bootstrap generation and a load generation
 * before it asks for a list, and its answer is applied only while all of them still hold. Thread
 * updates made in the meantime are laid over that answer. The setters here mark the lookup index
 * stale before they touch the map, and changes to the lists end by persisting the snapshot.
 */
#include "services/workspace/WorkspaceStore.h"

#include "api/client/APIError.h"
#include "base/async/GuardedAwait.h"
#include "models/chat/ChatMessage.h"
#include "models/workspace/Thread.h"
#include "models/workspace/WorkspaceCollections.h"
#include "services/auth/SignedInAccount.h"
#include "services/workspace/WorkspaceThreadMerging.h"

#include <algorithm>

namespace quorell {

// An id cached under several wyrles maps to the last one in key order, as insert overwrites: with
// t1 under both w1 and w2, the result is w2. This matches what wyrleIdHoldingThread answers for a
// single id.
QMap<QString, QString> WorkspaceStore::wyrleIdByThreadId() const
{
    QMap<QString, QString> wyrleIds;
    for (auto entry = m_threadsByWyrleId.cbegin(); entry != m_threadsByWyrleId.cend(); ++entry) {
        for (const Thread &thread : entry.value())
            wyrleIds.insert(thread.id, entry.key());
    }
    return wyrleIds;
}

// The lookup may rebuild the index even though this method is const; what the store lists stays
// the same.
std::optional<Thread> WorkspaceStore::listedThread(const QString &threadId) const
{
    return m_threadIndex.listedThread(threadId, indexedLists());
}

std::optional<QString> WorkspaceStore::wyrleIdHoldingThread(const QString &threadId) const
{
    return m_threadIndex.holdingWyrleId(threadId, indexedLists());
}

// Lists holds references to the members, not copies, so the result is meant for the one lookup it
// is passed to and must not outlive the store.
WorkspaceThreadIndex::Lists WorkspaceStore::indexedLists() const
{
    return {.recentThreads = m_recentThreads, .wyrles = m_wyrles, .threadsByWyrleId = m_threadsByWyrleId};
}

// The thread map is to be replaced or edited through this setter and the two below. An index left
// current over a changed map would go on answering with positions in lists that have moved or
// gone.
void WorkspaceStore::setThreadsByWyrleId(QMap<QString, QList<Thread>> threadsByWyrleId)
{
    m_threadIndex.markStale();
    m_threadsByWyrleId = std::move(threadsByWyrleId);
}

void WorkspaceStore::setWyrleThreads(const QString &wyrleId, QList<Thread> threads)
{
    m_threadIndex.markStale();
    m_threadsByWyrleId.insert(wyrleId, std::move(threads));
}

// Gives an empty list when nothing is cached for the wyrle; the index is marked stale even then.
QList<Thread> WorkspaceStore::takeWyrleThreads(const QString &wyrleId)
{
    m_threadIndex.markStale();
    return m_threadsByWyrleId.take(wyrleId);
}

// The wyrle id and token come by value because the coroutine outlives the call's arguments once it
// suspends. Throws NoAuthToken when nobody is signed in.
QCoro::Task<QList<Thread>> WorkspaceStore::loadThreads(QString wyrleId, CancellationToken token)
{
    // Read before the first wait, so that applyLoadedThreads can tell whether the account changed
    // while the list was on its way.
    const std::optional<QString> firebaseUserId = m_dependencies.signedIn.currentFirebaseUserID();
    if (!firebaseUserId)
        throw APIError(apierror::NoAuthToken{});
    const qint64 bootstrapGeneration = m_bootstrapGeneration;

    restoreDiskSnapshotOnce();
    // An empty cached list is no answer here: a wyrle with no threads is asked for again on each
    // call.
    if (m_isWorkspaceReady && !m_threadsByWyrleId.value(wyrleId).isEmpty())
        co_return QList<Thread>(m_threadsByWyrleId.value(wyrleId));

    if (!m_isWorkspaceReady) {
        const bool refreshed = co_await guarded(this, refreshBootstrap(token));
        // After a successful refresh an entry is enough, even an empty one, since the refresh has
        // just had its chance to fill the lists.
        if (refreshed && m_threadsByWyrleId.contains(wyrleId))
            co_return QList<Thread>(m_threadsByWyrleId.value(wyrleId));
    }

    // Taken before the request starts, so that a thread changed while it runs gets a later
    // generation and is laid over the loaded list.
    const qint64 loadGeneration = beginThreadLoad(wyrleId);
    // Held in this frame: the listing's coroutine may keep pointing into it.
    const ThreadListing listing = m_dependencies.listWyrleThreads;
    const QList<Thread> loaded = co_await guarded(this, listing(wyrleId, token));
    // The result is ignored on purpose of the next line: when the answer is refused, the caller
    // gets what the cache holds now, which is an empty list if there is no entry.
    applyLoadedThreads(loaded, wyrleId, *firebaseUserId, bootstrapGeneration, loadGeneration);
    co_return QList<Thread>(m_threadsByWyrleId.value(wyrleId));
}

qint64 WorkspaceStore::beginThreadLoad(const QString &wyrleId)
{
    return m_threadCacheGenerationFence.reserveForWyrle(wyrleId);
}

// Gives none, and changes nothing, when the wyrle was deleted here, the account or bootstrap
// changed, or the load generation is no longer current. Without a bootstrapGeneration that one
// check is skipped.
std::optional<QList<Thread>> WorkspaceStore::applyLoadedThreads(const QList<Thread> &threads, const QString &wyrleId,
    const QString &firebaseUserId, std::optional<qint64> bootstrapGeneration, qint64 loadGeneration)
{
    if (m_wyrleCreationOverlay.deletedWyrleIds.contains(wyrleId)
        || m_dependencies.signedIn.currentFirebaseUserID() != firebaseUserId
        || (bootstrapGeneration && *bootstrapGeneration != m_bootstrapGeneration)
        || !m_threadCacheGenerationFence.isCurrent(wyrleId, loadGeneration))
        return std::nullopt;

    QList<Thread> list =
        overlayThreadMetadata(threads, wyrleId, loadGeneration, m_metadataThreadById, m_metadataGenerationByThreadId);
    m_threadCacheGenerationFence.commitLoad(wyrleId, loadGeneration);
    // The order matters from here: mergeRecentThreads reads the wyrle's list back from the map,
    // and the snapshot has to see both the new list and the new recent threads.
    setWyrleThreads(wyrleId, std::move(list));
    mergeRecentThreads(wyrleId);
    persistSnapshot();
    return m_threadsByWyrleId.value(wyrleId);
}

void WorkspaceStore::mergeRecentThreads(const QString &wyrleId)
{
    setRecentThreads(mergedRecentThreads(m_recentThreads, wyrleId, m_threadsByWyrleId.value(wyrleId)));
}

// Takes a changed thread into the metadata, its wyrle's cached list and the recent threads. Gives
// false, with nothing changed, for another account or bootstrap generation, for a deleted thread,
// or when a newer copy is already held.
bool WorkspaceStore::applyThreadUpdate(const Thread &thread, const QString &firebaseUserId, qint64 bootstrapGeneration)
{
    if (m_dependencies.signedIn.currentFirebaseUserID() != firebaseUserId
        || m_bootstrapGeneration != bootstrapGeneration || m_deletedMessageThreadIds.contains(thread.id))
        return false;

    // A copy is older only when both times are known: with 100 held, an update of 90 is refused,
    // while one of 100 or one without a time is accepted.
    const auto isOlderThan = [&](const Thread &held) {
        return thread.updatedAt && held.updatedAt && *thread.updatedAt < *held.updatedAt;
    };
    if (const auto local = m_metadataThreadById.constFind(thread.id);
        local != m_metadataThreadById.cend() && isOlderThan(*local))
        return false;
    // The cached list is checked too, because a thread that came with a load may have no local
    // metadata to compare with. A thread without a wyrle gets the end iterator and so touches no
    // wyrle's list.
    const auto listed = thread.wyrleId ? m_threadsByWyrleId.constFind(*thread.wyrleId) : m_threadsByWyrleId.cend();
    if (listed != m_threadsByWyrleId.cend() && std::any_of(listed->cbegin(), listed->cend(), [&](const Thread &held) {
            return held.id == thread.id && isOlderThan(held);
        }))
        return false;

    const qint64 changeGeneration = m_threadCacheGenerationFence.reserveForThreadChange(thread.wyrleId);
    // Both maps are written together: overlayThreadMetadata reads a missing generation as 0 and
    // would not lay the thread over a later-numbered load. An archived thread is kept here as
    // well, so that a load already under way which still lists it loses it again.
    m_metadataGenerationByThreadId.insert(thread.id, changeGeneration);
    m_metadataThreadById.insert(thread.id, thread);

    // The thread replaces every entry of its id, or only leaves when archived.
    const auto replacing = [&](QList<Thread> threads) {
        threads.removeIf([&](const Thread &held) { return held.id == thread.id; });
        if (!thread.isArchived)
            threads.append(thread);
        sortThreadsByRecency(threads);
        return threads;
    };
    // A wyrle with no cached list gets none, as a list of this single thread would make
    // loadThreads take it for the whole. The new list is built before the setter changes the map,
    // and the iterator is not used after that.
    if (listed != m_threadsByWyrleId.cend())
        setWyrleThreads(*thread.wyrleId, replacing(*listed));
    QList<Thread> recent = replacing(m_recentThreads);
    // The list is already sorted, so the cut drops from its end: a new thread on top of 10 makes
    // 11, and the last one goes.
    if (recent.size() > maximumRecentThreads)
        recent.resize(maximumRecentThreads);
    setRecentThreads(std::move(recent));

    persistSnapshot();
    return true;
}

// Removes the thread from the lists, messages and metadata, and remembers its id.
void WorkspaceStore::removeThread(const QString &threadId, const QString &wyrleId)
{
    // Noted for good measure before anything else goes: applyThreadUpdate and storeMessages refuse
    // ids in this set, so a late answer cannot bring the thread back through them.
    m_deletedMessageThreadIds.insert(threadId);
    m_messagesByThreadId.remove(threadId);

    // A list load begun before the removal may still carry the thread. The wyrle takes a new
    // generation, which applyLoadedThreads checks such a load against.
    const qint64 removalGeneration = m_threadCacheGenerationFence.reserveForWyrle(wyrleId);
    m_threadCacheGenerationFence.commit(wyrleId, removalGeneration);

    const auto ofThread = [&](const Thread &thread) { return thread.id == threadId; };
    if (const auto listed = m_threadsByWyrleId.constFind(wyrleId); listed != m_threadsByWyrleId.cend()) {
        // Edited as a copy and handed to the setter, so that the index is marked stale along with
        // the change.
        QList<Thread> threads = *listed;
        threads.removeIf(ofThread);
        setWyrleThreads(wyrleId, std::move(threads));
    }
    QList<Thread> recent = m_recentThreads;
    recent.removeIf(ofThread);
    setRecentThreads(std::move(recent));

    m_metadataGenerationByThreadId.remove(threadId);
    m_metadataThreadById.remove(threadId);
    persistSnapshot();
}

// None means nothing is known; an empty list means an empty list was stored.
std::optional<QList<ChatMessage>> WorkspaceStore::cachedMessages(const QString &threadId) const
{
    // Without the first test, nobody signed in and no cached account would compare as equal.
    if (!m_cachedFirebaseUserId || m_dependencies.signedIn.currentFirebaseUserID() != m_cachedFirebaseUserId)
        return std::nullopt;
    const auto cached = m_messagesByThreadId.constFind(threadId);
    return cached == m_messagesByThreadId.cend() ? std::nullopt : std::optional(*cached);
}

void WorkspaceStore::storeMessages(const QList<ChatMessage> &messages, const QString &threadId,
    const WorkspaceAccountMutationContext &context)
{
    if (!isAccountMutationContextValid(context) || m_deletedMessageThreadIds.contains(threadId))
        return;
    // One message of another thread rejects the whole batch, and the messages stored before stay.
    // An empty batch passes and is stored as such.
    if (std::any_of(messages.cbegin(), messages.cend(), [&](const ChatMessage &m) { return m.threadId != threadId; }))
        return;
    // Messages stay in memory; the snapshot never holds them.
    m_messagesByThreadId.insert(threadId, messages);
}

void WorkspaceStore::storeRoles(const QList<Role> &roles, const QString &wyrleId)
{
    // An answer that arrives after removeWyrle would otherwise put back the roles it has just
    // dropped.
    if (m_wyrleCreationOverlay.deletedWyrleIds.contains(wyrleId))
        return;
    m_rolesByWyrleId.insert(wyrleId, roles);
    persistSnapshot();
}

} // namespace quorell
