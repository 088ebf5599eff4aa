#pragma once

#include "models/assets/AssetEnums.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell {

class AssetLibraryViewModel;
struct AssetSearchCoverage;

// What the library says below and over its list, derived on every read from
// the view model and the file presenter's last failure; nothing is kept.

// The eight types the Filter menu offers, in menu order ("image" ... "deck").
const QList<AssetType> &assetLibraryFilterTypes();
// The statuses the Filter menu offers: every status but unknown, in order.
const QList<AssetStatus> &assetLibraryFilterStatuses();
// "Design Mockup" for "design_mockup".
QString assetTypeTitle(const AssetType &type);

// "Showing Chart, Approved", "Showing Deck, archived too", "Showing archived
// assets too"; none when no filter is chosen.
std::optional<QString> assetLibraryFilterSummary(const std::optional<AssetType> &type,
    const std::optional<AssetStatus> &status, bool showsArchived);

// Up to three lines, in order: the action failure, the presenter's failure,
// "Couldn't refresh the assets. " and the load failure.
QStringList assetLibraryMessages(const std::optional<QString> &actionError,
    const std::optional<QString> &presenterError, const std::optional<QString> &loadError);

// The line pinned below the list. With messages, only the coverage of a
// running search stays above them; without, the search note and the filter
// summary with its Clear button.
struct AssetLibraryStatusLine
{
    std::optional<QString> searchNote;
    QStringList messages;
    std::optional<QString> filterSummary;

    bool operator==(const AssetLibraryStatusLine &) const = default;
};
AssetLibraryStatusLine assetLibraryStatusLine(const AssetLibraryViewModel &library,
    const std::optional<QString> &presenterError);

// The sentence under "No Matching Assets", the coverage appended while searching.
QString assetLibraryNoMatchDescription(const std::optional<AssetSearchCoverage> &coverage);

// What is drawn over the list: nothing while assets show or a load runs.
// `shownCount` is what the list shows, which its caller already holds.
enum class AssetLibraryEmptyState { none, noAssetsYet, noMatchingAssets };
AssetLibraryEmptyState assetLibraryEmptyState(const AssetLibraryViewModel &library, qsizetype shownCount);

} // namespace quorell
