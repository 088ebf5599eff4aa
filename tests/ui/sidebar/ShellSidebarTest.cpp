#include "ui/sidebar/ShellSidebar.h"

#include "tests/support/Async.h"
#include "tests/ui/SavedGrab.h"
#include "tests/viewmodels/sidebar/ShellSidebarFixture.h"
#include "ui/design/StonePalette.h"
#include "ui/design/ThemeApplier.h"
#include "ui/sidebar/ShellSidebarThreadList.h"
#include "ui/sidebar/SidebarLabelRow.h"
#include "ui/sidebar/SidebarPlaceAreas.h"
#include "viewmodels/sidebar/ShellSidebarSearch.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

using test::navW1;
using test::sidebarWyrle;

// The column over the sidebar fixture's model, 260 wide as the shell shows it.
class ShellSidebarTest : public test::ShellSidebarFixture
{
protected:
    void TearDown() override
    {
        column.reset();
        ShellSidebarFixture::TearDown();
    }

    ShellSidebar &showColumn()
    {
        column = std::make_unique<ShellSidebar>(ShellSidebar::Dependencies{.model = *model, .clock = clock});
        column->setPalette(stoneWidgetPalette(ColorScheme::light));
        column->resize(260, 520);
        column->show();
        test::pumpEvents();
        return *column;
    }

    SidebarLabelRow *row(const char *objectName) const
    {
        return column->findChild<SidebarLabelRow *>(QString::fromUtf8(objectName));
    }

    std::unique_ptr<ShellSidebar> column;
};

TEST_F(ShellSidebarTest, TheColumnStacksItsAreasAndStartsTheSidebarWhenFirstShown)
{
    navigator->selectWyrle(navW1);
    makeModel({sidebarWyrle(navW1)});
    home.setSidebarSearchRequested(true);
    ShellSidebar &sidebar = showColumn();

    // The first showing takes the shell's pending search request.
    EXPECT_TRUE(model->search().isSearching());
    EXPECT_FALSE(home.sidebarSearchRequested());

    const int top = sidebar.topArea()->geometry().bottom();
    EXPECT_LE(top, sidebar.threadList()->geometry().top());
    EXPECT_LE(sidebar.threadList()->geometry().bottom(), sidebar.bottomArea()->geometry().top());
    EXPECT_EQ(sidebar.bottomArea()->geometry().bottom(), sidebar.height() - 1);
    // The column is the sidebar's colour, even where no child paints.
    const QImage image = test::grabAndSave(sidebar, QStringLiteral("ShellSidebar-column"));
    EXPECT_EQ(image.pixelColor(sidebar.threadList()->geometry().center()),
        stoneColor(StoneColor::selection, ColorScheme::light));
}

TEST_F(ShellSidebarTest, EveryListShowsTheOneSelectionAndChoosesThroughTheModel)
{
    navigator->selectWyrle(navW1);
    makeModel({sidebarWyrle(navW1)});
    showColumn();
    navigator->openOverview();
    test::pumpEvents();
    EXPECT_TRUE(row("sidebar-overview")->isSelected());

    QTest::mouseClick(row("sidebar-activity"), Qt::LeftButton);
    test::pumpEvents();
    EXPECT_EQ(navigator->personPlace(), ShellNavigator::PersonPlace::activity());
    EXPECT_TRUE(row("sidebar-activity")->isSelected());
    EXPECT_FALSE(row("sidebar-overview")->isSelected());
    EXPECT_EQ(surfaceViews().constLast(), QStringLiteral("activity@sidebar"));
}

} // namespace
} // namespace quorell
