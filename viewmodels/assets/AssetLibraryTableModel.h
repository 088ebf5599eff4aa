#pragma once

#include "models/assets/Asset.h"
#include "viewmodels/assets/AssetSortField.h"

#include <QtCore/QAbstractTableModel>
#include <QtCore/QList>

#include <array>
#include <optional>

namespace quorell {

class AssetLibraryViewModel;
class Clock;

// One section of the library's table: a row per asset, in the order given;
// five columns that each sort by one field. The view writes the header's
// sort into the library; this model never sorts.
class AssetLibraryTableModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { assetColumn, typeColumn, creatorColumn, statusColumn, updatedColumn };
    enum Role {
        assetIdRole = Qt::UserRole + 1,
        // The content cannot be opened here: the thumbnail shows a lock.
        isLockedRole,
        // The status is drawn in the primary text colour (a readable proposal).
        isEmphasisedRole,
        // The type's raw value, which the thumbnail draws.
        assetTypeRole,
    };

    struct ColumnSpec
    {
        QString title;
        int minimumWidth = 0;
        int idealWidth = 0;
        AssetSortField field = AssetSortField::title;
        // The order a first click on the header sorts in.
        SortDirection initialDirection = SortDirection::ascending;
    };
    static const std::array<ColumnSpec, 5> &columns();
    static int columnOf(AssetSortField field);

    // The order after a click on a header: its comparator first, the earlier
    // ones of other fields kept behind it to break ties.
    static QList<AssetSortDescriptor> sortOrderAfterHeaderClick(const QList<AssetSortDescriptor> &order,
        AssetSortDescriptor chosen);

    AssetLibraryTableModel(const AssetLibraryViewModel &library, const Clock &clock, QObject *parent = nullptr);

    void setAssets(const QList<Asset> &assets);
    const QList<Asset> &assets() const { return m_assets; }
    // The asset of a row; none past the last.
    const Asset *assetAt(int row) const;
    std::optional<int> rowOf(const QString &assetId) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString text(const Asset &asset, int column) const;

    const AssetLibraryViewModel &m_library;
    const Clock &m_clock;
    QList<Asset> m_assets;
};

} // namespace quorell
