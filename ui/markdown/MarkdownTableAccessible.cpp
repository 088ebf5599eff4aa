#include "ui/markdown/MarkdownTableAccessible.h"

#include "ui/design/AccessibleDrawnItem.h"
#include "ui/markdown/MarkdownSpokenText.h"
#include "ui/markdown/MarkdownTableLayout.h"

#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QWidget>

namespace quorell {

namespace {

const char *const kMarkdownTableProperty = "markdownTableAccessible";

// Holds how the grid's interface finds the table it shows, as the grid's child.
class MarkdownTableAccessibilityHolder final : public QObject
{
public:
    MarkdownTableAccessibilityHolder(QWidget *grid, std::function<const MarkdownTableLayout &()> layout)
        : QObject(grid), table(std::move(layout))
    {
        setObjectName(QStringLiteral("MarkdownTableAccessibility"));
    }

    std::function<const MarkdownTableLayout &()> table;
};

MarkdownTableAccessibilityHolder *holderOf(const QObject *grid)
{
    return grid->findChild<MarkdownTableAccessibilityHolder *>(QStringLiteral("MarkdownTableAccessibility"),
        Qt::FindDirectChildrenOnly);
}

// A line of the table: 0 the header, 1 on its rows.
QString cellSource(const MarkdownTableLayout &table, int line, int column)
{
    const QList<QString> &cells = line == 0 ? table.header : table.rows.value(line - 1);
    return cells.value(column);
}

class MarkdownTableCellAccessible final : public AccessibleDrawnItem, public QAccessibleTableCellInterface
{
public:
    MarkdownTableCellAccessible(QWidget *grid, int line, int column)
        : AccessibleDrawnItem(grid), m_grid(grid), m_line(line), m_column(column)
    {
    }

    bool isValid() const override
    {
        const MarkdownTableLayout *shown = layout();
        return shown && m_column < shown->columnCount && m_line <= shown->rows.size();
    }
    QAccessible::Role role() const override { return m_line == 0 ? QAccessible::ColumnHeader : QAccessible::Cell; }

    QString text(QAccessible::Text kind) const override
    {
        const MarkdownTableLayout *shown = layout();
        if (kind != QAccessible::Name || !shown)
            return {};
        return inlineSpokenText(cellSource(*shown, m_line, m_column));
    }

    // Where the table is: the cell shows inside it.
    QRect rect() const override
    {
        return m_grid ? QRect(m_grid->mapToGlobal(QPoint(0, 0)), m_grid->size()) : QRect();
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        state.invisible = !m_grid || !m_grid->isVisible();
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface *>(this) : nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface *> columnHeaderCells() const override
    {
        QAccessibleInterface *grid = m_line == 0 ? nullptr : table();
        QAccessibleInterface *header = grid ? grid->tableInterface()->cellAt(-1, m_column) : nullptr;
        return header ? QList<QAccessibleInterface *>{header} : QList<QAccessibleInterface *>{};
    }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    // The header is no row of the table's body.
    int rowIndex() const override { return m_line - 1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return QAccessible::queryAccessibleInterface(m_grid.data()); }

private:
    const MarkdownTableLayout *layout() const
    {
        const MarkdownTableAccessibilityHolder *holder = m_grid ? holderOf(m_grid) : nullptr;
        return holder ? &holder->table() : nullptr;
    }

    QPointer<QWidget> m_grid;
    int m_line;
    int m_column;
};

class MarkdownTableAccessible final : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit MarkdownTableAccessible(QWidget *grid) : QAccessibleWidget(grid, QAccessible::Table) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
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
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    // Row -1 is the header.
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        if (row < -1 || row >= rowCount() || column < 0 || column >= columnCount())
            return nullptr;
        return cell(row + 1, column);
    }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface *> selectedCells() const override { return {}; }
    QString columnDescription(int column) const override { return inlineSpokenText(table().header.value(column)); }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return table().columnCount; }
    int rowCount() const override { return int(table().rows.size()); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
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

    const MarkdownTableLayout &table() const { return holderOf(object())->table(); }

    mutable AccessibleDrawnChildren m_cells;
};

QAccessibleInterface *markdownTableAccessible(const QString &, QObject *object)
{
    if (object && object->isWidgetType() && object->property(kMarkdownTableProperty).toBool() && holderOf(object))
        return new MarkdownTableAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

void installMarkdownTableAccessible(QWidget &grid, std::function<const MarkdownTableLayout &()> layout)
{
    // Qt keeps the factory for the whole process.
    static const bool installed = (QAccessible::installFactory(markdownTableAccessible), true);
    Q_UNUSED(installed);
    new MarkdownTableAccessibilityHolder(&grid, std::move(layout));
    grid.setProperty(kMarkdownTableProperty, true);
}

} // namespace quorell
