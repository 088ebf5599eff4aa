#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/LayoutSteps.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tests/support/FakeNotificationServer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

class MobileLinkRoad : public testing::TestWithParam<QSize>
{};

// The narrow layout, as a phone-wide window shows it.
const QSize narrowWindow(420, 760);

// A person who turned notifications on narrows the window while an agent
// in another thread waits for their approval. The notification takes them
// to that thread in the narrow layout: the wyrle tab opens on it, once.
TEST_P(MobileLinkRoad, AThreadNotificationOpensItsThreadInTheNarrowLayout)
{
    AppUnderTest app(GetParam(), QStringLiteral("mobile-link-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(openWeeklyPlanning(person));

    const QString offer = QStringLiteral("Get a notification when ");
    ASSERT_TRUE(askThenLookElsewhere(app, QStringLiteral("What matters most this week?")));
    ASSERT_TRUE(person.waitToSeeContaining(offer));
    ASSERT_TRUE(person.click(QStringLiteral("Turn on")));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seesTextContaining(offer); }, QStringLiteral("the offer taken")));
    ASSERT_TRUE(openThread(person, QStringLiteral("Weekly planning")));
    ASSERT_TRUE(person.waitToSeeContaining(QStringLiteral("What matters most this week?")));

    const QString approval = QStringLiteral("Please approve a search of my notes");
    ASSERT_TRUE(askThenLookElsewhere(app, approval));
    ASSERT_TRUE(app.notificationServer().waitForNotifications(1));
    const test::ServerNotification shown = app.notificationServer().notifications().constLast();

    // Narrowed, the window shows the tabs of the narrow layout instead of
    // the sidebar, and the planning thread is not on screen.
    person.resizeWindow(narrowWindow);
    ASSERT_TRUE(person.waitUntil([&] { return person.window().width() < GetParam().width(); },
        QStringLiteral("the window to narrow")));
    const QStringList tabs{QStringLiteral("Wyrle"), QStringLiteral("Activity"), QStringLiteral("On me")};
    // The layout changes as the window's new size arrives: the person waits
    // for the tabs, not only for the sidebar to go.
    EXPECT_TRUE(person.waitUntil(
        [&] {
            return person.seenNamed(QStringLiteral("sidebar-column")).isEmpty()
                && std::ranges::all_of(tabs, [&](const QString &tab) { return person.seesText(tab); });
        },
        QStringLiteral("the narrow layout's tabs in place of the sidebar")));
    EXPECT_FALSE(person.seesTextContaining(approval));
    person.look(QStringLiteral("narrowed"));

    app.notificationServer().invokeAction(shown.id, QStringLiteral("default"));
    ASSERT_TRUE(person.waitToSeeContaining(approval));
    person.look(QStringLiteral("opened-from-notification"));
    EXPECT_EQ(person.countShowing(approval), 1) << "the thread opened once, on one page";
    EXPECT_TRUE(person.seesText(QStringLiteral("On me"))) << "still the narrow layout";
    EXPECT_TRUE(person.seenNamed(QStringLiteral("sidebar-column")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, MobileLinkRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
