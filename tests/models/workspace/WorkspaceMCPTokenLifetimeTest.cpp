/*
 * Checks the token lifetimes on offer against a table holding the expected order, length in hours,
 * never-expires flag and title of each. Rows are matched to the offered list by index, so their
 * order is part of the test.
 */
#include "models/workspace/WorkspaceMCPTokenLifetime.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quorell;

TEST(WorkspaceMCPTokenLifetime, EachLifetimeMintsItsHoursOrNeverExpiresAndIsOfferedInOrder)
{
    struct Case
    {
        WorkspaceMCPTokenLifetime lifetime;
        std::optional<qint64> hours;
        // Each row sets either the hours or this flag. For a timed lifetime the flag is absent,
        // not false.
        std::optional<bool> never;
        const char *title;
    };
    const std::vector<Case> cases{
        {WorkspaceMCPTokenLifetime::oneDay, 24, std::nullopt, "24 hours"},
        {WorkspaceMCPTokenLifetime::sevenDays, 168, std::nullopt, "7 days"},
        {WorkspaceMCPTokenLifetime::thirtyDays, 720, std::nullopt, "30 days"},
        {WorkspaceMCPTokenLifetime::ninetyDays, 2160, std::nullopt, "90 days"},
        {WorkspaceMCPTokenLifetime::never, std::nullopt, true, "Never"},
    };
    // Must stop the test on a mismatch, since the loop indexes both lists with one counter.
    ASSERT_EQ(kWorkspaceMCPTokenLifetimes.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        EXPECT_EQ(kWorkspaceMCPTokenLifetimes[i], c.lifetime) << i;
        EXPECT_EQ(ttlHours(c.lifetime), c.hours) << c.title;
        EXPECT_EQ(neverExpires(c.lifetime), c.never) << c.title;
        EXPECT_EQ(lifetimeTitle(c.lifetime), QString::fromUtf8(c.title));
    }
}
