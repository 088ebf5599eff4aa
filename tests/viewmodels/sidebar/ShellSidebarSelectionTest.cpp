/*
 * Checks how the sidebar's highlighted row follows from what the navigator has open, and what
 * choosing a row does in return. The first test runs the plain mapping function over a table; the
 * others build a model on the fixture, choose rows through setSidebarSelection() or
 * listSelectionChanged(), and read the result back from the navigator, the badge log and the
 * recorded surface views. Places inside a wyrle open only after selectWyrle(), while person pages
 * open without one.
 */
#include "viewmodels/sidebar/ShellSidebarSelection.h"

#include "services/analytics/AnalyticsVocabulary.h"
#include "tests/viewmodels/sidebar/ShellSidebarFixture.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

using Item = ShellSidebarItem;
using Person = ShellNavigator::PersonPlace;
using test::navTab;
using test::navW1;

TEST(ShellSidebarSelection, PersonPagesFirstThenTheOpenPlace)
{
    const Thread thread = test::navThread(QStringLiteral("t1"), navW1);
    struct Case
    {
        const char *name;
        // A person page wins over the place beneath it, as in "activity over a thread", where the
        // thread's row is not selected.
        std::optional<Person> person;
        std::optional<WorkspaceTab> place;
        // Absent means that no row is selected, as for settings, a new-thread draft and the usage
        // page. That differs from nothing being open, which selects the overview.
        std::optional<Item> expected;
    };
    const QList<Case> cases{
        {"nothing open", {}, {}, Item{Item::Kind::overview}},
        {"activity over a thread", Person::activity(), navTab(WorkspaceTabType::thread(thread)),
            Item{Item::Kind::activity}},
        {"on me", Person::onMe(), {}, Item{Item::Kind::onMe}},
        {"a settings pane", Person::settings(WorkspaceTabType::usage()), {}, std::nullopt},
        {"a thread", {}, navTab(WorkspaceTabType::thread(thread)), Item::thread(QStringLiteral("t1"))},
        {"adding an agent", {}, navTab(WorkspaceTabType::addRole(navW1)), Item{Item::Kind::agents}},
        {"editing an agent", {},
            WorkspaceTab(QStringLiteral("edit"), WorkspaceTabType::editRole(QStringLiteral("r")),
                QStringLiteral("Edit")),
            Item{Item::Kind::agents}},
        {"the hub", {}, navTab(WorkspaceTabType::hub(navW1)), Item{Item::Kind::overview}},
        {"memory", {}, navTab(WorkspaceTabType::memoryList(navW1)), Item{Item::Kind::memory}},
        {"people", {}, navTab(WorkspaceTabType::wyrlePeople(navW1)), Item{Item::Kind::people}},
        {"connections", {}, navTab(WorkspaceTabType::connectedApps()), Item{Item::Kind::connectedApps}},
        {"automations", {}, navTab(WorkspaceTabType::scheduledTasks()), Item{Item::Kind::automations}},
        {"a new-thread draft", {}, navTab(WorkspaceTabType::draftThread(navW1)), std::nullopt},
        {"the usage page", {}, navTab(WorkspaceTabType::usage()), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sidebarSelection(c.person, c.place), c.expected) << c.name;
}

// Needs a name of its own, since GoogleTest does not allow TEST and TEST_F in one suite and the
// table test above uses the plain form.
class ShellSidebarSelectionTest : public test::ShellSidebarFixture
{};

TEST_F(ShellSidebarSelectionTest, WithoutAWyrleOnlyThePersonPagesOpen)
{
    ShellSidebarModel &sidebar = makeModel();
    EXPECT_EQ(sidebar.sidebarSelection(), Item{Item::Kind::overview});
    // Both rows lie inside a wyrle and none is selected, so the two calls open nothing and record
    // no surface view; the list of views further down holds only the person page.
    sidebar.setSidebarSelection(Item{Item::Kind::tasks}, AnalyticsEntryPoint::placesRow);
    sidebar.setSidebarSelection(Item::thread(QStringLiteral("t1")), AnalyticsEntryPoint::sidebar);
    EXPECT_TRUE(navigator->places().isEmpty());
    EXPECT_FALSE(navigator->personPlace());

    sidebar.listSelectionChanged(Item{Item::Kind::onMe});
    EXPECT_EQ(sidebar.sidebarSelection(), Item{Item::Kind::onMe});
    // The view's name and entry point are joined by "@". A choice that comes from the list counts
    // as made from the sidebar without the caller saying so.
    EXPECT_EQ(surfaceViews(), QStringList{QStringLiteral("on_me@sidebar")});
}

TEST_F(ShellSidebarSelectionTest, ChoosingActivityClearsTheDotAndMarksTheNewestSignatureSeen)
{
    ShellSidebarModel &sidebar = makeModel();
    sidebar.setSidebarSelection(Item{Item::Kind::activity}, AnalyticsEntryPoint::sidebar);
    // The first choice found no signature and could only clear the dot. With one present, the
    // second choice clears the dot and then marks the signature seen, which gives three entries in
    // all.
    latestSignature = QStringLiteral("sig-7");
    // Leaves the activity page, so that the next choice really opens it again.
    navigator->openPersonPlace(Person::onMe());
    sidebar.setSidebarSelection(Item{Item::Kind::activity}, AnalyticsEntryPoint::sidebar);
    EXPECT_EQ(badge, (test::lines({"unread 0", "unread 0", "seen sig-7"})));
    EXPECT_EQ(sidebar.sidebarSelection(), Item{Item::Kind::activity});
}

TEST_F(ShellSidebarSelectionTest, ReopeningTheShownPlaceRecordsNoSecondSurfaceAndAClearedSelectionNothing)
{
    ShellSidebarModel &sidebar = makeModel();
    navigator->selectWyrle(navW1);
    sidebar.setSidebarSelection(Item{Item::Kind::memory}, AnalyticsEntryPoint::placesRow);
    sidebar.setSidebarSelection(Item{Item::Kind::memory}, AnalyticsEntryPoint::placesRow);
    // A list can report an empty selection without the user having chosen anything; the open place
    // must survive it and stay selected.
    sidebar.listSelectionChanged(std::nullopt);
    EXPECT_EQ(sidebar.sidebarSelection(), Item{Item::Kind::memory});
    EXPECT_EQ(surfaceViews().size(), 1);
    EXPECT_TRUE(surfaceViews().first().endsWith(QStringLiteral("@places_row")));
}

TEST_F(ShellSidebarSelectionTest, ChoosingAThreadRowOpensItAndFetchesTheListAfresh)
{
    // Answers each list request with an empty list, so the fetch set off by opening a thread can
    // finish.
    lists().always(listReply({}));
    ShellSidebarModel &sidebar = makeModel();
    navigator->selectWyrle(navW1);
    home.setWyrleThreads({test::sidebarThread(QStringLiteral("t1"), navW1, 1, QStringLiteral("Plan"))});
    // The thread has no title and is in the archived list only, so opening it shows both that
    // archived rows are looked up and that the place falls back to "Untitled".
    sidebar.setArchivedThreads({test::sidebarThread(QStringLiteral("a1"), navW1, 2, {}, true)});

    // The id is in neither list. Without a thread there is nothing to open, so the choice is
    // dropped.
    sidebar.listSelectionChanged(Item::thread(QStringLiteral("gone")));
    EXPECT_TRUE(navigator->places().isEmpty());

    sidebar.listSelectionChanged(Item::thread(QStringLiteral("a1")));
    EXPECT_EQ(sidebar.sidebarSelection(), Item::thread(QStringLiteral("a1")));
    EXPECT_EQ(navigator->currentPlace()->title(), QStringLiteral("Untitled"));
    EXPECT_EQ(surfaceViews().size(), 1);
    // The fetch starts asynchronously, so the event loop has to run before the request can be
    // seen. It asks for the active list although the chosen thread is archived.
    ASSERT_TRUE(test::pumpUntil([&] { return !listRequests().isEmpty(); }));
    EXPECT_EQ(listRequests(), QStringList{QStringLiteral("w1 active")});
}

} // namespace
} // namespace quorell
