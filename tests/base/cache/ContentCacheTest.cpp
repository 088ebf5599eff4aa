/*
 * Checks that a cache stays within two limits, a number of entries and a total cost, by dropping
 * the entries that were used longest ago. It also checks that a registry empties exactly the
 * caches it was given. A registry knows its caches only through callbacks, so clearing one leaves
 * the caches of another alone.
 */
#include "base/cache/ContentCache.h"
#include "base/cache/ContentCacheRegistry.h"

#include <QtCore/QString>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using Cache = ContentCache<QString, int>;

TEST(ContentCache, EvictsTheLeastRecentlyReadEntryByCount)
{
    Cache cache({.count = 2, .cost = 100});
    cache.insert(QStringLiteral("a"), 1);
    cache.insert(QStringLiteral("b"), 2);
    EXPECT_EQ(cache.value(QStringLiteral("a")), 1); // "a" is now the most recent
    // The third entry exceeds the count of 2. Reading "a" left "b" as the oldest, so "b" is
    // dropped although it was inserted later.
    cache.insert(QStringLiteral("c"), 3);

    EXPECT_TRUE(cache.contains(QStringLiteral("a")));
    EXPECT_FALSE(cache.contains(QStringLiteral("b")));
    EXPECT_TRUE(cache.contains(QStringLiteral("c")));
}

TEST(ContentCache, KeepsTotalCostWithinItsBudget)
{
    Cache cache({.count = 10, .cost = 100});
    cache.insert(QStringLiteral("a"), 1, 60);
    cache.insert(QStringLiteral("b"), 2, 30);
    // 60 + 30 + 30 would make 120. Dropping "a", the oldest, brings the total down to 60.
    cache.insert(QStringLiteral("c"), 3, 30);
    EXPECT_FALSE(cache.contains(QStringLiteral("a")));
    EXPECT_EQ(cache.totalCost(), 60);

    // An entry that costs more than the whole budget is not stored, and it must not push out the
    // others on the way.
    cache.insert(QStringLiteral("huge"), 4, 101);
    EXPECT_FALSE(cache.contains(QStringLiteral("huge")));
    EXPECT_EQ(cache.count(), 2);

    cache.insert(QStringLiteral("b"), 5, 10); // replacing counts only the new cost
    // The old cost of 30 is taken off before the new 10 is added: 60 - 30 + 10 = 40.
    EXPECT_EQ(cache.totalCost(), 40);
    EXPECT_EQ(cache.value(QStringLiteral("b")), 5);
}

TEST(ContentCache, RegistryEmptiesEveryRegisteredCache)
{
    Cache first({.count = 4, .cost = 4});
    Cache second({.count = 4, .cost = 4});
    first.insert(QStringLiteral("a"), 1);
    second.insert(QStringLiteral("b"), 2);
    // The callbacks refer to the caches by reference, so the caches must outlive the registry.
    const ContentCacheRegistry registry{{[&first] { first.clear(); }, [&second] { second.clear(); }}};

    registry.clearAll();

    EXPECT_EQ(first.count(), 0);
    EXPECT_EQ(second.count(), 0);
    EXPECT_EQ(first.totalCost(), 0);
}

TEST(ContentCache, ARegistryEmptiesOnlyTheCachesOfItsOwnRoot)
{
    Cache mine({.count = 4, .cost = 4});
    Cache theirs({.count = 4, .cost = 4});
    mine.insert(QStringLiteral("a"), 1);
    theirs.insert(QStringLiteral("b"), 2);
    const ContentCacheRegistry myRegistry{{[&mine] { mine.clear(); }}};
    const ContentCacheRegistry theirRegistry{{[&theirs] { theirs.clear(); }}};

    myRegistry.clearAll();

    EXPECT_EQ(mine.count(), 0);
    EXPECT_EQ(theirs.value(QStringLiteral("b")), 2);
}

} // namespace
} // namespace quorell
