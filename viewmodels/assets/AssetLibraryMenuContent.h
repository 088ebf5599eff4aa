#pragma once

#include "models/assets/AssetAction.h"
#include "models/assets/AssetSendDestination.h"
#include "viewmodels/assets/AssetSortField.h"

#include <QtCore/QList>

namespace quorell {

// What the context menu of one library asset holds, made afresh each time it
// opens: the "Send To" submenu (only with a destination or an unavailable
// app), then the library actions the asset offers, in the menu's own order
// whatever order the asset's actions come in.
struct AssetLibraryMenuContent
{
    QList<AssetSendDestination> destinations;
    QList<AssetUnavailableApp> unavailableApps;
    QList<AssetAction> libraryActions;

    // copyReference, copyAgentReference, download, archive, deleteProposal.
    static const QList<AssetAction::Kind> &libraryMenuActions();
    // `actions` are the asset's primary then overflow actions.
    static AssetLibraryMenuContent of(const QList<AssetAction> &actions, QList<AssetUnavailableApp> unavailableApps);

    bool hasSendTo() const { return !destinations.isEmpty() || !unavailableApps.isEmpty(); }
    bool isEmpty() const { return !hasSendTo() && libraryActions.isEmpty(); }

    bool operator==(const AssetLibraryMenuContent &) const = default;
};

// The Sort menu's words: "Asset", "Type", "Made By", "Status", "Updated";
// the orders of dates "Oldest First" / "Newest First", of the rest "A to Z" / "Z to A".
QString assetSortMenuTitle(AssetSortField field);
QString assetSortOrderTitle(AssetSortField field, SortDirection direction);

} // namespace quorell
