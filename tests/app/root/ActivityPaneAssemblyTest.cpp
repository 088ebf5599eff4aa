#include "app/AppRoot.h"

#include "services/activity/ActivityBadgeStore.h"
#include "tests/app/root/DemoHome.h"
#include "tests/ui/SavedGrab.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/FakeBackend.h"
#include "ui/activity/ActivitySectionView.h"
#include "ui/activity/ActivityView.h"
#include "ui/sidebar/ShellSidebar.h"
#include "ui/sidebar/SidebarLabelRow.h"

#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// The sidebar's Activity opens the page in the content column; it lists the
// demo workspace's items and marks them seen.
TEST(ActivityPaneAssembly, TheDemoActivityPageListsTheWorkspacesItems)
{
    fake::FakeBackend backend;
    fake::serveDemo(backend);
    ASSERT_TRUE(backend.listen());
    const QTemporaryDir folder;
    const auto root = test::makeTestRoot(folder, test::demoKeys(backend));
    const QPointer<HomeView> home = test::openDemoHome(*root);
    ASSERT_TRUE(home);

    QPointer<SidebarLabelRow> activity;
    ASSERT_TRUE(test::pumpUntil([&] {
        activity = root->mainWindow().findChild<SidebarLabelRow *>(QStringLiteral("sidebar-activity"));
        return activity != nullptr;
    }));
    QTest::mouseClick(activity, Qt::LeftButton);

    QPointer<ActivityView> page;
    ASSERT_TRUE(test::pumpUntil([&] {
        page = root->mainWindow().findChild<ActivityView *>(QStringLiteral("ActivityView"));
        return page && page->finishedSection().rowIds().size() == 2;
    }));
    EXPECT_EQ(page->finishedSection().rowIds(),
        (QStringList{QStringLiteral("finished:c1d2e3f4-0003-4a00-8000-000000000003"),
            QStringLiteral("finished:c1d2e3f4-0001-4a00-8000-000000000001")}));
    const QStringList waiting = page->waitingSection().rowIds();
    EXPECT_TRUE(waiting.contains(QStringLiteral("invite:e7f8a9b0-0001-4c00-8000-000000000001")));
    EXPECT_TRUE(waiting.contains(QStringLiteral("budget:openai-2025-03-02T12:00:00Z")));
    EXPECT_TRUE(test::pumpUntil([&] { return !root->activityBadges().hasUnreadActivity(); }));
    test::saveGrab(root->mainWindow(), QStringLiteral("ActivityPaneAssembly-demo"));

    // A finished reply opens its thread in the content column.
    auto *launch = page->findChild<QAbstractButton *>(
        QStringLiteral("activity-finished:c1d2e3f4-0003-4a00-8000-000000000003"));
    ASSERT_TRUE(launch);
    QTest::mouseClick(launch, Qt::LeftButton);
    EXPECT_TRUE(test::pumpUntil([&] { return page.isNull(); }));

    ASSERT_TRUE(test::signOutOfDemoHome(*root));
}

} // namespace
} // namespace quorell
