/*
 * One parameterised GoogleTest case drives the running app through a Person, once for each size
 * that roadWindowSizes() gives. The steps form a chain: each starts on the screen the one before
 * it left, so ASSERT guards the moves and EXPECT the details seen on the way. The calls to look
 * name the stages in between.
 */
#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

class MobileSettingsRoad : public testing::TestWithParam<QSize>
{};

// The narrow window's settings: from the wyrle switcher a person opens the
// list of panes, opens the account pane (the real one, with the demo
// profile), goes back to the list and reads the terms from About.
TEST_P(MobileSettingsRoad, TheSwitcherOpensTheSettingsListAndItsAccountPane)
{
    AppUnderTest app(GetParam(), QStringLiteral("mobile-settings"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));

    // Only the height of the size is handed on; the width the app was launched with plays no part
    // in this call.
    ASSERT_TRUE(narrowToTheWyrleSwitcher(person, GetParam().height()));
    ASSERT_TRUE(person.clickNamed(QStringLiteral("Switch wyrle")));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seenNamed(QStringLiteral("wyrle-switcher-settings")).isEmpty(); },
        QStringLiteral("the switcher's settings row")));
    ASSERT_TRUE(person.clickNamed(QStringLiteral("wyrle-switcher-settings")));

    ASSERT_TRUE(person.waitUntil([&] { return !person.seenNamed(QStringLiteral("SettingsList")).isEmpty(); },
        QStringLiteral("the list of settings")));
    // EXPECT inside the loop lets one missing row be reported without hiding the rest, and the
    // streamed text names the row.
    for (const QString &row : {QStringLiteral("AI connections"), QStringLiteral("Connected apps"),
             QStringLiteral("Learning & skills"), QStringLiteral("Usage and budget"), QStringLiteral("Appearance"),
             QStringLiteral("Notifications"), QStringLiteral("Profile and account"), QStringLiteral("About")})
        EXPECT_TRUE(person.seesText(row)) << row.toStdString();
    // An absence proves something only once the list is up, so this stays after the wait for
    // SettingsList and the row checks.
    EXPECT_FALSE(person.seesText(QStringLiteral("This Computer"))) << "This Computer has no row";
    person.look(QStringLiteral("settings-list"));

    ASSERT_TRUE(person.click(QStringLiteral("Profile and account")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("demo@example.com")));
    // The demo address has been seen by now, so the check runs against a filled pane and not one
    // still opening.
    EXPECT_TRUE(person.seenNamed(QStringLiteral("SettingsPaneView")).isEmpty()) << "a placeholder stands for the pane";
    EXPECT_TRUE(person.seesText(QStringLiteral("Edit Profile")));
    person.look(QStringLiteral("account-pane"));

    ASSERT_TRUE(person.click(QStringLiteral("Back")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Profile and account")));
    EXPECT_FALSE(person.seesText(QStringLiteral("demo@example.com")));
    person.look(QStringLiteral("back-at-list"));

    ASSERT_TRUE(person.click(QStringLiteral("About")));
    ASSERT_TRUE(person.click(QStringLiteral("Terms & Conditions")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Quorell Terms of Service")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Read the Terms of Service on quorell.com")));
    person.look(QStringLiteral("about-terms"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, MobileSettingsRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
