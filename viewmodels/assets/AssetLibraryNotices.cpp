/*
 * Turns the view model's state into the words shown around the asset list: the filter choices, the
 * status line below it and the empty state over it. assetLibraryStatusLine() gathers errors,
 * search coverage and filters from the library and hands them to smaller functions, which work on
 * plain values and so need no library.
 */
#include "viewmodels/assets/AssetLibraryNotices.h"

#include "models/assets/AssetLabels.h"
#include "viewmodels/assets/AssetLibraryViewModel.h"
#include "viewmodels/assets/AssetSearchStatus.h"
#include "viewmodels/assets/AssetSortField.h"

namespace quorell {

const QList<AssetType> &assetLibraryFilterTypes()
{
    static const QList<AssetType> types{{QStringLiteral("image")}, {QStringLiteral("design_mockup")},
        {QStringLiteral("chart")}, {QStringLiteral("dataset")}, {QStringLiteral("implementation_brief")},
        {QStringLiteral("social_creative")}, {QStringLiteral("external_link")}, {QStringLiteral("deck")}};
    return types;
}

const QList<AssetStatus> &assetLibraryFilterStatuses()
{
    // A status added to the enum has to be added here too, or the menu will not offer it.
    static const QList<AssetStatus> statuses{AssetStatus::draft, AssetStatus::proposed, AssetStatus::approved,
        AssetStatus::superseded, AssetStatus::archived, AssetStatus::failed};
    return statuses;
}

QString assetTypeTitle(const AssetType &type)
{
    // Derived from the raw value, so a type outside the filter list gets a title as well.
    return humanizedSnakeCase(type.rawValue);
}

std::optional<QString> assetLibraryFilterSummary(const std::optional<AssetType> &type,
    const std::optional<AssetStatus> &status, bool showsArchived)
{
    QStringList parts;
    if (type)
        parts.append(assetTypeTitle(*type));
    if (status)
        parts.append(statusLabel(*status));
    // A chosen status decides on archived assets itself.
    const bool includeArchived = showsArchived && !status;
    // With type deck and archived assets on, the result is "Showing Deck, archived too"; choosing
    // the status approved as well drops the suffix and gives "Showing Deck, Approved".
    if (includeArchived) {
        if (parts.isEmpty())
            return QStringLiteral("Showing archived assets too");
        return QStringLiteral("Showing ") + parts.join(QStringLiteral(", ")) + QStringLiteral(", archived too");
    }
    // showsArchived can be true here only with a status chosen, and then parts is not empty. None
    // therefore means that no filter is on at all.
    if (parts.isEmpty())
        return std::nullopt;
    return QStringLiteral("Showing ") + parts.join(QStringLiteral(", "));
}

QStringList assetLibraryMessages(const std::optional<QString> &actionError,
    const std::optional<QString> &presenterError, const std::optional<QString> &loadError)
{
    QStringList messages;
    if (actionError)
        messages.append(*actionError);
    if (presenterError)
        messages.append(*presenterError);
    // Only the load failure gets a lead-in; the other two are shown word for word.
    if (loadError)
        messages.append(QStringLiteral("Couldn't refresh the assets. ") + *loadError);
    return messages;
}

AssetLibraryStatusLine assetLibraryStatusLine(const AssetLibraryViewModel &library,
    const std::optional<QString> &presenterError)
{
    AssetLibraryStatusLine line;
    line.messages = assetLibraryMessages(library.actionErrorMessage(), presenterError, library.errorMessage());
    const std::optional<AssetSearchCoverage> coverage = library.searchCoverage();
    if (coverage)
        line.searchNote = searchStatusText(*coverage);
    if (!line.messages.isEmpty())
        return line;
    // The general note uses the same field as the coverage, so it is set only when there is no
    // coverage to overwrite.
    if (!coverage)
        line.searchNote = QStringLiteral("Search runs on this device. It reads titles, descriptions, file names, "
                                         "and text files, and Quorell never sees what you search for.");
    line.filterSummary =
        assetLibraryFilterSummary(library.typeFilter(), library.statusFilter(), library.showsArchived());
    return line;
}

QString assetLibraryNoMatchDescription(const std::optional<AssetSearchCoverage> &coverage)
{
    if (!coverage)
        return QStringLiteral("Nothing matches the search and filters.");
    return QStringLiteral("Nothing matches the search and filters. ") + searchStatusText(*coverage);
}

AssetLibraryEmptyState assetLibraryEmptyState(const AssetLibraryViewModel &library, qsizetype shownCount)
{
    // A running load counts as not empty, so the first load does not claim that there are no
    // assets before its answer is in.
    if (shownCount > 0 || library.isLoading())
        return AssetLibraryEmptyState::none;
    return library.isFilteredEmpty() ? AssetLibraryEmptyState::noMatchingAssets : AssetLibraryEmptyState::noAssetsYet;
}

} // namespace quorell
