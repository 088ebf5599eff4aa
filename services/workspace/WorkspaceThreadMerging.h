#pragma once

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

namespace quorell {

struct Thread;

// The store's recent threads hold at most this many.
inline constexpr qsizetype maximumRecentThreads = 10;

// A loaded thread list of wyrleId with the local changes made after the load
// began (generation above loadGeneration) laid over it: the local copy
// replaces the loaded ones of its id, or removes them when it is archived.
// Changes of threads without a wyrle are never laid over. Sorted by recency.
QList<Thread> overlayThreadMetadata(QList<Thread> loaded, const QString &wyrleId, qint64 loadGeneration,
    const QMap<QString, Thread> &metadataThreadById, const QMap<QString, qint64> &metadataGenerationByThreadId);

// The newest non-archived threads of candidates, one per id (a later
// candidate replaces an earlier one), at most maximumRecentThreads.
QList<Thread> recentThreadsOf(const QList<Thread> &candidates);

// The recent threads after wyrleId's list changed: the recent threads of
// other wyrles with those of wyrleThreads, by recentThreadsOf.
QList<Thread> mergedRecentThreads(const QList<Thread> &recentThreads, const QString &wyrleId,
    const QList<Thread> &wyrleThreads);

} // namespace quorell
