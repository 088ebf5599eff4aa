/*
 * Remembers local creations and deletions until a server list confirms them. The two note methods
 * keep an id from being both pending and deleted, and mergeOverServerList settles the overlay
 * against each list it is given.
 */
#include "services/workspace/WorkspaceWyrleCreationOverlay.h"

#include "models/workspace/WorkspaceCollections.h"

namespace quorell {

namespace {

QSet<QString> idsOf(const QList<Wyrle> &wyrles)
{
    QSet<QString> ids;
    ids.reserve(wyrles.size());
    for (const Wyrle &wyrle : wyrles)
        ids.insert(wyrle.id);
    return ids;
}

} // namespace

// Lifts an earlier deletion of the same id, which would otherwise hide the wyrle in the next
// merge.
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

// With w1 and w2 deleted, w3 and w4 pending, and a server list of w2 and w3: w1 is forgotten, w2
// stays hidden, w3 is no longer pending, and the result is w3, w4.
QList<Wyrle> WorkspaceWyrleCreationOverlay::mergeOverServerList(const QList<Wyrle> &serverWyrles)
{
    // Mostly nothing is deleted or pending here: the server's list is then
    // shown as it is, shared rather than copied, and no ids are gathered.
    if (!deletedWyrleIds.isEmpty())
        deletedWyrleIds.intersect(idsOf(serverWyrles));
    // Taken after the intersection, which leaves only deletions that still have something to hide
    // in this list.
    const QList<Wyrle> visible = hidingDeleted(serverWyrles);
    if (!pendingCreatedWyrles.isEmpty()) {
        const QSet<QString> visibleIds = idsOf(visible);
        pendingCreatedWyrles.removeIf([&](const Wyrle &w) { return visibleIds.contains(w.id); });
    }
    return upsertWyrles(visible, pendingCreatedWyrles);
}

QList<Wyrle> WorkspaceWyrleCreationOverlay::hidingDeleted(const QList<Wyrle> &wyrles) const
{
    if (deletedWyrleIds.isEmpty())
        return wyrles;
    QList<Wyrle> kept;
    kept.reserve(wyrles.size());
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
