#pragma once

#include "services/workspace/SourceLabelLookup.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

namespace quorell {

class WorkspaceStore;
struct Thread;
struct Wyrle;

// The labels of a turn approval's card: the thread's title ("A thread" when
// it has none or is unknown) and its wyrle's name ("another wyrle" when
// unknown). The thread is the first with the id among the recent threads,
// then each wyrle's list in wyrle order; its wyrle is its own wyrle id, else
// the wyrle whose list holds it.
SourceLabels threadPlaceLabels(const QString &threadId, const QList<Wyrle> &wyrles,
    const QList<Thread> &recentThreads, const QMap<QString, QList<Thread>> &threadsByWyrleId,
    const QMap<QString, QString> &wyrleIdByThreadId);
SourceLabels threadPlaceLabels(const QString &threadId, const WorkspaceStore &store);

} // namespace quorell
