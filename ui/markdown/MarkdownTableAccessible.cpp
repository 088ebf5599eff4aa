#include "ui/markdown/MarkdownTableAccessible.h"

#include "ui/design/AccessibleDrawnItem.h"
#include "ui/design/AccessibleLinks.h"
#include "ui/markdown/MarkdownSpokenText.h"
#include "ui/markdown/MarkdownTableCells.h"

#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QWidget>

#include <optional>

namespace quorell {

namespace {

// Set on a grid at installation and read by the factory, which passes over widgets without it.
const char *const kMarkdownTableProperty = "markdownTableAccessible";

// Holds how the grid's interface finds the table it shows, as the grid's child.
class MarkdownTableAccessibilityHolder final : public QObject
{
public:
    MarkdownTableAccessibilityHolder(QWidget *grid, MarkdownTableAccessibleSource table)
        : QObject(grid)
        , source(std::move(table))
    {
        setObjectName(QStringLiteral("MarkdownTableAccessibility"));
    }

    MarkdownTableAccessibleSource source;
};

MarkdownTableAccessibilityHolder *holderOf(const QObject *grid)
{
    // The search goes by name: the class declares no Q_OBJECT, so its type alone would not tell it
    // from other children. No other direct child of the grid may bear this name.
    return grid->findChild<MarkdownTableAccessibilityHolder *>(QStringLiteral("MarkdownTableAccessibility"),
        Qt::FindDirectChildrenOnly);
}

// A line of the table: 0 the header, 1 on its rows.
QString cellSource(const MarkdownTableLayout &table, int line, int column)
{
    // Row n of the body is line n + 1. A row or column out of range reads as empty, so a row
    // shorter than the header still has a text for each column.
    const QList<QString> &cells = line == 0 ? table.header : table.rows.value(line - 1);
    return cells.value(column);
}

// Where a cell is drawn, on the screen.
QRect cellOnScreen(const QWidget &grid, const MarkdownTableCells &cells, MarkdownTableCell cell)
{
    // The cell's rectangle is in the grid's coordinates, and only its corner needs mapping since
    // the size stays the same.
    const QRect place = cells.cellRect(cell);
    return QRect(grid.mapToGlobal(place.topLeft()), place.size());
}

// A link in a cell: a press follows it after the reader's call returned, as
// a click would (the link may open a sheet).
class MarkdownTableLinkAccessible final : public AccessiblePressableDrawnItem
{
public:
    MarkdownTableLinkAccessible(QWidget *grid, QAccessibleInterface &cell, MarkdownTableCell place, int index)
        : AccessiblePressableDrawnItem(grid)
        , m_grid(grid)
        , m_cell(cell)
        , m_place(place)
        , m_index(index)
    {
    }

    bool isValid() const override { return link().has_value(); }
    QAccessible::Role role() const override { return QAccessible::Link; }
    QAccessibleInterface *parent() const override { return &m_cell; }

    QString text(QAccessible::Text kind) const override
    {
        const std::optional<AccessibleLink> shown = link();
        if (!shown)
            return {};
        // The name is the words shown and the value is the target; other kinds of text are empty.
        if (kind == QAccessible::Name)
            return shown->words;
        return kind == QAccessible::Value ? shown->href : QString();
    }

    // Where its cell is: the link shows inside it.
    QRect rect() const override { return m_cell.rect(); }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.linked = true;
        state.invisible = !m_grid || !m_grid->isVisible();
        return state;
    }

protected:
    void press() override
    {
        // The target is copied before the call is queued, so a table that changes in between still
        // follows the link that was pressed.
        const QString href = link()->href;
        QMetaObject::invokeMethod(
            m_grid,
            [grid = m_grid, href] {
                // Runs later from the event loop. The grid is the call's context, so the call is
                // dropped if the grid is destroyed first, and the holder is looked up again
                // instead of being kept.
                if (const MarkdownTableAccessibilityHolder *holder = grid ? holderOf(grid.data()) : nullptr)
                    holder->source.follow(href);
            },
            Qt::QueuedConnection);
    }

private:
    std::optional<AccessibleLink> link() const
    {
        const MarkdownTableAccessibilityHolder *holder = m_grid ? holderOf(m_grid) : nullptr;
        // The cell is checked first, so that a document is asked only for a place the table still
        // has.
        if (!holder || !m_cell.isValid())
            return std::nullopt;
        const QList<AccessibleLink> links = documentLinks(holder->source.cells().document(m_place));
        return m_index < links.size() ? std::optional(links.at(m_index)) : std::nullopt;
    }

    // Becomes null when the grid is destroyed, so questions that come later can still be answered.
    QPointer<QWidget> m_grid;
    // The cell holds its links and goes with them.
    QAccessibleInterface &m_cell;
    MarkdownTableCell m_place;
    int m_index;
};

// One cell, known by line and column, header included. It stays the same object while the table's
// content changes, and is invalid once its place lies outside the table.
class MarkdownTableCellAccessible final : public AccessibleDrawnItem, public QAccessibleTableCellInterface
{
public:
    MarkdownTableCellAccessible(QWidget *grid, int line, int column)
        : AccessibleDrawnItem(grid)
        , m_grid(grid)
        , m_place{line, column}
    {
    }

    bool isValid() const override
    {
        const MarkdownTableCells *shown = cells();
        // Both limits are read from the current layout, so a table that shrinks makes its lost
        // cells invalid.
        return shown && m_place.column < shown->layout().columnCount && m_place.line < shown->lineCount();
    }
    QAccessible::Role role() const override
    {
        return m_place.line == 0 ? QAccessible::ColumnHeader : QAccessible::Cell;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name || !isValid())
            return {};
        // Speaks the cell's markdown without its syntax, in the same words as the message's spoken
        // text.
        return inlineSpokenText(cellSource(cells()->layout(), m_place.line, m_place.column));
    }

    QRect rect() const override { return isValid() ? cellOnScreen(*m_grid, *cells(), m_place) : QRect(); }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        state.invisible = !m_grid || !m_grid->isVisible();
        return state;
    }

    // The cell's links, in reading order.
    int childCount() const override { return isValid() ? int(documentLinks(cells()->document(m_place)).size()) : 0; }
    QAccessibleInterface *child(int index) const override
    {
        // childCount is 0 for an invalid cell, so this test covers that case too.
        if (index < 0 || index >= childCount())
            return nullptr;
        // Qt declares child as const, but the link needs a cell it can return as its parent, hence
        // the cast. m_links is mutable for the same reason.
        auto *self = const_cast<MarkdownTableCellAccessible *>(this);
        return m_links.at(index, [&] { return new MarkdownTableLinkAccessible(m_grid, *self, m_place, index); });
    }
    int indexOfChild(const QAccessibleInterface *child) const override { return m_links.indexOf(child); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: the class has two bases, and the caller reads the plain pointer as the
        // table cell interface, which lies at another address than the first base.
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface *>(this) : nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface *> columnHeaderCells() const override
    {
        // A header cell has no header of its own. Other cells ask the table for row -1 of their
        // column.
        QAccessibleInterface *grid = m_place.line == 0 ? nullptr : table();
        QAccessibleInterface *header = grid ? grid->tableInterface()->cellAt(-1, m_place.column) : nullptr;
        return header ? QList<QAccessibleInterface *>{header} : QList<QAccessibleInterface *>{};
    }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_place.column; }
    // The header is no row of the table's body.
    int rowIndex() const override { return m_place.line - 1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return QAccessible::queryAccessibleInterface(m_grid.data()); }

private:
    // Null when the grid or its holder is gone, which isValid turns into an invalid cell. The
    // other methods test isValid before they use the result.
    const MarkdownTableCells *cells() const
    {
        const MarkdownTableAccessibilityHolder *holder = m_grid ? holderOf(m_grid) : nullptr;
        return holder ? &holder->source.cells() : nullptr;
    }

    QPointer<QWidget> m_grid;
    MarkdownTableCell m_place;
    mutable AccessibleDrawnChildren m_links;
};

// The table as a whole. It keeps the cells it has made, and takes its counts from the layout at
// each call.
class MarkdownTableAccessible final : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit MarkdownTableAccessible(QWidget *grid)
        : QAccessibleWidget(grid, QAccessible::Table)
    {
    }

    // Its size, which a reader wants before walking its cells.
    QString text(QAccessible::Text kind) const override
    {
        // Only the name is special; other texts come from the widget's own interface.
        if (kind != QAccessible::Name)
            return QAccessibleWidget::text(kind);
        const int rows = rowCount();
        const int columns = columnCount();
        // One row and three columns read "Table, 1 row, 3 columns". The header is not counted as a
        // row.
        return QStringLiteral("Table, %1, %2")
            .arg(rows == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(rows),
                columns == 1 ? QStringLiteral("1 column") : QStringLiteral("%1 columns").arg(columns));
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        // Other interfaces the widget offers stay reachable through the base class.
        return QAccessibleWidget::interface_cast(type);
    }

    // The header's cells, then the rows' cells row by row.
    int childCount() const override { return columnCount() * (rowCount() + 1); }
    QAccessibleInterface *child(int index) const override
    {
        const int columns = columnCount();
        if (index < 0 || index >= childCount())
            return nullptr;
        return cell(index / columns, index % columns);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const int key = m_cells.indexOf(child);
        return key < 0 ? -1 : lineOf(key) * columnCount() + columnOf(key);
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const MarkdownTableCells &cells = table();
        // Screen coordinates are mapped to the grid first; a point outside the cells gives null.
        const std::optional<MarkdownTableCell> at = cells.cellAt(widget()->mapFromGlobal(QPoint(x, y)));
        return at ? cell(at->line, at->column) : nullptr;
    }

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    // Row -1 is the header.
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        if (row < -1 || row >= rowCount() || column < 0 || column >= columnCount())
            return nullptr;
        return cell(row + 1, column);
    }
    // The table offers no selection: here and below counts are 0, lists are empty and requests are
    // refused.
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface *> selectedCells() const override { return {}; }
    QString columnDescription(int column) const override
    {
        return inlineSpokenText(table().layout().header.value(column));
    }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return table().layout().columnCount; }
    int rowCount() const override { return int(table().layout().rows.size()); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Nothing to refresh here, because counts and texts are read from the source whenever they are
    // asked for.
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

private:
    // A cell is kept by its line and column, however many columns the
    // table has as it grows.
    static constexpr int lineStride = 1 << 16;
    static int lineOf(int key) { return key / lineStride; }
    static int columnOf(int key) { return key % lineStride; }

    QAccessibleInterface *cell(int line, int column) const
    {
        return m_cells.at(line * lineStride + column,
            [&] { return new MarkdownTableCellAccessible(widget(), line, column); });
    }

    // Needs the holder, which the factory has checked before it makes this interface.
    const MarkdownTableCells &table() const { return holderOf(object())->source.cells(); }

    mutable AccessibleDrawnChildren m_cells;
};

QAccessibleInterface *markdownTableAccessible(const QString &, QObject *object)
{
    // The widget test is what makes the cast below valid. For other objects the answer is null,
    // which lets Qt go on to its other factories.
    if (object && object->isWidgetType() && object->property(kMarkdownTableProperty).toBool() && holderOf(object))
        return new MarkdownTableAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

void installMarkdownTableAccessible(QWidget &grid, MarkdownTableAccessibleSource source)
{
    // Qt keeps the factory for the whole process.
    static const bool installed = (QAccessible::installFactory(markdownTableAccessible), true);
    Q_UNUSED(installed);
    // The grid owns the holder, so the pointer need not be kept. Both this and the property must
    // be set before the factory accepts the grid.
    new MarkdownTableAccessibilityHolder(&grid, std::move(source));
    grid.setProperty(kMarkdownTableProperty, true);
}

} // namespace quorell
