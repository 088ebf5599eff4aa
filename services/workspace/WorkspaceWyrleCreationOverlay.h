#pragma once

#include "models/workspace/Wyrle.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>

namespace quorell {

// Wyrles created or deleted on this device that the server's list may not
// show yet: created ones stay visible and deleted ones hidden until a server
// list agrees.
struct WorkspaceWyrleCreationOverlay
{
    // In creation order, at most one per id.
    QList<Wyrle> pendingCreatedWyrles{};
    // Deleted here and still listed by the server at the last merge.
    QSet<QString> deletedWyrleIds{};

    void noteCreated(const Wyrle &wyrle);
    void noteDeleted(const QString &wyrleId);
    // The wyrles to show for a server list: the server's in its order without
    // the deleted ones, then the pending ones it does not list yet. Forgets
    // the deletions the server no longer lists and the creations it now does.
    QList<Wyrle> mergeOverServerList(const QList<Wyrle> &serverWyrles);
    // wyrles without the deleted ones; the overlay stays as it is.
    QList<Wyrle> hidingDeleted(const QList<Wyrle> &wyrles) const;
    void reset();

    bool operator==(const WorkspaceWyrleCreationOverlay &) const = default;
};

} // namespace quorell
