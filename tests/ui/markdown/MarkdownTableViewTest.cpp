#include "ui/markdown/MarkdownTableView.h"

#include "tests/ui/KeyboardStops.h"
#include "tests/ui/design/DesignTestSupport.h"
#include "ui/design/Typography.h"
#include "ui/markdown/MarkdownInlineText.h"

#include <QtGui/QAccessible>
#include <QtGui/QClipboard>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell {
namespace {

struct TableViewHost
{
    const test::AppTheme appTheme;
    QWidget host;
    MarkdownTableView *table = nullptr;
    QWidget *grid = nullptr;

    TableViewHost(const QList<QString> &header, const QList<QList<QString>> &rows, int width)
    {
        host.setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        table = new MarkdownTableView(header, rows, MarkdownTableLayout::make(header, rows));
        layout->addWidget(table);
        layout->addStretch(1);
        host.resize(width, 400);
        host.show();
        QApplication::processEvents();
        grid = table->findChild<QWidget *>(QStringLiteral("markdown-table-grid"));
    }

    // The cells of a line (0 the header) in column order.
    QList<MarkdownInlineText *> cells(int line) const
    {
        QList<MarkdownInlineText *> all = grid->findChildren<MarkdownInlineText *>();
        const int columns = table->layout().columnCount;
        return all.mid(line * columns, columns);
    }
};

TEST(MarkdownTableView, FixedColumnsWithDividersStripesAndRowLines)
{
    const QString wide = QString(20, u'w'); // 24 + 7.2 * 20 = 168
    const TableViewHost view({QStringLiteral("Name"), QStringLiteral("Value"), wide},
                             {{QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("x")},
                              {QStringLiteral("b")},
                              {QStringLiteral("c"), QStringLiteral("3"), QStringLiteral("z")}},
                             600);
    ASSERT_NE(view.grid, nullptr);
    EXPECT_EQ(view.grid->size().width(), 112 + 112 + 168);
    EXPECT_EQ(view.cells(2).size(), 3) << "the short row shows empty cells";
    EXPECT_EQ(view.cells(2).at(2)->geometry().x(), 112 + 112 + 12);
    EXPECT_EQ(view.cells(0).at(0)->font().weight(), QFont::DemiBold);
    EXPECT_EQ(view.cells(1).at(0)->font().weight(), appFootnote(nullptr).weight());
    EXPECT_EQ(view.table->findChild<QScrollArea *>()->horizontalScrollBar()->maximum(), 0) << "fits: no scrolling";

    const QImage image = test::grabAndSave(const_cast<QWidget &>(view.host), QStringLiteral("MarkdownTableView"));
    const qreal ratio = image.devicePixelRatio();
    const QColor behind = stoneColor(StoneColor::background, ColorScheme::light);
    const QColor surface = stoneColor(StoneColor::surface, ColorScheme::light);
    const QColor border = stoneColor(StoneColor::border, ColorScheme::light);
    const auto at = [&](int x, int y) { return image.pixelColor(view.grid->mapTo(&view.host, QPoint(x, y)) * ratio); };
    const int headerMiddle = view.cells(0).at(0)->geometry().center().y();
    const int rowTop = view.cells(1).at(0)->geometry().top() - 8;
    const int rowHeight = view.cells(2).at(0)->geometry().top() - view.cells(1).at(0)->geometry().top();
    const QColor light = test::blended(surface, behind, 0.24);
    const QColor strong = test::blended(surface, behind, 0.72);
    EXPECT_TRUE(test::nearColor(at(100, headerMiddle), surface)) << "the header fully tinted";
    EXPECT_TRUE(test::nearColor(at(100, rowTop + 3), light)) << "first body row";
    EXPECT_TRUE(test::nearColor(at(100, rowTop + rowHeight + 3), strong)) << "second body row";
    EXPECT_TRUE(test::nearColor(at(100, rowTop + 2 * rowHeight + 3), light));
    EXPECT_TRUE(test::nearColor(at(112, rowTop + 3), test::blended(border, light, 0.72), 3)) << "divider after column 0";
    EXPECT_TRUE(test::nearColor(at(224, rowTop + 3), test::blended(border, light, 0.72), 3)) << "divider after column 1";
    EXPECT_TRUE(test::nearColor(at(113, rowTop + 3), light));
    EXPECT_TRUE(test::nearColor(at(100, rowTop + rowHeight - 1), test::blended(border, light, 0.72), 3)) << "row line";
    EXPECT_TRUE(test::nearColor(at(0, 0), behind, 40)) << "rounded corner";
}

TEST(MarkdownTableView, ALongPathWrapsInItsColumnAndOtherCellsStayOnTop)
{
    const QString path = QStringLiteral("/var/folders/quorell/session/attachments/report-final.pdf");
    const TableViewHost view({QStringLiteral("File"), QStringLiteral("Size")}, {{path, QStringLiteral("12 KB")}}, 600);
    const QList<MarkdownInlineText *> row = view.cells(1);
    EXPECT_EQ(row.at(0)->geometry().top(), row.at(1)->geometry().top());
    EXPECT_GE(row.at(0)->height(), 2 * row.at(1)->height()) << "wrapped at the soft breaks";
    EXPECT_EQ(row.at(0)->width(), 220 - 24);
    EXPECT_EQ(view.grid->height(), view.cells(0).at(0)->height() + 16 + row.at(0)->height() + 16);
    row.at(0)->selectAll();
    row.at(0)->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), path) << "a copied path holds no break points";
    test::grabAndSave(const_cast<QWidget &>(view.host), QStringLiteral("MarkdownTableView-wrapped"));
}

TEST(MarkdownTableView, AWideTableScrollsSidewaysWithItsBorder)
{
    const QString wide = QString(30, u'w');
    const TableViewHost view({wide, wide, wide}, {{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}}, 300);
    const auto *scroll = view.table->findChild<QScrollArea *>();
    EXPECT_EQ(view.grid->width(), 660);
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 660 - scroll->viewport()->width());
    EXPECT_GE(scroll->viewport()->height(), view.grid->height()) << "rows are never cut by the scroll bar";
    EXPECT_EQ(view.table->width(), 300);
    test::grabAndSave(const_cast<QWidget &>(view.host), QStringLiteral("MarkdownTableView-scrolling"));
    // The keyboard scrolls it too, at a stop a screen reader names.
    EXPECT_TRUE(test::unnamedScrollStopsIn(*view.table).isEmpty());
}

// A screen reader reads the table as a table: the header's cells as column
// headers, each cell by its row and column and the words it shows.
TEST(MarkdownTableView, IsReadAsATableOfHeadedColumns)
{
    const TableViewHost view({QStringLiteral("Item"), QStringLiteral("**Cost**")},
        {{QStringLiteral("Venue"), QStringLiteral("2,400")}, {QStringLiteral("Travel"), QStringLiteral("~~1,150~~")}},
        600);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(view.grid);
    ASSERT_EQ(accessible->role(), QAccessible::Table);
    QAccessibleTableInterface *table = accessible->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->columnCount(), 2);
    QAccessibleInterface *cost = table->cellAt(1, 1);
    ASSERT_NE(cost, nullptr);
    EXPECT_EQ(cost->role(), QAccessible::Cell);
    EXPECT_EQ(cost->text(QAccessible::Name), QStringLiteral("1,150"));
    QAccessibleTableCellInterface *cell = cost->tableCellInterface();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->rowIndex(), 1);
    EXPECT_EQ(cell->columnIndex(), 1);
    EXPECT_EQ(cell->table(), accessible);
    const QList<QAccessibleInterface *> headers = cell->columnHeaderCells();
    ASSERT_EQ(headers.size(), 1);
    EXPECT_EQ(headers.first()->role(), QAccessible::ColumnHeader);
    EXPECT_EQ(headers.first()->text(QAccessible::Name), QStringLiteral("Cost"));

    // In the tree: the header's cells, then the rows' cells row by row.
    QStringList read;
    for (int index = 0; index < accessible->childCount(); ++index) {
        QAccessibleInterface *child = accessible->child(index);
        EXPECT_EQ(accessible->indexOfChild(child), index);
        EXPECT_EQ(child->parent(), accessible);
        read.append(child->text(QAccessible::Name));
    }
    EXPECT_EQ(read, (QStringList{QStringLiteral("Item"), QStringLiteral("Cost"), QStringLiteral("Venue"),
                        QStringLiteral("2,400"), QStringLiteral("Travel"), QStringLiteral("1,150")}));
}

} // namespace
} // namespace quorell
