// A list grown at both ends: each copy keeps seeing its own items whatever
// the others add, and what a copy is known to share with another is true.

#include "base/list/GrowingList.h"

#include <gtest/gtest.h>

#include <span>
#include <utility>
#include <vector>

using namespace quorell;

namespace {

QList<int> numbers(std::initializer_list<int> items)
{
    return QList<int>(items);
}

void prepend(GrowingList<int> &list, std::initializer_list<int> items)
{
    const std::vector<int> held(items);
    list.prepend(std::span<const int>(held));
}

TEST(GrowingList, CopiesKeepTheirItemsAsOthersGrowAtEitherEnd)
{
    GrowingList<int> list = numbers({5, 6});
    const GrowingList<int> made = list;
    prepend(list, {3, 4});
    const GrowingList<int> onePage = list;
    prepend(list, {1, 2});
    list.append(7);

    EXPECT_EQ(list.toList(), numbers({1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(onePage.toList(), numbers({3, 4, 5, 6}));
    EXPECT_EQ(made.toList(), numbers({5, 6}));

    // A copy that no longer begins the store takes one of its own to put
    // items in front; one that no longer ends it, to append.
    GrowingList<int> older = onePage;
    prepend(older, {0});
    GrowingList<int> shorter = onePage;
    shorter.append(9);
    EXPECT_EQ(older.toList(), numbers({0, 3, 4, 5, 6}));
    EXPECT_EQ(shorter.toList(), numbers({3, 4, 5, 6, 9}));
    EXPECT_EQ(list.toList(), numbers({1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(onePage.toList(), numbers({3, 4, 5, 6}));

    // The copy that ends the store appends there in place.
    GrowingList<int> madeGrown = made;
    madeGrown.append(8);
    EXPECT_EQ(madeGrown.toList(), numbers({5, 6, 8}));
    EXPECT_EQ(list.toList(), numbers({1, 2, 3, 4, 5, 6, 7}));
}

TEST(GrowingList, ItemsPutInFrontAreKnownWithOrWithoutAShareOfTheStore)
{
    GrowingList<int> list = numbers({5, 6});
    const GrowingList<int> before = list;
    prepend(list, {3, 4});
    EXPECT_EQ(list.frontOf(before), 2);
    EXPECT_TRUE(list.isKnownToGrowFrom(list));
    EXPECT_FALSE(list.isKnownToGrowFrom(before));
    EXPECT_EQ(list.knownCommonPrefix(before), 0);

    struct Case
    {
        const char *name;
        GrowingList<int> later;
        GrowingList<int> earlier;
        qsizetype front;
    };
    const std::vector<Case> cases{
        {"equal items of other stores", numbers({1, 2, 3}), numbers({2, 3}), 1},
        {"another end", numbers({1, 2, 3}), numbers({1, 2}), 0},
        {"the same length", numbers({1, 2}), numbers({1, 2}), 0},
        {"nothing before", numbers({1, 2}), GrowingList<int>{}, 0},
        {"shorter", numbers({2}), numbers({1, 2}), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.later.frontOf(c.earlier), c.front);
    }
}

TEST(GrowingList, ManyPagesInFrontMoveTheItemsBehindThemOnlyAsTheStoreGrows)
{
    GrowingList<int> list = numbers({0});
    const int *last = &list.last();
    int moves = 0;
    for (int page = 1; page <= 500; ++page) {
        std::vector<int> items(20);
        for (int i = 0; i < 20; ++i)
            items[std::size_t(i)] = -(page * 20) + i;
        list.prepend(std::span<const int>(items));
        if (&list.last() != std::exchange(last, &list.last()))
            ++moves;
    }
    ASSERT_EQ(list.size(), 10'001);
    EXPECT_EQ(list.first(), -10'000);
    EXPECT_EQ(list.last(), 0);
    EXPECT_LT(moves, 30);
}

} // namespace
