/*
 * Combines loaded threads with what the store already holds: local changes are laid over a loaded
 * list, and a wyrle's new list is worked into the recent threads. The functions work on their
 * arguments alone and return new lists, which the store then puts in place.
 */
#include "services/workspace/WorkspaceThreadMerging.h"

#include "models/workspace/Thread.h"
#include "models/workspace/WorkspaceCollections.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

namespace quorell {

QList<Thread> overlayThreadMetadata(QList<Thread> loaded, const QString &wyrleId, qint64 loadGeneration,
    const QMap<QString, Thread> &metadataThreadById, const QMap<QString, qint64> &metadataGenerationByThreadId)
{
    for (auto local = metadataThreadById.cbegin(); local != metadataThreadById.cend(); ++local) {
        const Thread &thread = local.value();
        // With a load of generation 5, a change of generation 7 is laid over, while one of 5 or 4
        // is taken as already in the loaded list. A change with no recorded generation counts as
        // 0.
        if (thread.wyrleId != wyrleId || metadataGenerationByThreadId.value(local.key(), 0) <= loadGeneration)
            continue;
        loaded.removeIf([&](const Thread &t) { return t.id == thread.id; });
        if (!thread.isArchived)
            loaded.append(thread);
    }
    sortThreadsByRecency(loaded);
    return loaded;
}

QList<Thread> recentThreadsOf(const QList<Thread> &candidates)
{
    QList<Thread> recent;
    QHash<QString, qsizetype> indexById;
    for (const Thread &thread : candidates) {
        if (thread.isArchived)
            continue;
        if (const auto index = indexById.constFind(thread.id); index != indexById.cend()) {
            // Replaced in its old place, so the indexes kept for the other ids stay right.
            recent[*index] = thread;
        } else {
            indexById.insert(thread.id, recent.size());
            recent.append(thread);
        }
    }
    // Sorted before the cut, or the threads dropped would depend on the order of the candidates.
    sortThreadsByRecency(recent);
    if (recent.size() > maximumRecentThreads)
        recent.resize(maximumRecentThreads);
    return recent;
}

// The wyrle's old entries go first, so a thread gone from its list does not linger: recent a of w1
// and b of w2, with a new w1 list of only c, leave b and c.
QList<Thread> mergedRecentThreads(const QList<Thread> &recentThreads, const QString &wyrleId,
    const QList<Thread> &wyrleThreads)
{
    QSet<QString> ofWyrle;
    for (const Thread &thread : recentThreads) {
        if (thread.wyrleId == wyrleId)
            ofWyrle.insert(thread.id);
    }
    QList<Thread> candidates;
    for (const Thread &thread : recentThreads) {
        if (!ofWyrle.contains(thread.id))
            candidates.append(thread);
    }
    candidates.append(wyrleThreads);
    return recentThreadsOf(candidates);
}

} // namespace quorell
