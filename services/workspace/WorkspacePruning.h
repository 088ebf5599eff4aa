#pragma once

#include "models/chat/ActiveTurnSummary.h"
#include "models/chat/ChatMessage.h"
#include "models/tasks/ScheduledTask.h"
#include "models/workspace/Thread.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QString>

namespace quorell {

namespace WorkspaceBootstrapAPI {
struct HubSummary;
}

// What the store keeps of a bootstrap reply or after a wyrle's removal, where
// known is the set of wyrle ids the store shows.

// The entries of the wyrles in known (threads, roles or members by wyrle).
template <typename T>
QMap<QString, QList<T>> keepingKnownWyrles(QMap<QString, QList<T>> byWyrleId, const QSet<QString> &known)
{
    // A map handed over keeps its lists unshared, so that the caller can
    // change them without copying their elements.
    byWyrleId.removeIf([&known](const auto &entry) { return !known.contains(entry.key()); });
    return byWyrleId;
}

// The summaries of known wyrles and the user's "personal" hub.
QMap<QString, WorkspaceBootstrapAPI::HubSummary> keepingKnownHubs(
    const QMap<QString, WorkspaceBootstrapAPI::HubSummary> &byWyrleId, const QSet<QString> &known);

// The threads without a wyrle or of a known wyrle, in order.
QList<Thread> keepingKnownWyrleThreads(const QList<Thread> &threads, const QSet<QString> &known);

// The ids of the threads listed under wyrles that are not known.
QSet<QString> orphanedThreadIds(const QMap<QString, QList<Thread>> &threadsByWyrleId, const QSet<QString> &known);

// The cached messages of threads neither orphaned nor deleted on this device.
QMap<QString, QList<ChatMessage>> keepingMessages(const QMap<QString, QList<ChatMessage>> &byThreadId,
    const QSet<QString> &orphaned, const QSet<QString> &deletedMessageThreadIds);
// The turns of threads that are not orphaned.
QList<TurnsAPI::ActiveTurnSummary> keepingActiveTurns(const QList<TurnsAPI::ActiveTurnSummary> &turns,
    const QSet<QString> &orphaned);
// The tasks without a thread or of a thread that is not orphaned.
QList<ScheduledTask> keepingScheduledTasks(const QList<ScheduledTask> &tasks, const QSet<QString> &orphaned);

// The local thread changes that do not belong to the removed wyrle.
QMap<QString, Thread> keepingMetadataOutsideWyrle(const QMap<QString, Thread> &metadataThreadById,
    const QString &removedWyrleId);

} // namespace quorell
