#pragma once

#include "models/assets/AssetEnums.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <array>
#include <optional>

namespace quorell {

struct Asset;

// The keys the asset library sorts by, in the order its menu lists them.
enum class AssetSortField { title, type, creator, status, updated };

inline constexpr std::array<AssetSortField, 5> allAssetSortFields{AssetSortField::title, AssetSortField::type,
    AssetSortField::creator, AssetSortField::status, AssetSortField::updated};

enum class SortDirection { ascending, descending };

// One key of a sort and its direction; the first of a list decides, later
// ones break ties.
struct AssetSortDescriptor
{
    AssetSortField field = AssetSortField::updated;
    SortDirection direction = SortDirection::descending;

    // Below zero when a sorts before b in this direction, zero when equal.
    int compare(const Asset &a, const Asset &b) const;

    bool operator==(const AssetSortDescriptor &) const = default;
};

enum class AssetLibraryLayout { list, grid };

// "title", "type", "creator", "status", "updated".
QString rawValue(AssetSortField field);
// Exactly those five texts; anything else gives none.
std::optional<AssetSortField> assetSortField(QStringView raw);
// "list", "grid".
QString rawValue(AssetLibraryLayout layout);

// The field's key and comparison with the given direction.
AssetSortDescriptor comparator(AssetSortField field, SortDirection direction);

// The English word a status sorts by ("Approved", "Draft", ...).
QString statusLabel(AssetStatus status);

// A stable sort by every descriptor in turn.
QList<Asset> sortedAssets(QList<Asset> assets, const QList<AssetSortDescriptor> &order);

} // namespace quorell
