#pragma once

#include "models/assets/Asset.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

class AssetLibraryViewModel;

// One titled part of the library, as the grid and the table show it.
struct AssetLibrarySection
{
    std::optional<QString> title;
    QList<Asset> assets;

    bool operator==(const AssetLibrarySection &) const = default;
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
    // (untitled when it stands alone); an empty group has no section. The
    // titles tell a person why the proposed ones come first in either
    // layout, whatever the sort.
    QList<AssetLibrarySection> sections() const;
    std::optional<Asset> find(const QString &assetId) const;

    bool operator==(const AssetLibraryListing &) const = default;
};

} // namespace quorell
