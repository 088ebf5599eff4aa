/*
 * Builds a card's two labels from the store, finding first the thread and then its wyrle, each
 * with its own fallback wording.
 */
#include "viewmodels/approvals/ThreadPlaceLabels.h"

#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "services/workspace/WorkspaceStore.h"

#include <algorithm>

namespace quorell {

SourceLabels threadPlaceLabels(const QString &threadId, const WorkspaceStore &store)
{
    const std::optional<Thread> thread = store.contents().listedThread(threadId);
    std::optional<QString> wyrleId = thread ? thread->wyrleId : std::nullopt;
    // Reached both for an unlisted thread and for a listed one that carries no wyrle id.
    if (!wyrleId)
        wyrleId = store.contents().wyrleIdHoldingThread(threadId);

    const QList<Wyrle> &wyrles = store.wyrles();
    QString wyrleName = QStringLiteral("another wyrle");
    if (wyrleId) {
        const auto found =
            std::find_if(wyrles.cbegin(), wyrles.cend(), [&](const Wyrle &w) { return w.id == *wyrleId; });
        // An id that matches none of the store's wyrles keeps the placeholder name.
        if (found != wyrles.cend())
            wyrleName = found->name;
    }
    // An empty title stays empty: only a missing one is replaced.
    const QString title = thread && thread->title ? *thread->title : QStringLiteral("A thread");
    return SourceLabels{.place = title, .detail = wyrleName};
}

} // namespace quorell
