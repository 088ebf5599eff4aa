#include "services/workspace/SourceLabelLookup.h"

#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "services/workspace/WorkspaceStore.h"

namespace quorell {

QList<Thread> workspaceListedThreads(const WorkspaceStore &store)
{
    QList<Thread> threads = store.recentThreads();
    for (const Wyrle &wyrle : store.wyrles())
        threads.append(store.threadsByWyrleId().value(wyrle.id));
    return threads;
}

std::optional<Thread> firstThreadWithId(const QList<Thread> &threads, const QString &threadId)
{
    for (const Thread &thread : threads) {
        if (thread.id == threadId)
            return thread;
    }
    return std::nullopt;
}

QString wyrleNameOrPlaceholder(const QList<Wyrle> &wyrles, const std::optional<QString> &wyrleId)
{
    if (wyrleId) {
        for (const Wyrle &wyrle : wyrles) {
            if (wyrle.id == *wyrleId)
                return wyrle.name;
        }
    }
    return QStringLiteral("a wyrle");
}

} // namespace quorell
