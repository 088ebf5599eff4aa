/*
 * Gives callers functions that read the workspace store at each call, and finds a wyrle's display
 * name.
 */
#include "services/workspace/SourceLabelLookup.h"

#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "services/workspace/WorkspaceStore.h"

namespace quorell {

ListedThreadLookup listedThreadLookup(const WorkspaceStore &store)
{
    // The store is captured by reference, so it must outlive the returned function.
    return [&store](const QString &threadId) { return store.contents().listedThread(threadId); };
}

std::function<QList<Wyrle>()> wyrlesLookup(const WorkspaceStore &store)
{
    return [&store] { return store.wyrles(); };
}

QString wyrleNameOrPlaceholder(const QList<Wyrle> &wyrles, const std::optional<QString> &wyrleId)
{
    // A matching wyrle with an empty name returns that empty name, not the placeholder.
    if (wyrleId) {
        for (const Wyrle &wyrle : wyrles) {
            if (wyrle.id == *wyrleId)
                return wyrle.name;
        }
    }
    return QStringLiteral("a wyrle");
}

} // namespace quorell
