/*
 * Filters the store's lists and maps down to what belongs to known wyrles. orphanedThreadIds first
 * turns unknown wyrles into a set of thread ids, and the filters for messages, turns and tasks
 * then drop whatever hangs on those threads. Each function returns its result and leaves the
 * caller's data unchanged.
 */
#include "services/workspace/WorkspacePruning.h"

#include "api/bootstrap/WorkspaceBootstrapAPI.h"

#include <algorithm>
#include <iterator>

namespace quorell {

namespace {
const QString personalHubKey = QStringLiteral("personal");
} // namespace

QMap<QString, WorkspaceBootstrapAPI::HubSummary> keepingKnownHubs(
    const QMap<QString, WorkspaceBootstrapAPI::HubSummary> &byWyrleId, const QSet<QString> &known)
{
    QMap<QString, WorkspaceBootstrapAPI::HubSummary> kept;
    for (auto entry = byWyrleId.cbegin(); entry != byWyrleId.cend(); ++entry) {
        // The personal hub has no wyrle id in known, so it needs its own test or it would be
        // dropped.
        if (known.contains(entry.key()) || entry.key() == personalHubKey)
            kept.insert(entry.key(), entry.value());
    }
    return kept;
}

QList<Thread> keepingKnownWyrleThreads(const QList<Thread> &threads, const QSet<QString> &known)
{
    const auto isKept = [&known](const Thread &thread) { return !thread.wyrleId || known.contains(*thread.wyrleId); };
    // Mostly every thread is kept: the list is then shared, not copied.
    if (std::all_of(threads.cbegin(), threads.cend(), isKept))
        return threads;
    QList<Thread> kept;
    std::copy_if(threads.cbegin(), threads.cend(), std::back_inserter(kept), isKept);
    return kept;
}

// Needs the thread map before keepingKnownWyrles has filtered it, as afterwards no unknown wyrle
// is left to find. A thread is judged by the key it is listed under, not by its own wyrleId.
QSet<QString> orphanedThreadIds(const QMap<QString, QList<Thread>> &threadsByWyrleId, const QSet<QString> &known)
{
    QSet<QString> orphaned;
    for (auto entry = threadsByWyrleId.cbegin(); entry != threadsByWyrleId.cend(); ++entry) {
        if (known.contains(entry.key()))
            continue;
        for (const Thread &thread : entry.value())
            orphaned.insert(thread.id);
    }
    return orphaned;
}

QMap<QString, QList<ChatMessage>> keepingMessages(const QMap<QString, QList<ChatMessage>> &byThreadId,
    const QSet<QString> &orphaned, const QSet<QString> &deletedMessageThreadIds)
{
    QMap<QString, QList<ChatMessage>> kept;
    for (auto entry = byThreadId.cbegin(); entry != byThreadId.cend(); ++entry) {
        // Messages of a thread that is in no list at all are kept, because only the two sets
        // exclude. With orphaned {"t1"} and deleted {"t2"}, the messages of "t3" stay.
        if (!orphaned.contains(entry.key()) && !deletedMessageThreadIds.contains(entry.key()))
            kept.insert(entry.key(), entry.value());
    }
    return kept;
}

QList<TurnsAPI::ActiveTurnSummary> keepingActiveTurns(const QList<TurnsAPI::ActiveTurnSummary> &turns,
    const QSet<QString> &orphaned)
{
    QList<TurnsAPI::ActiveTurnSummary> kept;
    for (const auto &turn : turns) {
        if (!orphaned.contains(turn.threadId))
            kept.append(turn);
    }
    return kept;
}

QList<ScheduledTask> keepingScheduledTasks(const QList<ScheduledTask> &tasks, const QSet<QString> &orphaned)
{
    QList<ScheduledTask> kept;
    for (const ScheduledTask &task : tasks) {
        // The absent thread id is tested first, as dereferencing it would be undefined; such a
        // task hangs on no thread and stays.
        if (!task.threadId || !orphaned.contains(*task.threadId))
            kept.append(task);
    }
    return kept;
}

QMap<QString, Thread> keepingMetadataOutsideWyrle(const QMap<QString, Thread> &metadataThreadById,
    const QString &removedWyrleId)
{
    QMap<QString, Thread> kept;
    for (auto entry = metadataThreadById.cbegin(); entry != metadataThreadById.cend(); ++entry) {
        // An absent wyrleId compares unequal to any string, so changes to threads without a wyrle
        // are kept.
        if (entry.value().wyrleId != removedWyrleId)
            kept.insert(entry.key(), entry.value());
    }
    return kept;
}

} // namespace quorell
