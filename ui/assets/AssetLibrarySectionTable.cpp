/*
 * Shows one section of the library as a table exactly as tall as its rows, so that the table
 * around it does the scrolling. Selection runs both ways: showSelection copies the library's
 * choice into the view and writeSelection sends the user's choice back, with m_showing keeping the
 * first from setting off the second. Thumbnails are widgets laid over the Asset cells for the rows
 * in view, and are placed again whenever the rows, position, size or visibility change. The
 * current cell is set aside while the table lacks focus, and arrow keys at either end are passed
 * on by signal.
 */
#include "ui/assets/AssetLibrarySectionTable.h"

#include "models/assets/AssetAvailability.h"
#include "ui/design/StonePalette.h"
#include "ui/design/StoneTable.h"
#include "viewmodels/assets/AssetLibraryTableModel.h"
#include "viewmodels/assets/AssetLibraryViewModel.h"
#include "viewmodels/assets/AssetThumbnailLook.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyledItemDelegate>

#include <utility>

namespace quorell {

namespace {

// Thumbnails are 28 by 21, a 4:3 shape. The delegate and placeThumbnails both take their position
// from assetTableTile, so the title and the widget stay aligned.
constexpr int assetTableThumbnailWidth = 28;
constexpr int assetTableThumbnailHeight = 21;
constexpr int assetTableThumbnailSpacing = 12;
constexpr int assetTableCellInset = 8;

// Where a row's thumbnail lies in its Asset cell.
QRect assetTableTile(const QRect &cell)
{
    // In a cell 40 high starting at 0, the centre is 19 and half the tile rounds down to 10, so
    // the tile covers 9 to 29.
    return QRect(cell.left() + assetTableCellInset, cell.center().y() - assetTableThumbnailHeight / 2,
        assetTableThumbnailWidth, assetTableThumbnailHeight);
}

// Text in the tertiary colour but for titles and a readable proposal's
// status; the Asset column's title follows the thumbnail laid over its cell.
class AssetTableDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QWidget &widget = *option.widget;
        QStyleOptionViewItem shown = option;
        const bool primary = index.column() == AssetLibraryTableModel::assetColumn
            || index.data(AssetLibraryTableModel::isEmphasisedRole).toBool();
        const QColor ink = stoneColor(primary ? StoneColor::text : StoneColor::textTertiary, widget);
        shown.palette.setColor(QPalette::Text, ink);
        // Both text roles get the same ink, so selecting a row changes its background but not its
        // text colour.
        shown.palette.setColor(QPalette::HighlightedText, ink);
        shown.palette.setColor(QPalette::Highlight, stoneColor(StoneColor::selection, widget));
        if (index.column() != AssetLibraryTableModel::assetColumn) {
            QStyledItemDelegate::paint(painter, shown, index);
            return;
        }
        // The row's background across the whole cell, then the title beside the tile.
        QStyleOptionViewItem background = shown;
        initStyleOption(&background, index);
        // Cleared after initStyleOption, which fills in the text from the index; otherwise the
        // title would also be drawn under the thumbnail.
        background.text.clear();
        widget.style()->drawControl(QStyle::CE_ItemViewItem, &background, painter, &widget);
        QStyleOptionViewItem text = shown;
        // For a cell starting at 0 the tile ends at 35, so the title's area starts at 48: 8 of
        // inset, 28 of tile and 12 of spacing.
        text.rect.setLeft(assetTableTile(option.rect).right() + 1 + assetTableThumbnailSpacing);
        QStyledItemDelegate::paint(painter, text, index);
    }
};

} // namespace

AssetLibrarySectionTable::AssetLibrarySectionTable(AssetLibraryViewModel &library, const Clock &clock,
    AssetCardViews::MakeThumbnail makeThumbnail, QWidget *parent)
    : QTableView(parent)
    , m_library(library)
    , m_makeThumbnail(std::move(makeThumbnail))
    , m_model(new AssetLibraryTableModel(library, clock, this))
{
    setObjectName(QStringLiteral("asset-section-table"));
    // Must come before the selection connection below, since setModel gives the view a new
    // selection model.
    setModel(m_model);
    setItemDelegate(new AssetTableDelegate(this));
    shapeAsStoneTable(*this);
    // The table around it draws the one header and scrolls.
    horizontalHeader()->hide();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &AssetLibrarySectionTable::writeSelection);
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (const Asset *asset = m_model->assetAt(index.row()); asset && index.isValid())
            Q_EMIT rowOpened(asset->id);
    });
    connect(this, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        // A point below the last row gives an invalid index, and then no menu is asked for. The
        // position is in the viewport's coordinates, hence the viewport's own mapping to the
        // screen.
        const QModelIndex index = indexAt(at);
        if (const Asset *asset = m_model->assetAt(index.row()); asset && index.isValid())
            Q_EMIT rowMenuRequested(asset->id, viewport()->mapToGlobal(at));
    });
}

// The order counts: the height needs the new row count, the selection needs the new rows, and the
// thumbnails need both rows and height settled.
void AssetLibrarySectionTable::setAssets(const QList<Asset> &assets)
{
    m_model->setAssets(assets);
    // Three rows of 40 make 120, and an empty section shrinks to nothing.
    setFixedHeight(verticalHeader()->defaultSectionSize() * m_model->rowCount());
    showSelection();
    placeThumbnails();
}

void AssetLibrarySectionTable::showSelection()
{
    const std::optional<QString> &selected = m_library.selectedAssetId();
    const std::optional<int> row = selected ? m_model->rowOf(*selected) : std::nullopt;
    // While this is set writeSelection returns at once, so showing the library's choice never
    // writes it back.
    m_showing = true;
    if (row)
        selectRow(*row);
    else
        clearSelection();
    // selectRow also makes the row current, so an unfocused table has to put that cell aside
    // again.
    if (!hasFocus())
        keepCurrentAside();
    m_showing = false;
}

void AssetLibrarySectionTable::enterAt(int row, int column)
{
    const QModelIndex entered = m_model->index(row, column);
    if (!entered.isValid())
        return;
    // Focus comes first, as gaining it may bring back the cell kept from last time; the entered
    // cell then replaces it. Its selection is not guarded by m_showing, so it reaches the library.
    setFocus(Qt::OtherFocusReason);
    m_keptCurrent = QPersistentModelIndex();
    selectionModel()->setCurrentIndex(entered, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Makes or reuses a thumbnail for each row in view and drops the rest, so a long section holds few
// widgets.
void AssetLibrarySectionTable::placeThumbnails()
{
    QHash<QString, QWidget *> placed;
    // The visible region is clipped by the widgets around the table, so it covers only the part
    // scrolled into view, and is empty while the table is hidden.
    const QRect seen = viewport()->visibleRegion().boundingRect();
    // With rows of 40 and pixels 100 to 259 in view, rows 2 to 6 are handled. Where the view
    // reaches below the last row, rowAt gives -1 and the last row is used instead.
    const int first = seen.isEmpty() ? -1 : rowAt(seen.top());
    if (first >= 0) {
        const int bottom = rowAt(seen.bottom());
        const int last = bottom >= 0 ? bottom : m_model->rowCount() - 1;
        for (int row = first; row <= last; ++row) {
            const Asset &asset = *m_model->assetAt(row);
            const bool locked = !m_library.availability(asset).isReadable();
            // The key takes in the asset's load key, its locked state and its type, so a change in
            // any part that alters the key brings a fresh thumbnail instead of a stale one.
            const QString key = AssetThumbnailLook::loadKey(asset, locked) + u'|' + asset.type.rawValue;
            // Taken out of the old set, so that whatever remains there after the loop is no longer
            // wanted.
            QWidget *thumbnail = m_thumbnails.take(key);
            if (!thumbnail) {
                thumbnail = m_makeThumbnail(asset.type, locked, assetTableThumbnailWidth, assetTableThumbnailHeight,
                    asset, viewport());
                // Clicks, double clicks and menus go to the row beneath.
                thumbnail->setAttribute(Qt::WA_TransparentForMouseEvents);
            }
            thumbnail->setGeometry(
                assetTableTile(visualRect(m_model->index(row, AssetLibraryTableModel::assetColumn))));
            // A child added to a widget already on screen stays hidden until it is shown.
            thumbnail->show();
            placed.insert(key, thumbnail);
        }
    }
    for (QWidget *gone : std::as_const(m_thumbnails)) {
        gone->hide();
        gone->deleteLater();
    }
    m_thumbnails = std::move(placed);
}

void AssetLibrarySectionTable::writeSelection()
{
    if (m_showing)
        return;
    const QModelIndexList rows = selectionModel()->selectedRows();
    // A search that hides the selected row leaves the selection alone: only a
    // click on another row changes it.
    if (rows.isEmpty())
        return;
    m_library.setSelectedAssetId(rows.first().data(AssetLibraryTableModel::assetIdRole).toString());
}

// Leaves the table without a current cell but with its selection untouched. If there is no current
// cell already, the one kept earlier is not overwritten, so calling this twice loses nothing.
void AssetLibrarySectionTable::keepCurrentAside()
{
    if (currentIndex().isValid())
        m_keptCurrent = currentIndex();
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void AssetLibrarySectionTable::focusInEvent(QFocusEvent *event)
{
    // Before Qt's own, which would start the keyboard on the first row.
    if (m_keptCurrent.isValid() && !currentIndex().isValid())
        selectionModel()->setCurrentIndex(m_keptCurrent, QItemSelectionModel::NoUpdate);
    // Dropped whether or not it was used, so an old cell cannot come back at a later focus.
    m_keptCurrent = QPersistentModelIndex();
    QTableView::focusInEvent(event);
}

void AssetLibrarySectionTable::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    keepCurrentAside();
}

void AssetLibrarySectionTable::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // Reported in the table's own coordinates, not the viewport's. Losing the current cell, as on
    // focus out, reports nothing.
    if (current.isValid())
        Q_EMIT currentRowMoved(
            QRect(viewport()->mapTo(this, visualRect(current).topLeft()), visualRect(current).size()));
}

void AssetLibrarySectionTable::moveEvent(QMoveEvent *event)
{
    QTableView::moveEvent(event);
    // Scrolling the surroundings can move this table without resizing it, which brings other rows
    // into view.
    placeThumbnails();
}

void AssetLibrarySectionTable::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    placeThumbnails();
}

void AssetLibrarySectionTable::showEvent(QShowEvent *event)
{
    QTableView::showEvent(event);
    // Placing done while hidden found nothing in view, so the thumbnails are made now.
    placeThumbnails();
}

void AssetLibrarySectionTable::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    // Opens the selected row, not the current cell's. The key is accepted even with nothing
    // selected, so it goes no further.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const QModelIndexList rows = selectionModel()->selectedRows();
        if (!rows.isEmpty())
            Q_EMIT rowOpened(rows.first().data(AssetLibraryTableModel::assetIdRole).toString());
        event->accept();
        return;
    }
    // The arrows run on into the next section as through one list.
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    // Keypad arrows carry their own modifier and count as plain; arrows with Shift or Control keep
    // Qt's usual handling.
    if (plain && current.isValid()) {
        const int last = m_model->rowCount() - 1;
        if ((event->key() == Qt::Key_Down && current.row() == last)
            || (event->key() == Qt::Key_Up && current.row() == 0)) {
            // In a table of three rows, Down on row 2 sends 1 and Up on row 0 sends -1. The column
            // goes along so that the next section can be entered in the same one through enterAt.
            Q_EMIT steppedOut(event->key() == Qt::Key_Down ? 1 : -1, current.column());
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

} // namespace quorell
