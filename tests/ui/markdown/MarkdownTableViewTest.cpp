#include "ui/markdown/MarkdownTableView.h"

#include "tests/support/OpenedLinks.h"
#include "tests/ui/KeyboardStops.h"
#include "tests/ui/design/DesignTestSupport.h"
#include "ui/design/Typography.h"
#include "ui/markdown/MarkdownTableGrid.h"

#include <QtGui/QAccessible>
#include <QtGui/QClipboard>
#include <QtGui/QTextDocument>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

namespace quorell {
namespace {

// A table alone in a window of the given width. The stretch below it leaves the table at its own
// height, so heights can be compared with the sum of its rows.
struct TableViewHost
{
    // Declared before the host, so the theme is in place when the widgets are made and outlasts
    // them.
    const test::AppTheme appTheme;
    QWidget host;
    MarkdownTableView *table = nullptr;
    MarkdownTableGrid *grid = nullptr;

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
        // Lets the show and layout events run, as the tests read places and sizes straight after
        // this.
        QApplication::processEvents();
        grid = table->findChild<MarkdownTableGrid *>();
    }

    const MarkdownTableCells &cells() const { return grid->cells(); }
    // In the grid's coordinates, without the cell's padding. Use mapTo or mapToGlobal before
    // comparing with the window or the screen.
    QRect text(int line, int column) const { return cells().textRect({line, column}); }
    QTextDocument &document(int line, int column) const { return cells().document({line, column}); }

    // Through the window, at a point of the grid.
    void click(QPoint at, Qt::KeyboardModifiers modifiers = {}) const
    {
        // Sent to the window and not to the grid, so Qt itself finds the widget under the point.
        QTest::mouseClick(host.windowHandle(), Qt::LeftButton, modifiers, grid->mapTo(&host, at));
    }
};

TEST(MarkdownTableView, FixedColumnsWithDividersStripesAndRowLines)
{
    const QString wide = QString(20, u'w'); // 24 + 7.2 * 20 = 168
    const TableViewHost view({QStringLiteral("Name"), QStringLiteral("Value"), wide},
        {{QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("x")}, {QStringLiteral("b")},
            {QStringLiteral("c"), QStringLiteral("3"), QStringLiteral("z")}},
        600);
    ASSERT_NE(view.grid, nullptr);
    // "Name" and "Value" are short and take the least width, 112. The third column follows its
    // 20-character header to 168.
    EXPECT_EQ(view.grid->size().width(), 112 + 112 + 168);
    EXPECT_EQ(view.document(2, 2).toPlainText(), QString()) << "the short row shows empty cells";
    // The third column starts at 224, and its text 12 further in: half of the 24 that a width sets
    // aside for padding.
    EXPECT_EQ(view.text(2, 2).x(), 112 + 112 + 12);
    EXPECT_EQ(view.document(0, 0).defaultFont().weight(), QFont::DemiBold);
    EXPECT_EQ(view.document(1, 0).defaultFont().weight(), appFootnote(nullptr).weight());
    EXPECT_EQ(view.table->findChild<QScrollArea *>()->horizontalScrollBar()->maximum(), 0) << "fits: no scrolling";
    // The table has twelve cells, so a widget for each would go past this bound.
    EXPECT_LE(view.table->findChildren<QWidget *>().size(), 8) << "the cells are no widgets";

    const QImage image = test::grabAndSave(const_cast<QWidget &>(view.host), QStringLiteral("MarkdownTableView"));
    // The image is in device pixels: at a ratio of 2 the grid's point (100, 20) is read at twice
    // its place in the host.
    const qreal ratio = image.devicePixelRatio();
    const QColor behind = stoneColor(StoneColor::background, ColorScheme::light);
    const QColor surface = stoneColor(StoneColor::surface, ColorScheme::light);
    const QColor border = stoneColor(StoneColor::border, ColorScheme::light);
    const auto at = [&](int x, int y) { return image.pixelColor(view.grid->mapTo(&view.host, QPoint(x, y)) * ratio); };
    const int headerMiddle = view.text(0, 0).center().y();
    // Text starts 8 below the top of its row, so this is the row's upper edge.
    const int rowTop = view.text(1, 0).top() - 8;
    // From one text top to the next, so padding is included. The rows checked below all have one
    // line of text and share this height.
    const int rowHeight = view.text(2, 0).top() - view.text(1, 0).top();
    // Body rows are the header's colour laid thinly over the background, 0.24 and 0.72 in turn, so
    // the third row is light again.
    const QColor light = test::blended(surface, behind, 0.24);
    const QColor strong = test::blended(surface, behind, 0.72);
    EXPECT_TRUE(test::nearColor(at(100, headerMiddle), surface)) << "the header fully tinted";
    EXPECT_TRUE(test::nearColor(at(100, rowTop + 3), light)) << "first body row";
    EXPECT_TRUE(test::nearColor(at(100, rowTop + rowHeight + 3), strong)) << "second body row";
    EXPECT_TRUE(test::nearColor(at(100, rowTop + 2 * rowHeight + 3), light));
    // The dividers stand at the column offsets, 112 and 112 + 112 = 224. The plain colour at 113
    // shows that a divider is one pixel wide.
    EXPECT_TRUE(test::nearColor(at(112, rowTop + 3), test::blended(border, light, 0.72), 3))
        << "divider after column 0";
    EXPECT_TRUE(test::nearColor(at(224, rowTop + 3), test::blended(border, light, 0.72), 3))
        << "divider after column 1";
    EXPECT_TRUE(test::nearColor(at(113, rowTop + 3), light));
    // The line takes the last pixel of the first body row, and the second row's colour starts
    // right after it.
    EXPECT_TRUE(test::nearColor(at(100, rowTop + rowHeight - 1), test::blended(border, light, 0.72), 3)) << "row line";
    EXPECT_TRUE(test::nearColor(at(0, 0), behind, 40)) << "rounded corner";
    // Each cell's words are drawn in its text's place, in the text colour.
    const QRect name = view.text(0, 0);
    int inked = 0;
    // Counts pixels that clearly differ from the header's colour in a strip 30 wide. A count above
    // 10 shows that something is drawn without depending on the font's exact shapes.
    for (int x = name.left(); x < name.left() + 30; ++x) {
        for (int y = name.top(); y < name.bottom(); ++y)
            inked += test::nearColor(at(x, y), surface, 60) ? 0 : 1;
    }
    EXPECT_GT(inked, 10) << "the header's Name is painted";
}

// At a narrow message and a wide one the grid has the same cells, each as
// tall as its wrapped text, each row as tall as its tallest cell.
TEST(MarkdownTableView, EveryCellShowsItsWordsAtANarrowAndAWideWidth)
{
    const QList<QString> header{QStringLiteral("Item"), QStringLiteral("**Cost**"), QStringLiteral("Notes")};
    const QList<QList<QString>> rows{{QStringLiteral("Venue"), QStringLiteral("`2,400`"),
                                         QStringLiteral("Booked *before* Thursday, to be checked again with the team")},
        {QStringLiteral("Travel"), QStringLiteral("1,150"), QStringLiteral("[fares](https://example.com/fares)")}};
    // In reading order, line by line, with the inline markers gone: "**Cost**" is shown as "Cost"
    // and the link by its text.
    const QStringList shown{QStringLiteral("Item"), QStringLiteral("Cost"), QStringLiteral("Notes"),
        QStringLiteral("Venue"), QStringLiteral("2,400"),
        QStringLiteral("Booked before Thursday, to be checked again with the team"), QStringLiteral("Travel"),
        QStringLiteral("1,150"), QStringLiteral("fares")};
    // The table needs 112 + 112 + 220 = 444, so it is wider than the first host and narrower than
    // the second. The checks are the same for both, since columns don't stretch or shrink with the
    // message.
    for (const int width : {320, 800}) {
        SCOPED_TRACE(width);
        const TableViewHost view(header, rows, width);
        QStringList read;
        for (int line = 0; line < 3; ++line) {
            for (int column = 0; column < 3; ++column)
                read.append(view.document(line, column).toPlainText());
        }
        EXPECT_EQ(read, shown);
        // "Item" fits on one line, so its height serves as the measure for wrapped text.
        const int lineHeight = view.text(0, 0).height();
        EXPECT_GE(view.text(1, 2).height(), 2 * lineHeight) << "the notes wrap in their column";
        EXPECT_EQ(view.text(1, 2).width(), 220 - 24);
        // Short cells start at the top of a tall row and aren't centred in it.
        EXPECT_EQ(view.text(1, 0).top(), view.text(1, 2).top());
        // The notes are the tallest text of their row, so the row is that text plus 8 above and 8
        // below.
        EXPECT_EQ(view.cells().cellRect({1, 0}).height(), view.text(1, 2).height() + 16);
        int height = 0;
        // A row counts once, by its tallest text. Summing one column would miss the wrapped notes.
        for (int line = 0; line < 3; ++line)
            height +=
                std::max({view.text(line, 0).height(), view.text(line, 1).height(), view.text(line, 2).height()}) + 16;
        EXPECT_EQ(view.grid->size(), QSize(112 + 112 + 220, height));
        // The view keeps the message's width even where its grid is wider and scrolls inside it.
        EXPECT_EQ(view.table->width(), width);
        test::grabAndSave(const_cast<QWidget &>(view.host), QStringLiteral("MarkdownTableView-%1").arg(width));
    }
}

TEST(MarkdownTableView, ALongPathWrapsInItsColumnAndCopiesWhole)
{
    // 57 characters would ask for 24 + 7.2 * 57 = 434.4, so the column stops at 220 and the path
    // has to wrap. It has no spaces, which leaves the break points after its separators to wrap
    // at.
    const QString path = QStringLiteral("/var/folders/quorell/session/attachments/report-final.pdf");
    const TableViewHost view({QStringLiteral("File"), QStringLiteral("Size")}, {{path, QStringLiteral("12 KB")}}, 600);
    EXPECT_EQ(view.text(1, 0).top(), view.text(1, 1).top());
    EXPECT_GE(view.text(1, 0).height(), 2 * view.text(1, 1).height()) << "wrapped at the soft breaks";
    EXPECT_EQ(view.text(1, 0).width(), 220 - 24);
    // The size cell is shorter than the wrapped path and adds nothing to the height.
    EXPECT_EQ(view.grid->height(), view.text(0, 0).height() + 16 + view.text(1, 0).height() + 16);

    // Dragged over, the path is selected and copied as drawn.
    QWindow *window = const_cast<QWidget &>(view.host).windowHandle();
    const auto inHost = [&](QPoint at) { return view.grid->mapTo(&view.host, at); };
    // Pressed at the left edge, just inside the first line, so the selection starts before the
    // first character. The drag ends at the bottom right corner of the text to take in the last
    // one.
    QTest::mousePress(window, Qt::LeftButton, {}, inHost(view.text(1, 0).topLeft() + QPoint(0, 2)));
    QTest::mouseMove(window, inHost(view.text(1, 0).bottomRight()));
    QTest::mouseRelease(window, Qt::LeftButton, {}, inHost(view.text(1, 0).bottomRight()));
    // Compared with the source path: the zero-width spaces put in for wrapping must not show up in
    // what is selected or copied.
    EXPECT_EQ(view.grid->selectedText(), path);
    QTest::keySequence(window, QKeySequence::Copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), path) << "a copied path holds no break points";
    test::grabAndSave(const_cast<QWidget &>(view.host), QStringLiteral("MarkdownTableView-wrapped"));

    // Another cell clicked selects nothing there; Select All takes its words.
    view.click(view.text(1, 1).center());
    EXPECT_EQ(view.grid->selectedText(), QString());
    QTest::keySequence(window, QKeySequence::SelectAll);
    // The click chose the cell that Select All works on. The path selected before isn't part of
    // it.
    EXPECT_EQ(view.grid->selectedText(), QStringLiteral("12 KB"));
}

// A link in a cell is pointed at with the hand and followed by a click: only
// https and mailto go to the system opener.
TEST(MarkdownTableView, ALinkInACellIsFollowedByAClick)
{
    // Made before the click, so it is there to record the address when the link is followed.
    const test::OpenedLinks opened;
    const TableViewHost view({QStringLiteral("Where"), QStringLiteral("Other")},
        {{QStringLiteral("[venues](https://example.com/venues)"), QStringLiteral("[app](quorell://x) plain")}}, 600);
    QSignalSpy followed(view.grid, &MarkdownTableGrid::linkActivated);
    // A little way into the text and at half its height, so the point lies on the link's first
    // letters and not on the cell's padding.
    const QPoint link = view.text(1, 0).topLeft() + QPoint(8, view.text(1, 0).height() / 2);
    QTest::mouseMove(const_cast<QWidget &>(view.host).windowHandle(), view.grid->mapTo(&view.host, link));
    EXPECT_EQ(view.grid->cursor().shape(), Qt::PointingHandCursor);
    view.click(link);
    // An assertion, because the next line reads the first signal.
    ASSERT_EQ(followed.size(), 1);
    EXPECT_EQ(followed.at(0).at(0).toUrl(), QUrl(QStringLiteral("https://example.com/venues")));
    EXPECT_EQ(opened.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/venues"))});

    const QPoint words = view.text(1, 1).topLeft() + QPoint(8, view.text(1, 1).height() / 2);
    QTest::mouseMove(const_cast<QWidget &>(view.host).windowHandle(), view.grid->mapTo(&view.host, words));
    EXPECT_EQ(view.grid->cursor().shape(), Qt::IBeamCursor) << "a link of another scheme is text";
    view.click(words);
    // Still the one signal from before: the click on the other scheme wasn't announced at all.
    EXPECT_EQ(followed.size(), 1);
}

TEST(MarkdownTableView, AWideTableScrollsSidewaysWithItsBorder)
{
    const QString wide = QString(30, u'w');
    const TableViewHost view({wide, wide, wide}, {{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}},
        300);
    const auto *scroll = view.table->findChild<QScrollArea *>();
    // Thirty characters ask for 240, so the three columns stop at 220 each: 3 * 220 = 660.
    EXPECT_EQ(view.grid->width(), 660);
    // The scroll range is exactly what doesn't fit, so the last column can be brought fully into
    // view.
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 660 - scroll->viewport()->width());
    EXPECT_GE(scroll->viewport()->height(), view.grid->height()) << "rows are never cut by the scroll bar";
    EXPECT_EQ(view.table->width(), 300);
    test::grabAndSave(const_cast<QWidget &>(view.host), QStringLiteral("MarkdownTableView-scrolling"));
    // The keyboard scrolls it too, at a stop a screen reader names.
    EXPECT_TRUE(test::unnamedScrollStopsIn(*view.table).isEmpty());
}

// A screen reader reads the table as a table named by its size: the
// header's cells as column headers, each cell by its row and column, the
// words it shows and where it is drawn, and a cell's links as its children.
TEST(MarkdownTableView, IsReadAsATableOfHeadedColumns)
{
    const TableViewHost view({QStringLiteral("Item"), QStringLiteral("**Cost**")},
        {{QStringLiteral("Venue"), QStringLiteral("2,400")},
            {QStringLiteral("Travel [fares](https://example.com/fares)"), QStringLiteral("~~1,150~~")}},
        600);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(view.grid);
    ASSERT_EQ(accessible->role(), QAccessible::Table);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Table, 2 rows, 2 columns"));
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
    // A cell leads back to the header of its own column, so a reader can say "Cost" before the
    // amount.
    const QList<QAccessibleInterface *> headers = cell->columnHeaderCells();
    ASSERT_EQ(headers.size(), 1);
    EXPECT_EQ(headers.first()->role(), QAccessible::ColumnHeader);
    EXPECT_EQ(headers.first()->text(QAccessible::Name), QStringLiteral("Cost"));

    // In the tree: the header's cells, then the rows' cells row by row.
    QStringList read;
    // Six children: two header cells and four body cells. Index and parent are checked both ways,
    // as a reader walks the tree up and down.
    for (int index = 0; index < accessible->childCount(); ++index) {
        QAccessibleInterface *child = accessible->child(index);
        EXPECT_EQ(accessible->indexOfChild(child), index);
        EXPECT_EQ(child->parent(), accessible);
        read.append(child->text(QAccessible::Name));
    }
    EXPECT_EQ(read,
        (QStringList{QStringLiteral("Item"), QStringLiteral("Cost"), QStringLiteral("Venue"), QStringLiteral("2,400"),
            QStringLiteral("Travel fares"), QStringLiteral("1,150")}));

    // Each cell where it is drawn, on the screen, and found there.
    const QRect box = view.cells().cellRect({2, 1});
    // Accessible rectangles are in screen coordinates, so the grid's own box is mapped before
    // comparing.
    EXPECT_EQ(cost->rect(), QRect(view.grid->mapToGlobal(box.topLeft()), box.size()));
    EXPECT_EQ(accessible->childAt(cost->rect().center().x(), cost->rect().center().y()), cost);
    // Guards against one rectangle being given for different cells, which the checks above
    // wouldn't notice.
    EXPECT_NE(table->cellAt(0, 0)->rect(), cost->rect());

    // The link is a child of its cell that a press follows, as a click does.
    QAccessibleInterface *travel = table->cellAt(1, 0);
    // The plain words "Travel" aren't a child. They are part of the cell's name, and the link
    // alone stands below it.
    ASSERT_EQ(travel->childCount(), 1);
    EXPECT_EQ(cost->childCount(), 0);
    QAccessibleInterface *fares = travel->child(0);
    EXPECT_EQ(fares->role(), QAccessible::Link);
    EXPECT_EQ(fares->text(QAccessible::Name), QStringLiteral("fares"));
    EXPECT_EQ(fares->parent(), travel);
    EXPECT_EQ(travel->indexOfChild(fares), 0);
    const test::OpenedLinks opened;
    QSignalSpy followed(view.grid, &MarkdownTableGrid::linkActivated);
    ASSERT_NE(fares->actionInterface(), nullptr);
    // The signal comes later, through the event loop, so the call returns to the reader before
    // anything reacts to the link. The checks on both sides of processEvents() pin that order.
    fares->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(followed.isEmpty()) << "followed once the reader's call returned";
    QApplication::processEvents();
    ASSERT_EQ(followed.size(), 1);
    EXPECT_EQ(followed.at(0).at(0).toUrl(), QUrl(QStringLiteral("https://example.com/fares")));
}

} // namespace
} // namespace quorell
