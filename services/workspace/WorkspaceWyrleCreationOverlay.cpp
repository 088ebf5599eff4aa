#include "services/workspace/WorkspaceWyrleCreationOverlay.h"

#include "models/workspace/WorkspaceCollections.h"

namespace quorell {

void WorkspaceWyrleCreationOverlay::noteCreated(const Wyrle &wyrle)
{
    deletedWyrleIds.remove(wyrle.id);
    pendingCreatedWyrles = upsertWyrle(wyrle, std::move(pendingCreatedWyrles));
}

void WorkspaceWyrleCreationOverlay::noteDeleted(const QString &wyrleId)
{
    pendingCreatedWyrles.removeIf([&](const Wyrle &w) { return w.id == wyrleId; });
    deletedWyrleIds.insert(wyrleId);
}

QList<Wyrle> WorkspaceWyrleCreationOverlay::mergeOverServerList(const QList<Wyrle> &serverWyrles)
{
    QSet<QString> serverIds;
    for (const Wyrle &wyrle : serverWyrles)
        serverIds.insert(wyrle.id);
    deletedWyrleIds.intersect(serverIds);

    const QList<Wyrle> visible = hidingDeleted(serverWyrles);
    QSet<QString> visibleIds;
    for (const Wyrle &wyrle : visible)
        visibleIds.insert(wyrle.id);
    pendingCreatedWyrles.removeIf([&](const Wyrle &w) { return visibleIds.contains(w.id); });
    return upsertWyrles(visible, pendingCreatedWyrles);
}

QList<Wyrle> WorkspaceWyrleCreationOverlay::hidingDeleted(const QList<Wyrle> &wyrles) const
{
    QList<Wyrle> kept;
    for (const Wyrle &wyrle : wyrles) {
        if (!deletedWyrleIds.contains(wyrle.id))
            kept.append(wyrle);
    }
    return kept;
}

void WorkspaceWyrleCreationOverlay::reset()
{
    *this = {};
}

} // namespace quorell
