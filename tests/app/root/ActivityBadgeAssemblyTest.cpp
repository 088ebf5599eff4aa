#include "app/AppRoot.h"

#include "services/activity/ActivityBadgeStore.h"
#include "services/place/PlaceStore.h"
#include "tests/app/root/DemoHome.h"
#include "tests/ui/SavedGrab.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/FakeBackend.h"
#include "ui/sidebar/ShellSidebar.h"
#include "ui/sidebar/SidebarLabelRow.h"
#include "ui/sidebar/SidebarPlaceAreas.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// The demo's summary lights the sidebar's Activity dot; opening Activity puts
// it out and records what was seen in the user's place.
TEST(ActivityBadgeAssembly, TheDemoSummaryLightsTheSidebarUntilActivityIsOpened)
{
    fake::FakeBackend backend;
    fake::serveDemo(backend);
    // Nothing waits for the person: the demo's conversation that waits would
    // mark the row as waiting, in place of the dot, once Activity has read
    // it back.
    const QJsonObject noTurns{{QStringLiteral("turns"), QJsonArray{}}};
    backend.on("GET", "/api/v1/turns/active").always(fake::Reply::json(noTurns));
    backend.on("GET", "/api/v1/turns/waiting").always(fake::Reply::json(noTurns));
    ASSERT_TRUE(backend.listen());
    const QTemporaryDir folder;
    const auto root = test::makeTestRoot(folder, test::demoKeys(backend));
    const QPointer<HomeView> home = test::openDemoHome(*root);
    ASSERT_TRUE(home);

    QPointer<ShellSidebar> sidebar;
    ASSERT_TRUE(test::pumpUntil([&] {
        sidebar = root->mainWindow().findChild<ShellSidebar *>(QStringLiteral("ShellSidebar"));
        return sidebar != nullptr;
    }));
    ASSERT_TRUE(root->activityBadges());
    ActivityBadgeStore &badges = *root->activityBadges();
    ASSERT_TRUE(test::pumpUntil([&] { return badges.hasUnreadActivity(); }));
    EXPECT_EQ(badges.unreadReplies().size(), 3);
    ASSERT_TRUE(test::pumpUntil(
        [&] { return sidebar->isVisible() && sidebar->bottomArea()->activityMark() == ActivityRowMark::unread; }));
    test::saveGrab(*sidebar, QStringLiteral("ActivityBadgeAssembly-unread"));

    auto *activity = sidebar->findChild<SidebarLabelRow *>(QStringLiteral("sidebar-activity"));
    ASSERT_TRUE(activity);
    QTest::mouseClick(activity, Qt::LeftButton);

    EXPECT_TRUE(test::pumpUntil([&] { return sidebar->bottomArea()->activityMark() == ActivityRowMark::none; }));
    EXPECT_FALSE(badges.hasUnreadActivity());
    ASSERT_TRUE(root->placeStore());
    const std::optional<PlaceState::Stamped<QString>> seen = root->placeStore()->currentState().activitySeen;
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->value, badges.latestSignature());

    ASSERT_TRUE(test::signOutOfDemoHome(*root));
    EXPECT_FALSE(root->activityBadges()) << "the badge went with the account's session";
}

} // namespace
} // namespace quorell
