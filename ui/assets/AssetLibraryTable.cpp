/*
 * Builds the library's list as a column of headings and section tables inside a scroll area, with
 * one header laid over the top of the viewport. Rows come in through setSections, which fills two
 * fixed slots and hides the ones it has no section for. Column widths are settled on the header
 * and copied from there to both tables. The sort order runs both ways between header and library,
 * and m_showing marks the direction that must not be written back. The tables' signals carry an
 * arrow key across sections through stepOut and keep the keyboard's row in sight through showRow.
 */
#include "ui/assets/AssetLibraryTable.h"

#include "ui/assets/AssetLibrarySectionTable.h"
#include "ui/design/AccessibleHeading.h"
#include "ui/design/AccessibleName.h"
#include "ui/design/StoneRoles.h"
#include "ui/design/Typography.h"
#include "ui/timeline/TimelineRowLabel.h"
#include "viewmodels/assets/AssetLibraryTableModel.h"
#include "viewmodels/assets/AssetLibraryViewModel.h"

#include <QtCore/QEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyleOptionHeader>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace quorell {

namespace {

// Where a section's title sits in its row: the rows' inset on either side,
// its foot a little above the row's.
constexpr int assetTableHeadingInset = 8;
constexpr int assetTableHeadingFoot = 4;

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
        // The base class decides whether this column carries an arrow at all; only the direction
        // of an arrow already there is replaced, so the unsorted columns stay without one.
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        if (option->sortIndicator != QStyleOptionHeader::None)
            option->sortIndicator =
                sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortUp : QStyleOptionHeader::SortDown;
    }
};

} // namespace

AssetLibraryTable::AssetLibraryTable(AssetLibraryViewModel &library, const Clock &clock,
    AssetCardViews::MakeThumbnail makeThumbnail, QWidget *parent)
    : QScrollArea(parent)
    , m_library(library)
    , m_columns(new AssetLibraryTableModel(library, clock, this))
    , m_header(new AssetTableHeader(this))
    , m_list(new QWidget)
{
    setObjectName(QStringLiteral("asset-table"));
    setAccessibleName(QStringLiteral("Assets"));
    // Its sections' tables are the stop.
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setStoneRole(*this, QPalette::Base, StoneColor::background);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    m_list->setBackgroundRole(QPalette::Base);

    m_header->setModel(m_columns);
    m_header->setHighlightSections(false);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setSectionsClickable(true);
    m_header->setSortIndicatorShown(true);
    m_header->setMinimumSectionSize(60);
    // Runs before sectionResized is connected, so these first widths reach no table by signal; the
    // loop at the end of the constructor copies them. The Asset column is then set to stretch and
    // takes whatever width the others leave.
    fitColumns();
    m_header->setSectionResizeMode(AssetLibraryTableModel::assetColumn, QHeaderView::Stretch);
    m_header->setAccessibleName(QStringLiteral("Columns"));
    // Over the top of the list as it scrolls, where a screen reader finds
    // it before the sections.
    m_header->setParent(viewport());

    auto *layout = new QVBoxLayout(m_list);
    // The header covers the top of the viewport, so the list starts lower by the header's height;
    // without this margin the first heading or row would lie under it when scrolled to the top.
    layout->setContentsMargins(0, m_header->sizeHint().height(), 0, 0);
    layout->setSpacing(0);
    // Both slots are made once and reused. They start hidden, and a slot's index here is its place
    // in m_sections, which stepOut counts from when the arrows leave its table.
    for (int index = 0; index < 2; ++index) {
        QLabel *heading = timelineRowLabel(appFont(this, TextStyle::footnote, FontWeight::semibold),
            StoneColor::textTertiary, m_list);
        heading->setWordWrap(false);
        heading->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        heading->setContentsMargins(assetTableHeadingInset, 0, assetTableHeadingInset, assetTableHeadingFoot);
        // Ignoring the width hint keeps a long title from widening the list and bringing up
        // sideways scrolling.
        heading->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        markAsAccessibleHeading(*heading);
        heading->hide();
        auto *table = new AssetLibrarySectionTable(library, clock, makeThumbnail, m_list);
        heading->setFixedHeight(table->verticalHeader()->defaultSectionSize());
        table->hide();
        layout->addWidget(heading);
        layout->addWidget(table);
        connect(table, &AssetLibrarySectionTable::rowOpened, this, &AssetLibraryTable::rowOpened);
        connect(table, &AssetLibrarySectionTable::rowMenuRequested, this, &AssetLibraryTable::rowMenuRequested);
        connect(table, &AssetLibrarySectionTable::steppedOut, this,
            [this, index](int direction, int column) { stepOut(index, direction, column); });
        connect(table, &AssetLibrarySectionTable::currentRowMoved, this,
            [this, table](QRect cell) { showRow(*table, cell); });
        m_sections.append({heading, table});
    }
    layout->addStretch(1);
    setWidget(m_list);
    // setWidget has just put the list into the viewport beside the header, and a later sibling is
    // stacked on top; raising the header puts it back over the rows.
    m_header->raise();
    setFocusProxy(m_sections.first().table);

    // Each column keeps its own minimum when a person drags its edge, and
    // every section's rows follow the header's columns.
    connect(m_header, &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        const auto &specs = AssetLibraryTableModel::columns();
        if (column >= 0 && column < int(specs.size()) && width < specs[column].minimumWidth
            && m_header->sectionResizeMode(column) == QHeaderView::Interactive) {
            // Resizing again from inside the signal emits it a second time with the allowed width,
            // and that inner pass updates the tables, so this one returns. With a minimum of 80, a
            // drag to 50 ends with header and tables both at 80. The stretched column is left out
            // because the header sets its width.
            m_header->resizeSection(column, specs[column].minimumWidth);
            return;
        }
        for (const Section &section : std::as_const(m_sections))
            section.table->setColumnWidth(column, width);
        // The list may not be narrower than the columns together; once they outgrow the viewport,
        // this minimum is what gives the horizontal scroll bar its range.
        m_list->setMinimumWidth(m_header->length());
    });
    for (int column = 0; column < m_header->count(); ++column) {
        for (const Section &section : std::as_const(m_sections))
            section.table->setColumnWidth(column, m_header->sectionSize(column));
    }
    // The header doesn't move with the list, so its offset has to follow the scroll bar to keep
    // titles over their columns.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_header, &QHeaderView::setOffset);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &AssetLibraryTable::placeThumbnails);
    // The indicator is set before the signal is connected, so showing the library's order at the
    // start isn't taken for a click.
    showSortOrder();
    connect(m_header, &QHeaderView::sortIndicatorChanged, this, &AssetLibraryTable::writeSortOrder);
}

QList<AssetLibrarySectionTable *> AssetLibraryTable::sectionTables() const
{
    QList<AssetLibrarySectionTable *> shown;
    for (const Section &section : m_sections) {
        // isHidden tells only of a table hidden by itself, so the answer is right even while the
        // whole page is off screen, when isVisible would be false for both.
        if (!section.table->isHidden())
            shown.append(section.table);
    }
    return shown;
}

void AssetLibraryTable::setSections(const QList<AssetLibrarySection> &sections)
{
    for (int index = 0; index < m_sections.size(); ++index) {
        const Section &slot = m_sections.at(index);
        // Null for a slot past the end of the list: its table is emptied and hidden along with its
        // heading. An untitled section keeps its table but shows no heading, and its table is
        // named "Assets" instead.
        const AssetLibrarySection *section = index < sections.size() ? &sections.at(index) : nullptr;
        if (section && section->title)
            slot.heading->setText(*section->title);
        slot.heading->setVisible(section && section->title);
        slot.table->setAssets(section ? section->assets : QList<Asset>());
        setAccessibleNameWhenChanged(*slot.table,
            section && section->title ? *section->title : QStringLiteral("Assets"));
        slot.table->setVisible(section != nullptr);
    }
}

void AssetLibraryTable::showSortOrder()
{
    const int column = AssetLibraryTableModel::columnOf(m_library.sortField());
    const Qt::SortOrder order =
        m_library.sortDirection() == SortDirection::ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    // setSortIndicator emits sortIndicatorChanged before it returns, so the flag need only be set
    // around this one call.
    m_showing = true;
    m_header->setSortIndicator(column, order);
    m_showing = false;
}

void AssetLibraryTable::showSelection()
{
    for (const Section &section : std::as_const(m_sections))
        section.table->showSelection();
}

void AssetLibraryTable::writeSortOrder(int section, Qt::SortOrder order)
{
    // A section of -1 means the header shows no sorted column; it is turned away here before it
    // can index the column list.
    if (m_showing || section < 0 || section >= int(AssetLibraryTableModel::columns().size()))
        return;
    const AssetSortDescriptor chosen = comparator(AssetLibraryTableModel::columns()[section].field,
        order == Qt::AscendingOrder ? SortDirection::ascending : SortDirection::descending);
    m_library.setSortOrder(AssetLibraryTableModel::sortOrderAfterHeaderClick(m_library.sortOrder(), chosen));
}

void AssetLibraryTable::stepOut(int from, int direction, int column)
{
    // Skips hidden and empty tables on the way. Going down enters the next table at its first row,
    // going up enters the previous one at its last, in the same column. With nothing further that
    // way the loop ends and the keyboard stays where it is.
    for (int index = from + direction; index >= 0 && index < m_sections.size(); index += direction) {
        AssetLibrarySectionTable &table = *m_sections.at(index).table;
        const int rows = table.tableModel().rowCount();
        if (table.isHidden() || rows == 0)
            continue;
        table.enterAt(direction > 0 ? 0 : rows - 1, column);
        return;
    }
}

bool AssetLibraryTable::focusNextPrevChild(bool next)
{
    // Qt's scroll area centres a focused child wider than the view, which
    // carries the titles out of sight: a section taking the keyboard comes
    // into view upright only, where the person had scrolled across.
    const int across = horizontalScrollBar()->value();
    if (!QScrollArea::focusNextPrevChild(next))
        return false;
    if (const QWidget *focused = focusWidget(); focused && focused->width() > viewport()->width())
        horizontalScrollBar()->setValue(across);
    return true;
}

void AssetLibraryTable::showRow(const AssetLibrarySectionTable &table, QRect cell)
{
    // The list is laid out before the keyboard moves in it.
    m_list->layout()->activate();
    // All positions are in the list's coordinates, where the scroll bar's value is the viewport's
    // top edge and the header hides the first part below it. With a value of 100 and a header of
    // 30, a row at 110 is covered, so the bar goes to 80. QRect's bottom is the last pixel inside,
    // hence the 1 added: a bottom of 519 in a view 400 high gives 120.
    const QRect row(table.mapTo(m_list, cell.topLeft()), cell.size());
    QScrollBar &bar = *verticalScrollBar();
    const int seen = viewport()->height();
    const int covered = m_header->height();
    if (row.top() < bar.value() + covered)
        bar.setValue(row.top() - covered);
    else if (row.bottom() >= bar.value() + seen)
        bar.setValue(row.bottom() - seen + 1);
}

void AssetLibraryTable::placeThumbnails()
{
    for (const Section &section : std::as_const(m_sections))
        section.table->placeThumbnails();
}

void AssetLibraryTable::placeHeader()
{
    m_header->setGeometry(0, 0, viewport()->width(), m_header->sizeHint().height());
}

void AssetLibraryTable::fitColumns()
{
    // The other columns give way toward their minimums, in proportion, before
    // the Asset column narrows below its own; a person's drags stand until
    // the width changes.
    const int width = viewport()->width();
    if (m_fittedWidth == width)
        return;
    // Both resize handlers end up here, so the width is remembered to make the second call do
    // nothing and to leave dragged columns alone when only the height changes.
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
    // The share says how far each column stands between its minimum (0) and its ideal (1). With
    // minimums of 200, ideals of 300 and a room of 250 it is 0.5, and a column of 60 to 100 gets
    // 80. Clamping stops columns at their ideal in a wide view, the rest going to the Asset
    // column, and at their minimum in a narrow one.
    const double share = std::clamp(double(room - minimums) / double(ideals - minimums), 0.0, 1.0);
    for (int column = 0; column < int(specs.size()); ++column) {
        if (column == AssetLibraryTableModel::assetColumn)
            continue;
        const AssetLibraryTableModel::ColumnSpec &spec = specs[column];
        m_header->resizeSection(column, spec.minimumWidth + int((spec.idealWidth - spec.minimumWidth) * share));
    }
}

void AssetLibraryTable::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    placeHeader();
    fitColumns();
}

bool AssetLibraryTable::viewportEvent(QEvent *event)
{
    // A scroll bar shown or gone resizes the viewport alone.
    if (event->type() == QEvent::Resize) {
        placeHeader();
        fitColumns();
        // A change of height alone also brings rows into sight or takes them out, so thumbnails
        // are placed even when the columns needn't be fitted.
        placeThumbnails();
    }
    return QScrollArea::viewportEvent(event);
}

} // namespace quorell
