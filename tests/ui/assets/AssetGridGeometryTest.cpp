// Where the library grid puts its titles and cards, which cells it makes
// widgets for, and where the arrow keys lead.

#include "ui/assets/AssetGridGeometry.h"

#include <gtest/gtest.h>

using namespace quorell;
using Cell = AssetGridGeometry::Cell;

namespace {

constexpr int gridGeometryCard = 100;
constexpr int gridGeometryTitle = 14;

} // namespace

TEST(AssetGridGeometry, ColumnsFitAtTheirMinimumAndWidenToTheirMaximum)
{
    struct ColumnCase
    {
        int width;
        int columns;
        int columnWidth;
    };
    // Room inside the 16 inset on each side, columns 16 apart.
    const QList<ColumnCase> cases{
        {120, 1, 88},  // narrower than one column: the card narrows, never cut
        {212, 1, 180}, // exactly one minimum column
        {500, 2, 226},
        {820, 4, 185},
        {1440, 7, 187},
        {620, 3, 185},
    };
    for (const ColumnCase &each : cases) {
        const AssetGridGeometry geometry(each.width, gridGeometryCard, gridGeometryTitle, {3}, {false});
        EXPECT_EQ(geometry.columnCount(), each.columns) << each.width;
        EXPECT_EQ(geometry.columnWidth(), each.columnWidth) << each.width;
        EXPECT_LE(geometry.columnWidth(), AssetGridGeometry::maximumColumnWidth);
    }
    // Room for one column and a half: the one column stops at its maximum, leading.
    const AssetGridGeometry wide(350, gridGeometryCard, gridGeometryTitle, {1}, {false});
    EXPECT_EQ(wide.cellRect({0, 0}), QRect(16, 16, 260, gridGeometryCard)) << wide.columnCount();
}

TEST(AssetGridGeometry, SectionsStackWithTheirTitlesAboveTheirCells)
{
    // Two columns of 226; three proposed cards (two rows) then one other.
    const AssetGridGeometry geometry(500, gridGeometryCard, gridGeometryTitle, {3, 1}, {true, true});
    EXPECT_EQ(geometry.titleRect(0), QRect(16, 16, 468, gridGeometryTitle));
    EXPECT_EQ(geometry.cellRect({0, 0}), QRect(16, 42, 226, gridGeometryCard));
    EXPECT_EQ(geometry.cellRect({0, 1}), QRect(258, 42, 226, gridGeometryCard));
    EXPECT_EQ(geometry.cellRect({0, 2}), QRect(16, 158, 226, gridGeometryCard));
    // 258 ends the first section; 16 apart, then the title and 12.
    EXPECT_EQ(geometry.titleRect(1).top(), 274);
    EXPECT_EQ(geometry.cellRect({1, 0}).top(), 300);
    EXPECT_EQ(geometry.contentHeight(), 416);

    const AssetGridGeometry untitled(500, gridGeometryCard, gridGeometryTitle, {1}, {false});
    EXPECT_TRUE(untitled.titleRect(0).isEmpty());
    EXPECT_EQ(untitled.cellRect({0, 0}).top(), 16);
    EXPECT_EQ(AssetGridGeometry(500, gridGeometryCard, gridGeometryTitle, {}, {}).contentHeight(), 0);
}

TEST(AssetGridGeometry, OnlyTheCellsInAnAreaAreListedAmongThousands)
{
    const AssetGridGeometry geometry(500, gridGeometryCard, gridGeometryTitle, {10, 5000}, {true, true});
    // Two columns; the second row starts at 158.
    EXPECT_EQ(geometry.cellsIn(QRect(0, 0, 500, 150)), (QList<Cell>{{0, 0}, {0, 1}}));
    EXPECT_EQ(geometry.cellsIn(QRect(0, 0, 500, 160)), (QList<Cell>{{0, 0}, {0, 1}, {0, 2}, {0, 3}}));

    const QRect deep = geometry.cellRect({1, 4000});
    const QList<Cell> middle = geometry.cellsIn(deep.adjusted(0, 0, 0, 0));
    ASSERT_FALSE(middle.isEmpty());
    EXPECT_TRUE(middle.contains(Cell{1, 4000}));
    EXPECT_LE(middle.size(), 2);
    EXPECT_TRUE(geometry.cellsIn(QRect(0, geometry.contentHeight() + 10, 500, 100)).isEmpty());
}

TEST(AssetGridGeometry, ArrowsMoveInReadingOrderAcrossSectionsAndStopAtTheEnds)
{
    // Two columns: section 0 holds 3 (rows 0-1), section 1 holds 4 (rows 0-1).
    const AssetGridGeometry geometry(500, gridGeometryCard, gridGeometryTitle, {3, 4}, {true, true});
    struct MoveCase
    {
        Cell from;
        int columns;
        int rows;
        Cell to;
    };
    const QList<MoveCase> cases{
        {{0, 0}, 1, 0, {0, 1}},
        {{0, 2}, 1, 0, {1, 0}}, // the row's end leads into the next section
        {{1, 0}, -1, 0, {0, 2}},
        {{0, 0}, -1, 0, {0, 0}}, // the first card stays
        {{1, 3}, 1, 0, {1, 3}},  // the last card stays
        {{0, 1}, 0, 1, {0, 2}},  // down into a short row lands on its last card
        {{0, 2}, 0, 1, {1, 0}},
        {{1, 1}, 0, -1, {0, 2}},
        {{1, 3}, 0, 1, {1, 3}},
    };
    for (const MoveCase &each : cases) {
        const Cell to = geometry.neighbour(each.from, each.columns, each.rows);
        EXPECT_EQ(to, each.to) << each.from.section << "/" << each.from.index << " by " << each.columns << ","
                               << each.rows << " gave " << to.section << "/" << to.index;
    }
}
