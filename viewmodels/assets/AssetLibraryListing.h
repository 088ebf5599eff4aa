#pragma once

#include "models/assets/Asset.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

class AssetLibraryViewModel;

// One titled part of the library's grid.
struct AssetGridSection
{
    std::optional<QString> title;
    QList<Asset> assets;

    bool operator==(const AssetGridSection &) const = default;
};

// The visible assets as the grid and the table show them: the proposed ones
// first, each group in the library's sort order. Taken once per change of
// the library and shared by both layouts.
struct AssetLibraryListing
{
    QList<Asset> needsReview;
    QList<Asset> others;

    static AssetLibraryListing of(const AssetLibraryViewModel &library);

    qsizetype size() const { return needsReview.size() + others.size(); }
    // "Needs review · 3" over the proposed ones, then "Everything else"
    // (untitled when it stands alone); an empty group has no section.
    QList<AssetGridSection> gridSections() const;
    // Both groups in one list, with nothing marking where they meet.
    QList<Asset> tableRows() const;
    std::optional<Asset> find(const QString &assetId) const;

    bool operator==(const AssetLibraryListing &) const = default;
};

} // namespace quorell
