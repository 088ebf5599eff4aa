/*
 * Checks how the settings tabs shrink to fit their room and how their bar reads to a screen
 * reader. The width cap is a plain function driven by a table of cases, each compared with its
 * expected number and, above the floor, with the rule behind that number. The bar is then examined
 * in a shown window through its accessibility interface.
 */
#include "ui/settings/SettingsTabBar.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <numeric>

namespace quorell {
namespace {

// One call and its result: the tabs' natural widths, the room for them, the least width a cap may
// have, and the cap. The name becomes part of the test's name, so it has to be unique and made of
// letters, digits or underscores.
struct SettingsTabCapCase
{
    const char *name;
    QList<int> widths;
    int available;
    int floor;
    // Empty when the tabs fit and need no cap; an exact fit, 50 + 80 + 130 in 260, counts as
    // fitting.
    std::optional<int> cap;
};

class SettingsTabWidthCapTest : public testing::TestWithParam<SettingsTabCapCase>
{};

TEST_P(SettingsTabWidthCapTest, ShortensTheLongestTabsFirst)
{
    const SettingsTabCapCase &c = GetParam();
    EXPECT_EQ(settingsTabWidthCap(c.widths, c.available, c.floor), c.cap);
    // At the floor the tabs may overflow, so the room is not checked: 60 / 3 would give 20, but
    // the floor of 40 wins.
    if (c.cap && *c.cap > c.floor) {
        const int filled = std::accumulate(c.widths.cbegin(), c.widths.cend(), 0,
            [&](int sum, int width) { return sum + std::min(width, *c.cap); });
        EXPECT_LE(filled, c.available) << "the capped tabs overflow";
        // One more pixel of cap for every tab would have to overflow, so less than a pixel per tab
        // is left over. For "twoLongTitles" 50 + 75 + 75 fills 200, and 203 exceeds it.
        EXPECT_GT(filled + int(c.widths.size()), c.available) << "the cap wastes room";
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, SettingsTabWidthCapTest,
    testing::Values(SettingsTabCapCase{"fitting", {50, 80, 130}, 300, 20, std::nullopt},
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

// A screen reader hears the current tab as the selected one, and as
// focused only while the bar has the focus.
TEST(SettingsTabBar, ReadsItsCurrentTabAsSelected)
{
    QWidget window;
    SettingsTabs tabs(&window);
    for (const char *title : {"AI", "Notifications", "About"})
        tabs.addTab(new QWidget, QString::fromLatin1(title));
    tabs.setCurrentIndex(1);
    window.show();
    QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(tabs.tabBar());
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->role(), QAccessible::PageTabList);
    ASSERT_EQ(bar->childCount(), 3);
    QStringList selected;
    for (int i = 0; i < bar->childCount(); ++i) {
        QAccessibleInterface *tab = bar->child(i);
        EXPECT_EQ(tab->role(), QAccessible::PageTab);
        EXPECT_EQ(bar->indexOfChild(tab), i);
        EXPECT_FALSE(tab->state().focused) << "the focus is elsewhere";
        if (tab->state().selected)
            selected.append(tab->text(QAccessible::Name));
    }
    EXPECT_EQ(selected, QStringList{QStringLiteral("Notifications")});
    // Pressed through accessibility, as a screen reader would do it; the tab widget and the
    // reported state both have to follow.
    bar->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(tabs.currentIndex(), 2);
    EXPECT_TRUE(bar->child(2)->state().selected);
    EXPECT_FALSE(bar->child(1)->state().selected);
}

} // namespace
} // namespace quorell
