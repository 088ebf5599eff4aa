#include "viewmodels/connections/NotionPageTree.h"

#include "tests/support/TestText.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

NotionPageChoice treePage(const char *id, std::optional<const char *> parent = std::nullopt)
{
    return NotionPageChoice{.id = u8(id), .title = u8(id).toUpper(),
        .parentId = parent ? std::optional(u8(*parent)) : std::nullopt};
}

// Each row as "id:depth:ancestor/ancestor".
QStringList treeRows(const QList<NotionPageChoice> &pages)
{
    QStringList rows;
    for (const NotionPageTree::Row &row : NotionPageTree(pages).rows) {
        EXPECT_EQ(row.depth, row.ancestors.size());
        rows.append(QStringLiteral("%1:%2:%3").arg(row.page.id).arg(row.depth).arg(row.ancestors.join(u'/')));
    }
    return rows;
}

struct TreeCase
{
    const char *name;
    QList<NotionPageChoice> pages;
    QStringList rows;
};

TEST(NotionPageTree, OrdersTheListingAsATreeInPreOrder)
{
    const QList<TreeCase> cases{
        {"empty", {}, {}},
        {"flat, in listed order", {treePage("b"), treePage("a")}, {u8("b:0:"), u8("a:0:")}},
        {"three levels", {treePage("p"), treePage("q", "p"), treePage("r", "q")},
            {u8("p:0:"), u8("q:1:p"), u8("r:2:p/q")}},
        {"a child listed before its parent", {treePage("c", "p"), treePage("x"), treePage("p")},
            {u8("x:0:"), u8("p:0:"), u8("c:1:p")}},
        {"siblings keep the listing's order, subtrees follow at once",
            {treePage("p"), treePage("b", "p"), treePage("q"), treePage("a", "p"), treePage("b1", "b")},
            {u8("p:0:"), u8("b:1:p"), u8("b1:2:p/b"), u8("a:1:p"), u8("q:0:")}},
        {"an orphan stands at the top in its place", {treePage("a"), treePage("o", "gone"), treePage("b")},
            {u8("a:0:"), u8("o:0:"), u8("b:0:")}},
        {"a cycle with no way in is not shown", {treePage("a", "b"), treePage("b", "a"), treePage("z")},
            {u8("z:0:")}},
        {"a page that is its own parent is not shown", {treePage("s", "s")}, {}},
        {"a repeated id stops below itself", {treePage("p"), treePage("c", "p"), treePage("p", "p")},
            {u8("p:0:"), u8("c:1:p"), u8("p:1:p")}},
    };
    for (const TreeCase &c : cases)
        EXPECT_EQ(treeRows(c.pages), c.rows) << c.name;
}

TEST(NotionPageTree, ALongChainNeedsNoDeepStack)
{
    QList<NotionPageChoice> pages;
    constexpr int length = 3'000;
    for (int i = 0; i < length; ++i) {
        pages.append(NotionPageChoice{.id = QString::number(i), .title = {},
            .parentId = i ? std::optional(QString::number(i - 1)) : std::nullopt});
    }
    const NotionPageTree tree(pages);
    ASSERT_EQ(tree.rows.size(), length);
    EXPECT_EQ(tree.rows.last().depth, length - 1);
}

} // namespace
} // namespace quorell::test
