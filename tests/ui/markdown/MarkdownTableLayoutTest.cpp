/*
 * Checks the layout worked out for a table before it is drawn: lines padded to one column count, a
 * width for each column, and break points put into long tokens. Widths come from character counts
 * and not from font metrics, so the expected numbers are exact. No widget is needed.
 */
#include "ui/markdown/MarkdownTableLayout.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

const QString zeroWidthSpace(QChar(0x200B));

TEST(MarkdownTableLayout, PadsEveryLineToTheWidestLine)
{
    // The second row is the widest with three cells, so the header gains one empty cell and the
    // first row two.
    const MarkdownTableLayout layout = MarkdownTableLayout::make({QStringLiteral("A"), QStringLiteral("B")},
        {{QStringLiteral("1")}, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}});
    EXPECT_EQ(layout.columnCount, 3);
    EXPECT_EQ(layout.header, (QList<QString>{QStringLiteral("A"), QStringLiteral("B"), QString()}));
    EXPECT_EQ(layout.rows.at(0), (QList<QString>{QStringLiteral("1"), QString(), QString()}));
    EXPECT_EQ(layout.rows.at(1).size(), 3);
    EXPECT_EQ(layout.columnWidths.size(), 3);

    const MarkdownTableLayout empty = MarkdownTableLayout::make({}, {});
    EXPECT_EQ(empty.columnCount, 0);
    EXPECT_TRUE(empty.columnWidths.isEmpty() && empty.header.isEmpty() && empty.rows.isEmpty());
}

TEST(MarkdownTableLayout, ColumnWidthFollowsTheLongestCellBetweenItsBounds)
{
    struct Case
    {
        QString cell;
        qreal width;
    };
    // A width is 24 + 7.2 a character, held between 112 and 220. Twelve characters give 110.4 and
    // are raised to 112, thirteen give 117.6, and forty give 312 and are cut to 220. The flag is
    // two code points in four UTF-16 units, yet adds one character.
    const QList<Case> cases{
        {QString(), 112},
        {QString(12, u'x'), 112},
        {QString(13, u'x'), 24 + 7.2 * 13},
        {QString(40, u'x'), 220},
        // Characters as a person counts them: one flag is one.
        {QString(13, u'x') + QStringLiteral("\U0001F1E9\U0001F1EA"), 24 + 7.2 * 14},
    };
    for (const Case &c : cases) {
        const MarkdownTableLayout layout = MarkdownTableLayout::make({QStringLiteral("h")}, {{c.cell}});
        EXPECT_DOUBLE_EQ(layout.columnWidths.at(0), c.width) << c.cell.toStdString();
    }
}

TEST(MarkdownTableLayout, OnlyLongBareTokensGetBreakOpportunities)
{
    const QString path = QStringLiteral("/usr/local/share/quorell/a.txt"); // 30 characters
    ASSERT_EQ(path.size(), 30);
    const MarkdownTableLayout layout = MarkdownTableLayout::make({path}, {});
    QString expected = path;
    // A break point follows each of the five slashes and the dot, so a line ends with the
    // separator.
    expected.replace(u'/', QStringLiteral("/") + zeroWidthSpace).replace(u'.', QStringLiteral(".") + zeroWidthSpace);
    EXPECT_EQ(layout.header.at(0), expected);
    EXPECT_DOUBLE_EQ(layout.columnWidths.at(0), 220) << "counted without the breaks: 24 + 7.2 * 30";

    const QString mixed = QStringLiteral("a-b_c=d:e.f-g_h=i:j.k-l_m=n:o.p");
    // Sixteen letters with fifteen separators between them: five kinds, three times each.
    EXPECT_EQ(MarkdownTableLayout::make({mixed}, {}).header.at(0).count(zeroWidthSpace), 15);

    // The first three cells hold a link or an address beside a long run and stay whole. The last
    // is long as a cell, but its longest token has 19 characters.
    const QList<QString> unchanged{
        QStringLiteral("see https://example.com ") + QString(30, u'x'),
        QStringLiteral("<HTTP://a> ") + QString(30, u'x'),
        QStringLiteral("[doc](a/b) ") + QString(30, u'/'),
        QStringLiteral("short/words/only and/more/short/ones here/and/there/too"),
    };
    for (const QString &cell : unchanged)
        EXPECT_EQ(MarkdownTableLayout::make({cell}, {}).header.at(0), cell);
}

TEST(MarkdownTableLayout, DividerOffsetsSumTheColumnsUpToAndIncludingTheOne)
{
    MarkdownTableLayout layout;
    layout.columnCount = 3;
    layout.columnWidths = {112, 150, 220};
    // Before the first column the offset is 0. From there the widths add up, 112 + 150 = 262 and +
    // 220 = 482, and an index past the end stops at the full width.
    EXPECT_DOUBLE_EQ(layout.dividerOffset(-1), 0);
    EXPECT_DOUBLE_EQ(layout.dividerOffset(0), 112);
    EXPECT_DOUBLE_EQ(layout.dividerOffset(1), 262);
    EXPECT_DOUBLE_EQ(layout.dividerOffset(2), 482);
    EXPECT_DOUBLE_EQ(layout.dividerOffset(5), 482);
}

} // namespace
} // namespace quorell
