#include "ui/assets/AssetLibraryTable.h"

#include "models/assets/AssetAvailability.h"
#include "ui/design/StonePalette.h"
#include "ui/design/StoneTable.h"
#include "ui/design/Typography.h"
#include "viewmodels/assets/AssetLibraryTableModel.h"
#include "viewmodels/assets/AssetLibraryViewModel.h"
#include "viewmodels/assets/AssetThumbnailLook.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionHeader>
#include <QtWidgets/QStyledItemDelegate>

#include <algorithm>
#include <utility>

namespace quorell {

namespace {

constexpr int assetTableThumbnailWidth = 28;
constexpr int assetTableThumbnailHeight = 21;
constexpr int assetTableThumbnailSpacing = 12;
constexpr int assetTableCellInset = 8;

// Where a row's thumbnail lies in its Asset cell.
QRect assetTableTile(const QRect &cell)
{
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
        if (index.data(AssetLibraryTableModel::isHeadingRole).toBool()) {
            paintHeading(painter, option, index, widget);
            return;
        }
        QStyleOptionViewItem shown = option;
        const bool primary = index.column() == AssetLibraryTableModel::assetColumn
            || index.data(AssetLibraryTableModel::isEmphasisedRole).toBool();
        const QColor ink = stoneColor(primary ? StoneColor::text : StoneColor::textTertiary, widget);
        shown.palette.setColor(QPalette::Text, ink);
        shown.palette.setColor(QPalette::HighlightedText, ink);
        shown.palette.setColor(QPalette::Highlight, stoneColor(StoneColor::selection, widget));
        if (index.column() != AssetLibraryTableModel::assetColumn) {
            QStyledItemDelegate::paint(painter, shown, index);
            return;
        }
        // The row's background across the whole cell, then the title beside the tile.
        QStyleOptionViewItem background = shown;
        initStyleOption(&background, index);
        background.text.clear();
        widget.style()->drawControl(QStyle::CE_ItemViewItem, &background, painter, &widget);
        QStyleOptionViewItem text = shown;
        text.rect.setLeft(assetTableTile(option.rect).right() + 1 + assetTableThumbnailSpacing);
        QStyledItemDelegate::paint(painter, text, index);
    }

private:
    // A section's title as the grid draws it, on the table's own ground.
    static void paintHeading(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
        const QWidget &widget)
    {
        painter->save();
        painter->setFont(appFont(&widget, TextStyle::footnote, FontWeight::semibold));
        painter->setPen(stoneColor(StoneColor::textTertiary, widget));
        const QRect text = option.rect.adjusted(assetTableCellInset, 0, -assetTableCellInset, -4);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
            painter->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, text.width()));
        painter->restore();
    }
};

// The sort arrow points up for an ascending column (A to Z, oldest first)
// and down for a descending one (newest first), as people read a sorted
// list; Qt's header on Linux draws them the other way round.
class AssetTableHeader final : public QHeaderView
{
public:
    explicit AssetTableHeader(QWidget *parent)
        : QHeaderView(Qt::Horizontal, parent)
    {
    }

protected:
    void initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const override
    {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        if (option->sortIndicator != QStyleOptionHeader::None)
            option->sortIndicator =
                sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortUp : QStyleOptionHeader::SortDown;
    }
};

} // namespace

AssetLibraryTable::AssetLibraryTable(AssetLibraryViewModel &library, const Clock &clock,
    AssetCardViews::MakeThumbnail makeThumbnail, QWidget *parent)
    : QTableView(parent)
    , m_library(library)
    , m_makeThumbnail(std::move(makeThumbnail))
    , m_model(new AssetLibraryTableModel(library, clock, this))
{
    setObjectName(QStringLiteral("asset-table"));
    setAccessibleName(QStringLiteral("Assets"));
    setHorizontalHeader(new AssetTableHeader(this));
    setModel(m_model);
    setItemDelegate(new AssetTableDelegate(this));
    shapeAsStoneTable(*this);

    QHeaderView *header = horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setMinimumSectionSize(60);
    fitColumns();
    header->setSectionResizeMode(AssetLibraryTableModel::assetColumn, QHeaderView::Stretch);
    // Each column keeps its own minimum when a person drags its edge.
    connect(header, &QHeaderView::sectionResized, this, [header](int column, int, int width) {
        const auto &specs = AssetLibraryTableModel::columns();
        if (column >= 0 && column < int(specs.size()) && width < specs[column].minimumWidth
            && header->sectionResizeMode(column) == QHeaderView::Interactive)
            header->resizeSection(column, specs[column].minimumWidth);
    });
    showSortOrder();

    connect(header, &QHeaderView::sortIndicatorChanged, this, &AssetLibraryTable::writeSortOrder);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &AssetLibraryTable::writeSelection);
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (const Asset *asset = m_model->assetAt(index.row()); asset && index.isValid())
            Q_EMIT rowOpened(asset->id);
    });
    connect(this, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        const QModelIndex index = indexAt(at);
        if (const Asset *asset = m_model->assetAt(index.row()); asset && index.isValid())
            Q_EMIT rowMenuRequested(asset->id, viewport()->mapToGlobal(at));
    });
}

void AssetLibraryTable::setSections(const QList<AssetLibrarySection> &sections)
{
    m_model->setSections(sections);
    clearSpans();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (!m_model->assetAt(row))
            setSpan(row, 0, 1, m_model->columnCount());
    }
    showSelection();
    placeThumbnails();
}

void AssetLibraryTable::placeThumbnails()
{
    QHash<QString, QWidget *> placed;
    const int first = rowAt(0);
    if (first >= 0) {
        const int bottom = rowAt(viewport()->height() - 1);
        const int last = bottom >= 0 ? bottom : m_model->rowCount() - 1;
        for (int row = first; row <= last; ++row) {
            const Asset *shown = m_model->assetAt(row);
            if (!shown)
                continue;
            const Asset &asset = *shown;
            const bool locked = !m_library.availability(asset).isReadable();
            const QString key = AssetThumbnailLook::loadKey(asset, locked) + u'|' + asset.type.rawValue;
            QWidget *thumbnail = m_thumbnails.take(key);
            if (!thumbnail) {
                thumbnail = m_makeThumbnail(asset.type, locked, assetTableThumbnailWidth, assetTableThumbnailHeight,
                    asset, viewport());
                // Clicks, double clicks and menus go to the row beneath.
                thumbnail->setAttribute(Qt::WA_TransparentForMouseEvents);
            }
            thumbnail->setGeometry(
                assetTableTile(visualRect(m_model->index(row, AssetLibraryTableModel::assetColumn))));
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

void AssetLibraryTable::showSortOrder()
{
    const int column = AssetLibraryTableModel::columnOf(m_library.sortField());
    const Qt::SortOrder order =
        m_library.sortDirection() == SortDirection::ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    m_showing = true;
    horizontalHeader()->setSortIndicator(column, order);
    m_showing = false;
}

void AssetLibraryTable::showSelection()
{
    const std::optional<QString> &selected = m_library.selectedAssetId();
    const std::optional<int> row = selected ? m_model->rowOf(*selected) : std::nullopt;
    m_showing = true;
    if (row)
        selectRow(*row);
    else
        clearSelection();
    m_showing = false;
}

void AssetLibraryTable::writeSortOrder(int section, Qt::SortOrder order)
{
    if (m_showing || section < 0 || section >= int(AssetLibraryTableModel::columns().size()))
        return;
    const AssetSortDescriptor chosen = comparator(AssetLibraryTableModel::columns()[section].field,
        order == Qt::AscendingOrder ? SortDirection::ascending : SortDirection::descending);
    m_library.setSortOrder(AssetLibraryTableModel::sortOrderAfterHeaderClick(m_library.sortOrder(), chosen));
}

void AssetLibraryTable::writeSelection()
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

void AssetLibraryTable::fitColumns()
{
    // The other columns give way toward their minimums, in proportion, before
    // the Asset column narrows below its own; a person's drags stand until
    // the width changes.
    const int width = viewport()->width();
    if (m_fittedWidth == width)
        return;
    m_fittedWidth = width;
    const auto &specs = AssetLibraryTableModel::columns();
    int minimums = 0;
    int ideals = 0;
    for (int column = 0; column < int(specs.size()); ++column) {
        if (column == AssetLibraryTableModel::assetColumn)
            continue;
        minimums += specs[column].minimumWidth;
        ideals += specs[column].idealWidth;
    }
    const int room = width - specs[AssetLibraryTableModel::assetColumn].minimumWidth;
    const double share = std::clamp(double(room - minimums) / double(ideals - minimums), 0.0, 1.0);
    for (int column = 0; column < int(specs.size()); ++column) {
        if (column == AssetLibraryTableModel::assetColumn)
            continue;
        const AssetLibraryTableModel::ColumnSpec &spec = specs[column];
        horizontalHeader()->resizeSection(column,
            spec.minimumWidth + int((spec.idealWidth - spec.minimumWidth) * share));
    }
}

void AssetLibraryTable::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    fitColumns();
}

void AssetLibraryTable::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    placeThumbnails();
}

void AssetLibraryTable::updateGeometries()
{
    QTableView::updateGeometries();
    placeThumbnails();
}

QModelIndex AssetLibraryTable::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex moved = QTableView::moveCursor(action, modifiers);
    if (!moved.isValid() || m_model->assetAt(moved.row()))
        return moved;
    // The first step into the table lands on its first row even when that is
    // a heading, which cannot be chosen: the first asset below it is.
    for (int row = moved.row() + 1; row < m_model->rowCount(); ++row) {
        if (m_model->assetAt(row))
            return m_model->index(row, moved.column());
    }
    return currentIndex();
}

void AssetLibraryTable::focusInEvent(QFocusEvent *event)
{
    // Before Qt's own, which would start the keyboard on the first row.
    if (m_keptCurrent.isValid() && !currentIndex().isValid())
        selectionModel()->setCurrentIndex(m_keptCurrent, QItemSelectionModel::NoUpdate);
    m_keptCurrent = QPersistentModelIndex();
    QTableView::focusInEvent(event);
}

void AssetLibraryTable::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    m_keptCurrent = currentIndex();
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void AssetLibraryTable::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const QModelIndexList rows = selectionModel()->selectedRows();
        if (!rows.isEmpty())
            Q_EMIT rowOpened(rows.first().data(AssetLibraryTableModel::assetIdRole).toString());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace quorell
