/*
 * Two roads through the narrow window's chats tab, one switching to an existing wyrle and one
 * creating a new one. Each launches its own app, signs in and narrows the window before its first
 * step. From there every step waits for what the last one should have changed, because the screen
 * may follow a click only later.
 */
#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tools/fakebackend/FakeBackend.h"

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

class MobileChatsRoad : public testing::TestWithParam<QSize>
{};

// The narrow window's chats tab: a person switches to another wyrle, sees
// its overview, starts a new thread and goes back to the overview.
TEST_P(MobileChatsRoad, TheSwitcherOpensAnotherWyrleWhoseNewThreadGoesBackToItsOverview)
{
    AppUnderTest app(GetParam(), QStringLiteral("mobile-chats-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));

    // Only the height comes from the test parameter; the helper takes no width.
    ASSERT_TRUE(narrowToTheWyrleSwitcher(person, GetParam().height()));
    // ASSERT guards steps the rest of the road needs, while EXPECT lets the road go on to its
    // later looks after a failure.
    EXPECT_TRUE(person.seesText(QStringLiteral("Personal")));
    person.look(QStringLiteral("narrow"));

    ASSERT_TRUE(person.clickNamed(QStringLiteral("Switch wyrle")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Studio")));
    person.look(QStringLiteral("switcher"));
    ASSERT_TRUE(person.click(QStringLiteral("Studio")));
    // The sheet lists "Studio" too, so the header can be checked by that text only after the sheet
    // has gone.
    ASSERT_TRUE(person.waitUntil([&] { return person.seenNamed(QStringLiteral("WyrleSwitcherSheet")).isEmpty(); },
        QStringLiteral("the switcher closed")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Studio"))) << "the header names the wyrle picked";
    EXPECT_FALSE(person.seesText(QStringLiteral("Personal")));
    EXPECT_FALSE(person.seenNamed(QStringLiteral("WyrleOverviewView")).isEmpty()) << "its overview is shown";
    person.look(QStringLiteral("studio-overview"));

    ASSERT_TRUE(person.clickNamed(QStringLiteral("New Thread")));
    ASSERT_TRUE(
        person.waitUntil([&] { return !person.seenNamed(QStringLiteral("MobileDraftWyrleChatView")).isEmpty(); },
            QStringLiteral("the new-thread screen")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Back")));
    person.look(QStringLiteral("new-thread"));

    ASSERT_TRUE(person.click(QStringLiteral("Back")));
    // Waiting for the overview first keeps the two checks below from reading the new-thread
    // screen, which shows "Back" as well.
    ASSERT_TRUE(person.waitUntil([&] { return !person.seenNamed(QStringLiteral("WyrleOverviewView")).isEmpty(); },
        QStringLiteral("the overview again")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Studio")));
    EXPECT_FALSE(person.seesText(QStringLiteral("Back")));
    person.look(QStringLiteral("back-at-overview"));
}

// From the narrow window's switcher a person makes a wyrle: the sheet takes
// its name, and the new wyrle opens on its settings, named in the header.
TEST_P(MobileChatsRoad, TheSwitchersNewWyrleCreatesAWyrleThatThenShows)
{
    AppUnderTest app(GetParam(), QStringLiteral("mobile-new-wyrle-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(narrowToTheWyrleSwitcher(person, GetParam().height()));

    ASSERT_TRUE(person.clickNamed(QStringLiteral("Switch wyrle")));
    // The click goes to the very item the wait found, not to a second search by text.
    ASSERT_TRUE(person.click(person.waitToSee(QStringLiteral("New Wyrle\u2026"))));
    // This line of text stands for the sheet being open, and its absence further down for the
    // sheet being closed.
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Yours alone.")));
    EXPECT_TRUE(person.seesText(QStringLiteral("New Wyrle")));
    person.look(QStringLiteral("new-wyrle"));
    // Typing names no field, so the text relies on the sheet having the keyboard in its name
    // field.
    person.type(QStringLiteral("Allotment"));
    ASSERT_TRUE(person.click(QStringLiteral("Create")));

    ASSERT_TRUE(person.waitUntil([&] { return !person.seesText(QStringLiteral("Yours alone.")); },
        QStringLiteral("the sheet closed")));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seenNamed(QStringLiteral("WyrleSettingsView")).isEmpty(); },
        QStringLiteral("the new wyrle's settings")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Allotment")));
    int created = 0;
    // Each comparison adds 0 or 1, so the sum counts the create requests with this name. A create
    // sent twice gives 2 and fails, though the screen could look the same.
    for (const auto &request : app.backend().requests())
        created += request.method == "POST" && request.target == "/api/v1/wyrles"
            && requestJson(request)[QStringLiteral("name")].toString() == QStringLiteral("Allotment");
    EXPECT_EQ(created, 1);
    person.look(QStringLiteral("created"));

    // The new wyrle opened on its settings, so its overview lies one step back.
    ASSERT_TRUE(person.click(QStringLiteral("Back")));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seenNamed(QStringLiteral("WyrleOverviewView")).isEmpty(); },
        QStringLiteral("the new wyrle's overview")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Allotment"))) << "the header names the new wyrle";
    person.look(QStringLiteral("its-overview"));
}

// Runs both roads once for each window size, with the size in the test's name.
INSTANTIATE_TEST_SUITE_P(WindowSizes, MobileChatsRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
