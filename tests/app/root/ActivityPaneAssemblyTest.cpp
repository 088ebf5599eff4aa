/*
 * Signs the demo user in against a fake backend, clicks the sidebar's Activity row and waits until
 * the page shows three given entries at the same time. The waits look each widget up afresh, since
 * the window makes them while events are pumped, and keep the last find in a QPointer, so that a
 * widget destroyed in between reads as null.
 */
#include "app/AppRoot.h"

#include "tests/app/root/DemoHome.h"
#include "tests/ui/SavedGrab.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/FakeBackend.h"
#include "ui/activity/ActivityView.h"
#include "ui/sidebar/ShellSidebar.h"
#include "ui/sidebar/SidebarLabelRow.h"

#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// False for a child that isn't made yet as well as for a hidden one, so it can be polled while the
// page fills.
bool isShownIn(const QWidget &page, const QString &objectName)
{
    const auto *widget = page.findChild<QWidget *>(objectName);
    return widget && widget->isVisible();
}

// The sidebar's Activity opens the page, which lists what the demo summary
// holds: the invitation and the budget alert waiting, and the reply of a
// thread that waits for nothing.
TEST(ActivityPaneAssembly, TheDemoUsersActivityPageListsTheSummary)
{
    fake::FakeBackend backend;
    fake::serveDemo(backend);
    ASSERT_TRUE(backend.listen());
    const QTemporaryDir folder;
    const auto root = test::makeTestRoot(folder, test::demoKeys(backend));
    ASSERT_TRUE(test::openDemoHome(*root));

    QPointer<SidebarLabelRow> activity;
    ASSERT_TRUE(test::pumpUntil([&] {
        activity = root->mainWindow().findChild<SidebarLabelRow *>(QStringLiteral("sidebar-activity"));
        return activity && activity->isVisible();
    }));
    QTest::mouseClick(activity, Qt::LeftButton);

    QPointer<ActivityView> page;
    const bool listed = test::pumpUntil([&] {
        page = root->mainWindow().findChild<ActivityView *>(QStringLiteral("ActivityView"));
        return page && page->isVisible() && isShownIn(*page, QStringLiteral("WyrleInviteCard"))
            && isShownIn(*page, QStringLiteral("BudgetAlertCard"))
            && isShownIn(*page, QStringLiteral("activity-finished:") + test::weeklyPlanningThread);
    });
    // Grabbed before the verdict below, so that a page that never listed everything still gets its
    // picture.
    if (page)
        test::saveGrab(*page, QStringLiteral("ActivityPaneAssembly-demo"));
    EXPECT_TRUE(listed);

    ASSERT_TRUE(test::signOutOfDemoHome(*root));
}

} // namespace
} // namespace quorell
