#include "viewmodels/approvals/ThreadPlaceLabels.h"

#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "services/workspace/WorkspaceStore.h"

namespace quorell {

SourceLabels threadPlaceLabels(const QString &threadId, const QList<Wyrle> &wyrles,
    const QList<Thread> &recentThreads, const QMap<QString, QList<Thread>> &threadsByWyrleId,
    const QMap<QString, QString> &wyrleIdByThreadId)
{
    QList<Thread> candidates = recentThreads;
    for (const Wyrle &wyrle : wyrles)
        candidates += threadsByWyrleId.value(wyrle.id);
    const std::optional<Thread> thread = firstThreadWithId(candidates, threadId);

    std::optional<QString> wyrleId = thread ? thread->wyrleId : std::nullopt;
    if (!wyrleId && wyrleIdByThreadId.contains(threadId))
        wyrleId = wyrleIdByThreadId.value(threadId);

    QString wyrleName = QStringLiteral("another wyrle");
    if (wyrleId) {
        const auto found = std::find_if(wyrles.cbegin(), wyrles.cend(), [&](const Wyrle &w) { return w.id == *wyrleId; });
        if (found != wyrles.cend())
            wyrleName = found->name;
    }
    // An empty title stays empty: only a missing one is replaced.
    const QString title = thread && thread->title ? *thread->title : QStringLiteral("A thread");
    return SourceLabels{.place = title, .detail = wyrleName};
}

SourceLabels threadPlaceLabels(const QString &threadId, const WorkspaceStore &store)
{
    return threadPlaceLabels(threadId, store.wyrles(), store.recentThreads(), store.threadsByWyrleId(),
        store.wyrleIdByThreadId());
}

} // namespace quorell
