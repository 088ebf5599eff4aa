/*
 * Checks how NotionPageTree turns a flat page listing into rows in pre-order, each with its depth
 * and its chain of ancestor ids. A table of small listings is flattened to strings and compared
 * with the expected rows, and a second test feeds in one long chain. Parent links are plain ids,
 * so a listing can name a parent that is listed later, is absent, or closes a cycle.
 */
#include "viewmodels/connections/NotionPageTree.h"

#include "tests/support/TestText.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// Leaving out parent gives a page with no parentId, which is a different input from naming a
// parent the listing lacks. The title plays no part in the compared rows.
NotionPageChoice notionTreePage(const char *id, std::optional<const char *> parent = std::nullopt)
{
    return NotionPageChoice{.id = u8(id),
        .title = u8(id).toUpper(),
        .parentId = parent ? std::optional(u8(*parent)) : std::nullopt};
}

// Each row as "id:depth:ancestor/ancestor".
QStringList notionTreeRows(const QList<NotionPageChoice> &pages)
{
    QStringList rows;
    for (const NotionPageTree::Row &row : NotionPageTree(pages).rows) {
        // Depth is stored beside the ancestors, so the two must agree: r below p and q has depth
        // 2.
        EXPECT_EQ(row.depth, row.ancestors.size());
        rows.append(QStringLiteral("%1:%2:%3").arg(row.page.id).arg(row.depth).arg(row.ancestors.join(u'/')));
    }
    return rows;
}

struct NotionTreeCase
{
    const char *name;
    QList<NotionPageChoice> pages;
    QStringList rows;
};

TEST(NotionPageTree, OrdersTheListingAsATreeInPreOrder)
{
    const QList<NotionTreeCase> cases{
        {"empty", {}, {}},
        {"flat, in listed order", {notionTreePage("b"), notionTreePage("a")}, {u8("b:0:"), u8("a:0:")}},
        {"three levels", {notionTreePage("p"), notionTreePage("q", "p"), notionTreePage("r", "q")},
            {u8("p:0:"), u8("q:1:p"), u8("r:2:p/q")}},
        {"a child listed before its parent", {notionTreePage("c", "p"), notionTreePage("x"), notionTreePage("p")},
            {u8("x:0:"), u8("p:0:"), u8("c:1:p")}},
        {"siblings keep the listing's order, subtrees follow at once",
            {notionTreePage("p"), notionTreePage("b", "p"), notionTreePage("q"), notionTreePage("a", "p"),
                notionTreePage("b1", "b")},
            {u8("p:0:"), u8("b:1:p"), u8("b1:2:p/b"), u8("a:1:p"), u8("q:0:")}},
        {"an orphan stands at the top in its place",
            {notionTreePage("a"), notionTreePage("o", "gone"), notionTreePage("b")},
            {u8("a:0:"), u8("o:0:"), u8("b:0:")}},
        {"a cycle with no way in is not shown",
            {notionTreePage("a", "b"), notionTreePage("b", "a"), notionTreePage("z")}, {u8("z:0:")}},
        {"a page that is its own parent is not shown", {notionTreePage("s", "s")}, {}},
        {"a repeated id stops below itself", {notionTreePage("p"), notionTreePage("c", "p"), notionTreePage("p", "p")},
            {u8("p:0:"), u8("c:1:p"), u8("p:1:p")}},
    };
    for (const NotionTreeCase &c : cases)
        EXPECT_EQ(notionTreeRows(c.pages), c.rows) << c.name;
}

TEST(NotionPageTree, ALongChainNeedsNoDeepStack)
{
    QList<NotionPageChoice> pages;
    constexpr int length = 3'000;
    // Page 0 is the root and page i hangs under i - 1, so the last row sits at depth 2,999.
    for (int i = 0; i < length; ++i) {
        pages.append(NotionPageChoice{.id = QString::number(i),
            .title = {},
            .parentId = i ? std::optional(QString::number(i - 1)) : std::nullopt});
    }
    const NotionPageTree tree(pages);
    // Fatal on a wrong size, because last() must not be called on an empty list.
    ASSERT_EQ(tree.rows.size(), length);
    EXPECT_EQ(tree.rows.last().depth, length - 1);
}

} // namespace
} // namespace quorell::test
