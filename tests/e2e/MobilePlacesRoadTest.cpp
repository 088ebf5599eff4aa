#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/LayoutSteps.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

class MobilePlacesRoad : public testing::TestWithParam<QSize>
{};

// The narrow window's size: a phone-wide column.
constexpr QSize mobilePlacesNarrow(420, 760);

// The chats tab's overview row of a thread.
SeenItem mobileOverviewRow(Person &person, const QString &title)
{
    const SeenItem row = overviewThreadRow(person, title);
    return row && Person::around(row.view, QStringLiteral("MobileChatsRootView")) ? row : SeenItem();
}

testing::AssertionResult waitForMobileOverviewRow(Person &person, const QString &title)
{
    return person.waitUntil(
        [&] {
            const SeenItem row = lookForOverviewRow(person, {title});
            return row && Person::around(row.view, QStringLiteral("MobileChatsRootView"));
        },
        QStringLiteral("the chats tab's row \"") + title + QStringLiteral("\""));
}

// Back at the top of the stack, and the overview under it again.
testing::AssertionResult goBackToTheOverview(Person &person, const QString &rowTitle)
{
    if (auto clicked = person.click(QStringLiteral("Back")); !clicked)
        return clicked;
    return waitForMobileOverviewRow(person, rowTitle);
}

testing::AssertionResult waitForTheOverviewToGo(Person &person, const QString &rowTitle, const QString &what)
{
    return person.waitUntil(
        [&] { return !mobileOverviewRow(person, rowTitle) && person.seesText(QStringLiteral("Back")); }, what);
}

// In a window narrowed to a phone's width, a person opens a thread from the
// chats tab's overview and sees it, goes back, opens the personal wyrle's
// memory and agents from the places row, switches to the shared wyrle and
// opens its people, then its settings from the header, going back from each.
TEST_P(MobilePlacesRoad, APersonVisitsAThreadThePlacesAndTheSettingsFromTheNarrowOverview)
{
    AppUnderTest app(GetParam(), QStringLiteral("mobile-places-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));

    person.resizeWindow(mobilePlacesNarrow);
    ASSERT_TRUE(person.waitUntil([&] { return !person.seenWithText(QStringLiteral("On me")).isEmpty(); },
        QStringLiteral("the narrow layout's tab bar")));
    // The title names what the narrow layout shows.
    EXPECT_EQ(person.window().windowTitle(), QStringLiteral("Personal — Overview"));
    const QString planning = QStringLiteral("Weekly planning");
    ASSERT_TRUE(waitForMobileOverviewRow(person, planning));
    person.look(QStringLiteral("narrow-overview"));

    // A row opens its thread over the overview.
    ASSERT_TRUE(clickOverviewRow(person, planning));
    ASSERT_TRUE(waitForTheOverviewToGo(person, planning, QStringLiteral("the thread over the overview")));
    EXPECT_TRUE(person.waitToSeeContaining(QStringLiteral("press Ctrl to compare"))) << "the thread's newest message";
    person.look(QStringLiteral("thread"));
    ASSERT_TRUE(goBackToTheOverview(person, planning));
    person.look(QStringLiteral("back-from-thread"));

    // The places row's tiles show only their symbols: a person finds them
    // by name. The memory pages first.
    ASSERT_TRUE(person.clickNamed(QStringLiteral("Memory")));
    ASSERT_TRUE(waitForTheOverviewToGo(person, planning, QStringLiteral("the memory pages")));
    EXPECT_TRUE(person.waitToSee(QStringLiteral("What this wyrle is for")));
    person.look(QStringLiteral("memory"));
    ASSERT_TRUE(goBackToTheOverview(person, planning));

    // And its agents.
    ASSERT_TRUE(person.clickNamed(QStringLiteral("Agents")));
    ASSERT_TRUE(waitForTheOverviewToGo(person, planning, QStringLiteral("the agents page")));
    EXPECT_FALSE(person.seenNamed(QStringLiteral("WyrleAgentsView")).isEmpty());
    person.look(QStringLiteral("agents"));
    ASSERT_TRUE(goBackToTheOverview(person, planning));

    // A personal wyrle has no people; the shared one, picked in the
    // switcher, has them.
    EXPECT_TRUE(person.seenNamed(QStringLiteral("People")).isEmpty());
    ASSERT_TRUE(person.clickNamed(QStringLiteral("Switch wyrle")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Studio")));
    ASSERT_TRUE(person.click(QStringLiteral("Studio")));
    // The shared wyrle's rows may be retitled by its reload: the overview
    // itself is what a person waits for there.
    const auto studioOverview = [&person](const QString &what) {
        return person.waitUntil(
            [&person] {
                return !person.seenNamed(QStringLiteral("WyrleOverviewView")).isEmpty()
                    && !person.seesText(QStringLiteral("Back"))
                    && !person.seenNamed(QStringLiteral("People")).isEmpty();
            },
            what);
    };
    const auto studioBack = [&person, &studioOverview] {
        if (auto clicked = person.click(QStringLiteral("Back")); !clicked)
            return clicked;
        return studioOverview(QStringLiteral("the shared wyrle's overview again"));
    };
    ASSERT_TRUE(studioOverview(QStringLiteral("the shared wyrle's overview with its people")));
    person.look(QStringLiteral("shared-overview"));
    ASSERT_TRUE(person.clickNamed(QStringLiteral("People")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Members")));
    person.look(QStringLiteral("people"));
    ASSERT_TRUE(studioBack());

    // The header's settings button opens the wyrle's settings.
    ASSERT_TRUE(person.clickNamed(QStringLiteral("Wyrle Settings")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Back")));
    person.look(QStringLiteral("wyrle-settings"));
    ASSERT_TRUE(studioBack());
    person.look(QStringLiteral("back-at-overview"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, MobilePlacesRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
