#pragma once

#include "models/assets/Asset.h"
#include "viewmodels/assets/AssetLibraryListing.h"
#include "viewmodels/assets/AssetSortField.h"

#include <QtCore/QAbstractTableModel>
#include <QtCore/QList>

#include <array>
#include <optional>
#include <variant>

namespace quorell {

class AssetLibraryViewModel;
class Clock;

// The library's table: the sections in the order they are given (the
// proposed ones first), each titled one led by a heading row, then one row
// per asset; five columns that each sort by one field. A heading can be
// neither chosen nor reached by the arrows. The view writes the header's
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
        // A section's heading, across the whole row.
        isHeadingRole,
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

    // A section's title, or one asset.
    using Row = std::variant<QString, Asset>;

    void setSections(const QList<AssetLibrarySection> &sections);
    const QList<Row> &rows() const { return m_rows; }
    // The asset of a row; none for a heading.
    const Asset *assetAt(int row) const;
    std::optional<int> rowOf(const QString &assetId) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString text(const Asset &asset, int column) const;

    const AssetLibraryViewModel &m_library;
    const Clock &m_clock;
    QList<Row> m_rows;
};

} // namespace quorell
