#pragma once

#include "ui/cards/AssetCardViews.h"

#include <QtCore/QHash>
#include <QtCore/QPersistentModelIndex>
#include <QtWidgets/QTableView>

#include <optional>

namespace quorell {

class AssetLibraryTableModel;
class AssetLibraryViewModel;
class Clock;

// One section's rows of the library's table, all of them laid out: the
// table around it scrolls, sizes its columns and draws its one header. Each
// row's title follows its asset's thumbnail, a widget made by makeThumbnail
// only for the rows in sight and laid over its cell.
class AssetLibrarySectionTable final : public QTableView
{
    Q_OBJECT

public:
    AssetLibrarySectionTable(AssetLibraryViewModel &library, const Clock &clock,
        AssetCardViews::MakeThumbnail makeThumbnail, QWidget *parent = nullptr);

    void setAssets(const QList<Asset> &assets);
    // The library's selection, shown without writing it back.
    void showSelection();
    // The keyboard steps into the row from outside, choosing it.
    void enterAt(int row, int column);
    // Thumbnails over the rows in sight; those of rows gone from sight go.
    void placeThumbnails();
    const AssetLibraryTableModel &tableModel() const { return *m_model; }

Q_SIGNALS:
    // A double click on a row, or Return on the selected one.
    void rowOpened(const QString &assetId);
    // A right click on a row; none on empty space.
    void rowMenuRequested(const QString &assetId, QPoint globalPosition);
    // An arrow past the first (-1) or the last (1) row, from the column.
    void steppedOut(int direction, int column);
    // The keyboard's row moved (its cell in this table's coordinates).
    void currentRowMoved(QRect cell);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    // Where the table lies in the scrolled list changes what rows are in sight.
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void writeSelection();
    // Qt tells a screen reader the current cell is focused whether the
    // table has the focus or not: while it has not, the cell is kept here.
    void keepCurrentAside();

    AssetLibraryViewModel &m_library;
    AssetCardViews::MakeThumbnail m_makeThumbnail;
    AssetLibraryTableModel *m_model;
    // The thumbnails placed, by what they were made for (their load key and type).
    QHash<QString, QWidget *> m_thumbnails;
    // Set while the view shows the library's own selection, so it is not written back.
    bool m_showing = false;
    QPersistentModelIndex m_keptCurrent;
};

} // namespace quorell
