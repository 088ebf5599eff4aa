/*
 * Checks a StoneTabBar by itself, in its layout, its presses, its drawn colours and what it tells
 * a screen reader. The bar does not own the selection: it reads and writes the fixture's through a
 * get and set pair, and reports a press on the shown tab through a separate callback. The tests
 * therefore compare three records, the selection, the count of writes and the list of reselects.
 * Colours are checked by counting pixels in a grab of the bar against the theme in force.
 */
#include "ui/mobile/StoneTabBar.h"

#include "tests/support/Async.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "ui/sidebar/ActivityMarks.h"

#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

using BarTab = MobileRootTab;

// The bar at the foot of a narrow window; its selection is the test's, and
// reselects are written down.
class StoneTabBarTest : public ::testing::Test
{
protected:
    // Set selection before calling this if the bar is to start on another tab. The theme comes
    // before the widgets, so that they are built and drawn under the chosen scheme.
    StoneTabBar &show(ColorScheme scheme = ColorScheme::light)
    {
        theme.emplace(scheme);
        window = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        // The stretch takes all spare height and so holds the bar at the foot of the window. With
        // no margins the bar spans the full width.
        column->addStretch(1);
        bar = new StoneTabBar(
            {.get = [this] { return selection; },
                .set =
                    [this](const BarTab &tab) {
                        // Writes are counted as well as stored, because writing the tab that is
                        // already shown would leave selection unchanged and go unnoticed.
                        selection = tab;
                        ++writes;
                    }},
            [this](BarTab tab) { reselected.append(tab); }, window.get());
        column->addWidget(bar);
        window->resize(360, 200);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return *bar;
    }

    // Asks the accessibility interface, as a screen reader does, and not the widget's own
    // property.
    static QString accessibleName(QWidget &widget)
    {
        return QAccessible::queryAccessibleInterface(&widget)->text(QAccessible::Name);
    }
    static bool accessiblySelected(QWidget &widget)
    {
        return QAccessible::queryAccessibleInterface(&widget)->state().selected;
    }

    // How many pixels of the item are drawn near the colour.
    int inkPixels(const QImage &grab, BarTab tab, const QColor &ink) const
    {
        // The item's rectangle is in the bar's coordinates and is used directly as pixels, so the
        // grab has to be of the bar itself at one pixel per unit.
        const QRect area = bar->item(tab)->geometry();
        int count = 0;
        // Both loops include the end, because QRect's bottom and right are the last row and column
        // inside: a top of 0 and a height of 10 give a bottom of 9.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += test::nearColor(grab.pixelColor(x, y), ink, 6) ? 1 : 0;
        return count;
    }

    void TearDown() override
    {
        // The widgets go while their theme is still in force.
        window.reset();
        theme.reset();
    }

    std::optional<test::AppTheme> theme;
    std::unique_ptr<QWidget> window;
    StoneTabBar *bar = nullptr;
    BarTab selection = BarTab::wyrle;
    int writes = 0;
    QList<BarTab> reselected;
};

TEST_F(StoneTabBarTest, ThreeEqualItemsSelectAnotherTabOrReselectTheShownOne)
{
    StoneTabBar &tabs = show();
    EXPECT_GE(tabs.height(), StoneTabBar::topSpace + StoneTabBar::itemMinimumHeight);
    for (const BarTab tab : allMobileRootTabs) {
        SCOPED_TRACE(mobileRootTabTitle(tab).toStdString());
        QAbstractButton *item = tabs.item(tab);
        EXPECT_EQ(item->text(), mobileRootTabTitle(tab));
        EXPECT_GE(item->height(), StoneTabBar::itemMinimumHeight);
        // In a window 360 wide each item should be 120. The leeway of 1 covers widths that do not
        // divide by three.
        EXPECT_NEAR(item->width(), tabs.width() / 3, 1) << "the items share the bar";
        EXPECT_EQ(item->y(), StoneTabBar::topSpace);
    }

    // The bar starts on wyrle, so this press goes to the reselect callback and must leave the
    // selection alone.
    test::clickThroughWindow(*tabs.item(BarTab::wyrle));
    EXPECT_EQ(reselected, QList<BarTab>{BarTab::wyrle});
    EXPECT_EQ(writes, 0) << "the shown tab is not written again";

    test::clickThroughWindow(*tabs.item(BarTab::activity));
    EXPECT_EQ(selection, BarTab::activity);
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(accessiblySelected(*tabs.item(BarTab::activity)));
    EXPECT_FALSE(accessiblySelected(*tabs.item(BarTab::wyrle)));
    // Near the item's edge: the whole rectangle takes the press.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
        tabs.item(BarTab::activity)->mapTo(window.get(), QPoint(2, 2)));
    // Activity was selected by the press before, so the one at its corner counts as a reselect. A
    // press that only the symbol or text could take would have added nothing.
    EXPECT_EQ(reselected, (QList<BarTab>{BarTab::wyrle, BarTab::activity}));

    // A change the owner makes elsewhere is drawn once it tells the bar.
    selection = BarTab::onMe;
    // The test changed selection directly and not through set, so the bar cannot know of it until
    // it is told.
    tabs.selectionChanged();
    EXPECT_TRUE(accessiblySelected(*tabs.item(BarTab::onMe)));
    test::clickThroughWindow(*tabs.item(BarTab::onMe));
    // The bar compares the press with the new selection. Had it kept its own copy, this would have
    // counted as a write to On me.
    EXPECT_EQ(reselected.last(), BarTab::onMe);
}

TEST_F(StoneTabBarTest, TheSelectedItemIsDrawnInTheAccentAndOnlyActivityShowsTheWaitingMark)
{
    StoneTabBar &tabs = show();
    const QColor accent = theme->color(StoneColor::accent);
    const QColor secondary = theme->color(StoneColor::textSecondary);
    QImage grab = test::grabAndSave(tabs, QStringLiteral("StoneTabBar-wyrle"));
    // Taken at mid-width, one row above the last, to read the bar's background away from its top
    // line.
    EXPECT_TRUE(
        test::nearColor(grab.pixelColor(tabs.width() / 2, tabs.height() - 2), theme->color(StoneColor::selection)));
    EXPECT_TRUE(test::nearColor(grab.pixelColor(tabs.width() / 2, 0), theme->color(StoneColor::hairline)))
        << "a hairline along the top";
    // More than 10 pixels shows that the symbol or text is drawn in the colour without depending
    // on the exact shapes of the font. The other tab must have none at all.
    EXPECT_GT(inkPixels(grab, BarTab::wyrle, accent), 10);
    EXPECT_EQ(inkPixels(grab, BarTab::activity, accent), 0);
    EXPECT_GT(inkPixels(grab, BarTab::activity, secondary), 10);
    EXPECT_FALSE(tabs.waitingMark()->isVisible());
    EXPECT_EQ(accessibleName(*tabs.item(BarTab::activity)), QStringLiteral("Activity"));

    tabs.setAnythingWaiting(true);
    WaitingMark *mark = tabs.waitingMark();
    ASSERT_TRUE(mark->isVisible());
    EXPECT_EQ(mark->parentWidget(), tabs.item(BarTab::activity));
    // The mark's geometry is relative to the item, its parent, and rect() starts at the item's own
    // corner, so the two centres can be compared directly.
    const QRect markArea = mark->geometry();
    const QRect item = tabs.item(BarTab::activity)->rect();
    EXPECT_GT(markArea.center().x(), item.center().x()) << "over the symbol's trailing side";
    EXPECT_LT(markArea.center().y(), item.center().y()) << "over the symbol's top";
    // The mark is only a drawing, so the waiting state has to be in the item's name too. The other
    // two names must stay as they are.
    EXPECT_EQ(accessibleName(*tabs.item(BarTab::activity)), QStringLiteral("Activity, waiting for you"));
    EXPECT_EQ(accessibleName(*tabs.item(BarTab::wyrle)), QStringLiteral("Wyrle"));
    EXPECT_EQ(accessibleName(*tabs.item(BarTab::onMe)), QStringLiteral("On me"));
    test::grabAndSave(tabs, QStringLiteral("StoneTabBar-waiting"));

    tabs.setAnythingWaiting(false);
    // The same mark object is hidden again, so the pointer taken above is still good.
    EXPECT_FALSE(mark->isVisible());
    EXPECT_EQ(accessibleName(*tabs.item(BarTab::activity)), QStringLiteral("Activity"));
}

TEST_F(StoneTabBarTest, TheDarkSchemeDrawsFromTheDarkPalette)
{
    // Set before show(), so the bar's first drawing already has On me selected.
    selection = BarTab::onMe;
    StoneTabBar &tabs = show(ColorScheme::dark);
    tabs.setAnythingWaiting(true);
    const QImage grab = test::grabAndSave(tabs, QStringLiteral("StoneTabBar-dark"));
    EXPECT_TRUE(
        test::nearColor(grab.pixelColor(tabs.width() / 2, tabs.height() - 2), theme->color(StoneColor::selection)));
    // The colours come from the theme that show() set, so they are the dark scheme's values and
    // not those of the light test.
    EXPECT_GT(inkPixels(grab, BarTab::onMe, theme->color(StoneColor::accent)), 10);
    EXPECT_EQ(inkPixels(grab, BarTab::wyrle, theme->color(StoneColor::accent)), 0);
}

} // namespace
} // namespace quorell
