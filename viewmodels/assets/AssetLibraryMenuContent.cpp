/*
 * Builds the content of an asset's context menu and supplies the words of the Sort menu. The fixed
 * list of kinds is both filter and order: the menu walks it and keeps the kinds that the asset
 * offers, while send destinations are gathered separately.
 */
#include "viewmodels/assets/AssetLibraryMenuContent.h"

#include <algorithm>

namespace quorell {

const QList<AssetAction::Kind> &AssetLibraryMenuContent::libraryMenuActions()
{
    using K = AssetAction::Kind;
    // Built on first use and kept, so the returned reference stays valid.
    static const QList<K> kinds{K::copyReference, K::copyAgentReference, K::download, K::archive, K::deleteProposal};
    return kinds;
}

AssetLibraryMenuContent AssetLibraryMenuContent::of(const QList<AssetAction> &actions,
    QList<AssetUnavailableApp> unavailableApps)
{
    AssetLibraryMenuContent content;
    content.destinations = AssetAction::sendDestinations(actions);
    content.unavailableApps = std::move(unavailableApps);
    // Offered archive, download and copyReference, the menu lists copyReference, download,
    // archive. A kind offered twice still gives one entry.
    for (const AssetAction::Kind kind : libraryMenuActions()) {
        const bool offered = std::any_of(actions.cbegin(), actions.cend(),
            [kind](const AssetAction &action) { return action.kind == kind; });
        if (offered)
            content.libraryActions.append(AssetAction::of(kind));
    }
    return content;
}

QString assetSortMenuTitle(AssetSortField field)
{
    switch (field) {
    case AssetSortField::title:
        return QStringLiteral("Asset");
    case AssetSortField::type:
        return QStringLiteral("Type");
    case AssetSortField::creator:
        return QStringLiteral("Made By");
    case AssetSortField::status:
        return QStringLiteral("Status");
    case AssetSortField::updated:
        return QStringLiteral("Updated");
    }
    // Reached only by a value outside the enumerators above.
    return {};
}

QString assetSortOrderTitle(AssetSortField field, SortDirection direction)
{
    if (field == AssetSortField::updated)
        return direction == SortDirection::ascending ? QStringLiteral("Oldest First") : QStringLiteral("Newest First");
    return direction == SortDirection::ascending ? QStringLiteral("A to Z") : QStringLiteral("Z to A");
}

} // namespace quorell
