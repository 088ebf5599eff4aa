#pragma once

#include "ui/cards/AssetCardViews.h"
#include "viewmodels/assets/AssetLibraryListing.h"

#include <QtWidgets/QScrollArea>

#include <optional>

class QHeaderView;
class QLabel;

namespace quorell {

class AssetLibrarySectionTable;
class AssetLibraryTableModel;
class AssetLibraryViewModel;
class Clock;

// The library's table: one header over the sections, each titled one led by
// its heading and then its rows as a table of its own, so that a screen
// reader meets each heading before the rows it heads. The sections scroll
// as one list under the header, and the arrows run on from one section's
// last row into the next's first; Tab stops at each section. A click on a row writes the library's selection; a
// click on a header writes its sort order, which sorts both groups again
// (the rows come in sorted, the view never sorts).
class AssetLibraryTable final : public QScrollArea
{
    Q_OBJECT

public:
    AssetLibraryTable(AssetLibraryViewModel &library, const Clock &clock, AssetCardViews::MakeThumbnail makeThumbnail,
        QWidget *parent = nullptr);

    void setSections(const QList<AssetLibrarySection> &sections);
    // The library's sort and selection, shown without writing them back.
    void showSortOrder();
    void showSelection();
    QHeaderView *horizontalHeader() const { return m_header; }
    // The sections' tables shown, top to bottom.
    QList<AssetLibrarySectionTable *> sectionTables() const;

Q_SIGNALS:
    // A double click on a row, or Return on the selected one.
    void rowOpened(const QString &assetId);
    // A right click on a row; none on empty space.
    void rowMenuRequested(const QString &assetId, QPoint globalPosition);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct Section
    {
        QLabel *heading;
        AssetLibrarySectionTable *table;
    };

    void placeHeader();
    void fitColumns();
    void writeSortOrder(int section, Qt::SortOrder order);
    void stepOut(int from, int direction, int column);
    void showRow(const AssetLibrarySectionTable &table, QRect cell);
    void placeThumbnails();

    AssetLibraryViewModel &m_library;
    // The header's columns; it holds no rows.
    AssetLibraryTableModel *m_columns;
    QHeaderView *m_header;
    QWidget *m_list;
    QList<Section> m_sections;
    // Set while the view shows the library's own sort, so it is not written back.
    bool m_showing = false;
    // The viewport width the columns were last fitted to.
    std::optional<int> m_fittedWidth;
};

} // namespace quorell
