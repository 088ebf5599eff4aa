#pragma once

#include "ui/cards/AssetCardViews.h"
#include "viewmodels/assets/AssetLibraryListing.h"

#include <QtCore/QHash>
#include <QtCore/QPersistentModelIndex>
#include <QtWidgets/QTableView>

#include <optional>

namespace quorell {

class AssetLibraryTableModel;
class AssetLibraryViewModel;
class Clock;

// The library's table over its own model. A click on a row writes the
// library's selection; a click on a header writes its sort order, which
// sorts both groups again (the rows come in sorted, the view never sorts).
// Each titled group is led by its heading across the row, as the grid's
// sections are. Each row's title follows its asset's thumbnail, a widget
// made by makeThumbnail only for the rows in view and laid over its cell.
class AssetLibraryTable final : public QTableView
{
    Q_OBJECT

public:
    AssetLibraryTable(AssetLibraryViewModel &library, const Clock &clock, AssetCardViews::MakeThumbnail makeThumbnail,
        QWidget *parent = nullptr);

    void setSections(const QList<AssetLibrarySection> &sections);
    // The library's sort and selection, shown without writing them back.
    void showSortOrder();
    void showSelection();
    const AssetLibraryTableModel &tableModel() const { return *m_model; }

Q_SIGNALS:
    // A double click on a row, or Return on the selected one.
    void rowOpened(const QString &assetId);
    // A right click on a row; none on empty space.
    void rowMenuRequested(const QString &assetId, QPoint globalPosition);

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

private:
    void fitColumns();
    // Thumbnails over the rows in view; those of rows gone from view go.
    void placeThumbnails();
    void writeSortOrder(int section, Qt::SortOrder order);
    void writeSelection();

    AssetLibraryViewModel &m_library;
    AssetCardViews::MakeThumbnail m_makeThumbnail;
    AssetLibraryTableModel *m_model;
    // The thumbnails placed, by what they were made for (their load key and type).
    QHash<QString, QWidget *> m_thumbnails;
    // Set while the view shows the library's own values, so they are not written back.
    bool m_showing = false;
    // The viewport width the columns were last fitted to.
    std::optional<int> m_fittedWidth;
    // The keyboard's cell while the focus is elsewhere: Qt tells a screen
    // reader the current cell is focused whether the table has the focus
    // or not, so the table holds none meanwhile.
    QPersistentModelIndex m_keptCurrent;
};

} // namespace quorell
