/*
 * Feeds a Qt table view from a list of assets: one static column table drives widths, titles, sort
 * fields and first-click directions, and data() answers each role from the asset of the row. The
 * owner hands in already sorted rows with setAssets, which resets the model. Lock state, emphasis
 * and status badges are asked of the library view model at the time of the call, and ages are
 * worked out from the clock, so neither is stored here.
 */
#include "viewmodels/assets/AssetLibraryTableModel.h"

#include "base/time/Clock.h"
#include "models/assets/AssetAvailability.h"
#include "models/assets/AssetLabels.h"
#include "viewmodels/assets/AssetLibraryViewModel.h"
#include "viewmodels/assets/AssetRelativeDate.h"

namespace quorell {

const std::array<AssetLibraryTableModel::ColumnSpec, 5> &AssetLibraryTableModel::columns()
{
    // Entries stand in the order of the Column enum, because columnOf returns a position in this
    // array and text() switches on the enum. A column added or moved must change in both places.
    static const std::array<ColumnSpec, 5> specs{{
        {QStringLiteral("Asset"), 180, 280, AssetSortField::title, SortDirection::ascending},
        {QStringLiteral("Type"), 90, 120, AssetSortField::type, SortDirection::ascending},
        {QStringLiteral("Made by"), 80, 110, AssetSortField::creator, SortDirection::ascending},
        {QStringLiteral("Status"), 70, 90, AssetSortField::status, SortDirection::ascending},
        {QStringLiteral("Updated"), 60, 80, AssetSortField::updated, SortDirection::descending},
    }};
    return specs;
}

int AssetLibraryTableModel::columnOf(AssetSortField field)
{
    const auto &specs = columns();
    for (int column = 0; column < int(specs.size()); ++column) {
        if (specs[column].field == field)
            return column;
    }
    // A field that no column sorts by is shown as the updated column, so callers always get a
    // valid index.
    return updatedColumn;
}

QList<AssetSortDescriptor> AssetLibraryTableModel::sortOrderAfterHeaderClick(const QList<AssetSortDescriptor> &order,
    AssetSortDescriptor chosen)
{
    // The clicked field leads and its old entry is dropped, so a field appears once. With order
    // [updated descending, title ascending], a click giving title descending yields [title
    // descending, updated descending].
    QList<AssetSortDescriptor> merged{chosen};
    for (const AssetSortDescriptor &earlier : order) {
        if (earlier.field != chosen.field)
            merged.append(earlier);
    }
    return merged;
}

// The library and the clock are kept as references, so both must outlive the model.
AssetLibraryTableModel::AssetLibraryTableModel(const AssetLibraryViewModel &library, const Clock &clock,
    QObject *parent)
    : QAbstractTableModel(parent)
    , m_library(library)
    , m_clock(clock)
{
}

void AssetLibraryTableModel::setAssets(const QList<Asset> &assets)
{
    // A reset makes attached views drop their selection and current index, so an equal list is let
    // through without one.
    if (assets == m_assets)
        return;
    beginResetModel();
    m_assets = assets;
    endResetModel();
}

const Asset *AssetLibraryTableModel::assetAt(int row) const
{
    // The pointer goes into m_assets and is good only until the next setAssets.
    return row >= 0 && row < m_assets.size() ? &m_assets.at(row) : nullptr;
}

std::optional<int> AssetLibraryTableModel::rowOf(const QString &assetId) const
{
    for (int row = 0; row < m_assets.size(); ++row) {
        if (m_assets.at(row).id == assetId)
            return row;
    }
    return std::nullopt;
}

int AssetLibraryTableModel::rowCount(const QModelIndex &parent) const
{
    // Rows have no children: a valid parent is a cell, and must report 0 for the table to stay
    // flat.
    return parent.isValid() ? 0 : int(m_assets.size());
}

int AssetLibraryTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns().size());
}

QString AssetLibraryTableModel::text(const Asset &asset, int column) const
{
    switch (column) {
    case assetColumn:
        return asset.title;
    case typeColumn:
        return humanizedSnakeCase(asset.type.rawValue);
    case creatorColumn:
        return creatorLabel(asset);
    case statusColumn:
        return badge(asset.status, m_library.availability(asset)).label;
    case updatedColumn:
        return assetRelativeDateText(asset.updatedAt, m_clock.now());
    }
    return {};
}

QVariant AssetLibraryTableModel::data(const QModelIndex &index, int role) const
{
    const Asset *shown = assetAt(index.row());
    // An invalid index has row -1, for which assetAt already gives null.
    if (!index.isValid() || !shown)
        return {};
    const Asset &asset = *shown;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return text(asset, index.column());
    case assetIdRole:
        return asset.id;
    case isLockedRole:
        return !m_library.availability(asset).isReadable();
    case isEmphasisedRole:
        // Only the status cell of a proposal that can be read here is emphasised; a locked
        // proposal keeps the ordinary colour.
        return index.column() == statusColumn && asset.status == AssetStatus::proposed
            && m_library.availability(asset).isReadable();
    case assetTypeRole:
        return asset.type.rawValue;
    default:
        return {};
    }
}

QVariant AssetLibraryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(columns().size()))
        return {};
    const ColumnSpec &spec = columns()[section];
    switch (role) {
    case Qt::DisplayRole:
        return spec.title;
    case Qt::InitialSortOrderRole:
        // QHeaderView takes the direction of a section's first click from this role; it makes
        // Updated start with the newest.
        return spec.initialDirection == SortDirection::ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    default:
        return {};
    }
}

} // namespace quorell
