#include "ui/settings/SettingsTabBar.h"

#include <gtest/gtest.h>

#include <numeric>

namespace quorell {
namespace {

struct SettingsTabCapCase
{
    const char *name;
    QList<int> widths;
    int available;
    int floor;
    std::optional<int> cap;
};

class SettingsTabWidthCapTest : public testing::TestWithParam<SettingsTabCapCase>
{
};

TEST_P(SettingsTabWidthCapTest, ShortensTheLongestTabsFirst)
{
    const SettingsTabCapCase &c = GetParam();
    EXPECT_EQ(settingsTabWidthCap(c.widths, c.available, c.floor), c.cap);
    if (c.cap && *c.cap > c.floor) {
        const int filled = std::accumulate(c.widths.cbegin(), c.widths.cend(), 0,
            [&](int sum, int width) { return sum + std::min(width, *c.cap); });
        EXPECT_LE(filled, c.available) << "the capped tabs overflow";
        EXPECT_GT(filled + int(c.widths.size()), c.available) << "the cap wastes room";
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, SettingsTabWidthCapTest,
    testing::Values(
        SettingsTabCapCase{"fitting", {50, 80, 130}, 300, 20, std::nullopt},
        SettingsTabCapCase{"exactlyFitting", {50, 80, 130}, 260, 20, std::nullopt},
        // Only the widest gives way: 50 + 80 + 100.
        SettingsTabCapCase{"oneLongTitle", {130, 50, 80}, 230, 20, 100},
        // The two widest share what is left: (200 - 50) / 2.
        SettingsTabCapCase{"twoLongTitles", {50, 120, 130}, 200, 20, 75},
        // Every tab is cut alike: 90 / 3.
        SettingsTabCapCase{"allCut", {50, 120, 130}, 90, 20, 30},
        SettingsTabCapCase{"belowTheFloor", {50, 120, 130}, 60, 40, 40},
        SettingsTabCapCase{"notLaidOutYet", {50, 120}, 0, 30, 30}),
    [](const testing::TestParamInfo<SettingsTabCapCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace quorell
