// Selection, person places, the change rules of the published fields, the
// restored selection, the overview's question and the analytics surface.

#include "viewmodels/shell/ShellNavigator.h"

#include "models/navigation/SettingsPane.h"
#include "models/navigation/ShellSidebarItem.h"
#include "services/analytics/AnalyticsSurface.h"
#include "tests/viewmodels/shell/ShellNavigatorFixture.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

using namespace quorell;
using namespace std::chrono_literals;

using test::navTab;
using test::navThread;
using test::navW1;
using test::navW2;
using test::navW3;

namespace {

using PersonPlace = ShellNavigator::PersonPlace;
using Surface = ShellNavigator::Surface;

// Checks how user navigation and direct writes change the navigator's published fields, and what
// follows from them in the visits, the signposts, the app state and the analytics surface. Two
// counters have to be kept apart: destinationChanges counts user navigations, even those that lead
// nowhere new, while placeGeneration advances only when the shown place moves. Restoring a
// selection and the plain setters change fields without counting as a navigation. An overview
// answer opens its thread only if the user has not moved since asking.
class ShellNavigatorTest : public test::ShellNavigatorFixture
{};

} // namespace

TEST_F(ShellNavigatorTest, SelectingAWyrleRecordsAnArrivalAndOpensItOnItsOverview)
{
    readPlace();
    navigator->selectWyrle(navW1);
    EXPECT_EQ(navigator->selectedWyrleId(), navW1);
    EXPECT_EQ(navigator->placeGeneration(), 1);
    EXPECT_EQ(destinationChanges, 1);
    // The old time has to be taken before the new one is written: 50 s goes to previousVisits, and
    // the store then holds the current time.
    EXPECT_EQ(navigator->previousVisits().value(navW1), test::placeTime(50)) << "the visit before this one";
    EXPECT_EQ(recordedVisit(navW1), clock.now());
    EXPECT_EQ(openWyrleSignposts(), QStringList{QStringLiteral("begin")}) << "selecting supersedes nothing itself";

    navigator->openPlace(navTab(WorkspaceTabType::tasks(navW1)), navW1);
    EXPECT_EQ(navigator->placeGeneration(), 2);
    const qint64 generation = navigator->placeGeneration();
    const QStringList signposts = openWyrleSignposts();
    // The clock moves so that a second arrival, which must not happen, would show as a visit at
    // the new time.
    clock.advance(5s);

    // The wyrle already selected: it keeps its place, and nothing is recorded or begun.
    navigator->selectWyrle(navW1);
    EXPECT_EQ(navigator->placeGeneration(), generation);
    EXPECT_EQ(navigator->currentPlace()->id(), QStringLiteral("tasks-w1"));
    EXPECT_NE(recordedVisit(navW1), clock.now());
    EXPECT_EQ(openWyrleSignposts(), signposts);
    // Three navigations: selecting w1, opening tasks and selecting w1 again. The generation
    // stopped at 2 because the last one moved nothing.
    EXPECT_EQ(destinationChanges, 3) << "still a user navigation";

    // Under a person place, selecting it again only closes the person place.
    navigator->openPersonPlace(PersonPlace::activity());
    const qint64 underPerson = navigator->placeGeneration();
    navigator->selectWyrle(navW1);
    EXPECT_FALSE(navigator->personPlace());
    // Closing the person place changes what is shown, so the generation moves by one although w1
    // and its tasks page are as before.
    EXPECT_EQ(navigator->placeGeneration(), underPerson + 1);
    EXPECT_EQ(navigator->currentPlace()->id(), QStringLiteral("tasks-w1"));

    // Another wyrle that had a place is selected anew on its overview.
    navigator->openPlace(navTab(WorkspaceTabType::assets(navW2)), navW2);
    navigator->selectWyrle(navW1);
    // w2 had its assets open, but a change of wyrle does not resume the earlier place: its entry
    // is removed. Only selecting the wyrle that is already selected keeps the place.
    navigator->selectWyrle(navW2);
    EXPECT_FALSE(navigator->currentPlace());
    EXPECT_FALSE(navigator->places().contains(navW2));
}

TEST_F(ShellNavigatorTest, OpeningAPlaceSelectsItsWyrleAndAThreadPlaceSelectsTheThread)
{
    navigator->selectWyrle(navW1);
    const Thread thread = navThread(QStringLiteral("t1"), navW2, QStringLiteral("Plans"));
    navigator->openPlace(navTab(WorkspaceTabType::thread(thread)), navW2);
    EXPECT_EQ(navigator->selectedWyrleId(), navW2);
    EXPECT_EQ(navigator->currentPlace()->title(), QStringLiteral("Plans"));
    EXPECT_EQ(appState->selectedThread(), thread);
    // The "begin" comes from selecting w1. Opening a place in w2 ends that interval as superseded,
    // since w1's overview is no longer what the user waits for.
    EXPECT_EQ(openWyrleSignposts(), (QStringList{QStringLiteral("begin"), QStringLiteral("end superseded")}))
        << "a changed wyrle through a place begins no interval";

    navigator->openOverview();
    EXPECT_FALSE(navigator->currentPlace());
    EXPECT_EQ(navigator->selectedWyrleId(), navW2);
}

TEST_F(ShellNavigatorTest, PersonPlacesCountEveryRequestAndLeaveTheWyrleAsItWas)
{
    navigator->openPlace(navTab(WorkspaceTabType::memoryList(navW1)), navW1);
    const qint64 generation = navigator->placeGeneration();

    navigator->openPersonPlace(PersonPlace::activity());
    navigator->openPersonPlace(PersonPlace::activity());
    // Each request counts, even for the person place already in front, while the generation sees
    // activity followed by activity as one move.
    EXPECT_EQ(navigator->personPlaceRequest(), 2);
    EXPECT_EQ(navigator->placeGeneration(), generation + 1);
    EXPECT_EQ(navigator->currentSurface(), (Surface{AnalyticsSurface::activity, QStringLiteral("activity")}));

    navigator->openPersonPlace(PersonPlace::settings(std::nullopt));
    EXPECT_FALSE(navigator->settingsPathPane());
    // Without a pane it is not known which settings page is shown, so no surface is reported.
    EXPECT_FALSE(navigator->currentSurface());

    navigator->openPersonPlace(PersonPlace::settings(WorkspaceTabType::profile()));
    // The three steps are activity, settings without a pane, and settings on the profile page; the
    // repeated activity added none.
    EXPECT_EQ(navigator->placeGeneration(), generation + 3) << "another pane is another place";
    EXPECT_EQ(navigator->settingsPathPane(), SettingsPane::account);
    EXPECT_EQ(navigator->currentSurface(), (Surface{AnalyticsSurface::settingsAccount, QStringLiteral("settings")}));

    navigator->openPersonPlace(PersonPlace::settings(WorkspaceTabType::settings()));
    EXPECT_FALSE(navigator->settingsPathPane()) << "the generic settings page names no pane";

    navigator->openPersonPlace(PersonPlace::onMe());
    EXPECT_FALSE(navigator->settingsPathPane());
    EXPECT_EQ(navigator->selectedWyrleId(), navW1);
    // Person places lie over the wyrle and never touch its entry, so the memory page opened at the
    // start is still there.
    EXPECT_EQ(navigator->currentPlace()->id(), QStringLiteral("memory-list-w1"));
}

TEST_F(ShellNavigatorTest, PersonPlacesCompareTheirSettingsPanes)
{
    EXPECT_EQ(PersonPlace::settings(std::nullopt), PersonPlace::settings(std::nullopt));
    EXPECT_EQ(PersonPlace::settings(WorkspaceTabType::usage()), PersonPlace::settings(WorkspaceTabType::usage()));
    // An absent pane differs from a given one. This agrees with the generation, where settings
    // without a pane and settings on the profile page count as two places.
    EXPECT_NE(PersonPlace::settings(WorkspaceTabType::usage()), PersonPlace::settings(std::nullopt));
    EXPECT_NE(PersonPlace::settings(WorkspaceTabType::usage()), PersonPlace::settings(WorkspaceTabType::budget()));
    EXPECT_NE(PersonPlace::activity(), PersonPlace::onMe());
}

TEST_F(ShellNavigatorTest, OnlyAMoveOfTheSelectedWyrlesPlaceAdvancesTheGeneration)
{
    QSignalSpy changes(navigator.get(), &ShellNavigator::changed);
    auto places = navigator->places();
    places.insert(navW1, navTab(WorkspaceTabType::tasks(navW1)));
    // The map is copied, edited and written back as a whole. The write is published even though it
    // moves no shown place, so one does not imply the other.
    navigator->setPlaces(places);
    EXPECT_EQ(navigator->placeGeneration(), 0) << "nothing selected";
    EXPECT_EQ(changes.count(), 1) << "every write is published";

    const Thread thread = navThread(QStringLiteral("t1"), navW1, QStringLiteral("Old"));
    navigator->openPlace(navTab(WorkspaceTabType::thread(thread)), navW1);
    const qint64 generation = navigator->placeGeneration();

    places = navigator->places();
    places.insert(navW1,
        navTab(WorkspaceTabType::thread(navThread(QStringLiteral("t1"), navW1, QStringLiteral("New")))));
    places.insert(navW2, navTab(WorkspaceTabType::tasks(navW2)));
    // The generation compares tab ids, not records. t1 stays t1 when its title goes from "Old" to
    // "New", so the new title shows up without a move.
    navigator->setPlaces(places);
    EXPECT_EQ(navigator->placeGeneration(), generation) << "same tab id, and another wyrle's entry";
    EXPECT_EQ(navigator->currentPlace()->title(), QStringLiteral("New"));

    places.remove(navW2);
    navigator->setPlaces(places);
    EXPECT_EQ(navigator->placeGeneration(), generation);

    places.remove(navW1);
    // Removing the selected wyrle's entry takes it from the thread to its overview, which is a
    // move; removing w2's entry before was not.
    navigator->setPlaces(places);
    EXPECT_EQ(navigator->placeGeneration(), generation + 1);

    navigator->setSelectedWyrleId(navW1);
    EXPECT_EQ(navigator->placeGeneration(), generation + 1) << "the same id again";
    navigator->setSelectedWyrleId(std::nullopt);
    EXPECT_EQ(navigator->placeGeneration(), generation + 2);
}

TEST_F(ShellNavigatorTest, RestoringPrefersTheLastOpenedWyrleAndReadsThePlaceWhenUnread)
{
    // The stored wyrle is w2 while the fallback passed below is w1, so the result shows which one
    // wins.
    defaults.setString(QStringLiteral("lastWyrle.uid-1"), navW2);
    navigator->openPersonPlace(PersonPlace::onMe());
    // w2 gets a place in advance to show that restoring opens the wyrle on its overview and does
    // not resume the entry.
    navigator->setPlaces({{navW2, navTab(WorkspaceTabType::tasks(navW2))}});
    signposts.clear();
    const int changesBefore = destinationChanges;
    // restoreSelection itself starts the read of an unread place, so the reply has to be in
    // position before the call.
    reads().always(fake::Reply::json(test::placeReplyJson()));

    navigator->restoreSelection(navW1, {navW1, navW2});
    EXPECT_EQ(navigator->selectedWyrleId(), navW2);
    EXPECT_FALSE(navigator->places().contains(navW2));
    EXPECT_TRUE(navigator->personPlace()) << "left in front";
    EXPECT_EQ(destinationChanges, changesBefore);
    EXPECT_TRUE(openWyrleSignposts().isEmpty()) << "a person place is shown";
    // The read finishes asynchronously, so events are pumped until the visits are ready; only then
    // does the number of reads mean anything.
    ASSERT_TRUE(test::pumpUntil([&] { return visits->isReadyForCurrentAccount(); }));
    EXPECT_EQ(reads().calls(), 1);

    // A valid selection stays, whatever is stored.
    const qint64 generation = navigator->placeGeneration();
    navigator->restoreSelection(navW1, {navW1, navW2});
    EXPECT_EQ(navigator->selectedWyrleId(), navW2);
    EXPECT_EQ(navigator->placeGeneration(), generation);

    // A stored wyrle that is gone gives way to the fallback; the place was read, so no other read.
    navigator->setPersonPlace(std::nullopt);
    // w2 is both selected and stored but missing from the list, so neither is valid and the
    // fallback w3 is taken. With the person place gone the wyrle is really shown, and this time an
    // interval begins.
    navigator->restoreSelection(navW3, {navW1, navW3});
    EXPECT_EQ(navigator->selectedWyrleId(), navW3);
    EXPECT_EQ(openWyrleSignposts(), QStringList{QStringLiteral("begin")});
    // A second read would start or finish through the event loop, so pending events run before the
    // count is checked again.
    test::pumpEvents();
    EXPECT_EQ(reads().calls(), 1);
}

TEST_F(ShellNavigatorTest, AnOverviewAnswerOpensItsThreadOnlyWhereItWasAsked)
{
    struct Case
    {
        const char *name;
        // Runs between the question and its answer, standing for what the user did meanwhile.
        std::function<void()> between;
        QString threadWyrle;
        // False answers with the id of the earlier ask, which the later one has replaced.
        bool sameAsk;
        bool opens;
        // The ask stays after a refused answer: the right one still lands.
        bool rightAnswerLands = false;
    };
    const QList<Case> cases{
        {"stayed", [] {}, navW1, true, true},
        {"navigated", [this] { navigator->openSection(ShellSidebarItem{ShellSidebarItem::Kind::tasks}); }, navW1, true,
            false},
        {"person place", [this] { navigator->openPersonPlace(PersonPlace::activity()); }, navW1, true, false},
        {"signed in anew", [this] { ++signInEpoch; }, navW1, true, false},
        {"another wyrle's thread", [] {}, navW2, true, false, true},
        {"an older ask", [] {}, navW1, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        navigator->selectWyrle(navW1);
        navigator->openOverview();
        // Asking twice makes the first id stale. Each ask is also a move of its own: the second
        // raises the generation by one while the overview stays open.
        const QUuid staleAsk = navigator->askOverview();
        const qint64 generation = navigator->placeGeneration();
        const QUuid ask = navigator->askOverview();
        EXPECT_EQ(navigator->placeGeneration(), generation + 1);
        // Opening a section or person place, or a new sign-in epoch, makes the ask void for good.
        // A wrong thread or an old id merely fails to match it.
        c.between();
        const Thread thread = navThread(QStringLiteral("t-ask"), c.threadWyrle);
        navigator->answerOverview(thread, c.sameAsk ? ask : staleAsk);
        const auto landed = [&] { return navigator->currentPlace() && navigator->currentPlace()->id() == thread.id; };
        EXPECT_EQ(landed(), c.opens);
        if (c.opens) {
            EXPECT_EQ(navigator->currentPlace()->title(), QStringLiteral("Untitled"));
            EXPECT_EQ(appState->selectedThread(), thread);
        } else {
            // The correct answer follows each refused one to tell these apart. After "an older
            // ask" the current id is still pending and opens t-ask; after "navigated" it is
            // refused as well.
            navigator->answerOverview(navThread(QStringLiteral("t-ask"), navW1), ask);
            EXPECT_EQ(landed(), c.rightAnswerLands);
        }
        navigator->setPlaces({});
    }
    EXPECT_FALSE(navigator->keepsKeyboardDown());
}

TEST_F(ShellNavigatorTest, TheSurfaceFollowsTheDestination)
{
    EXPECT_FALSE(navigator->currentSurface()) << "nothing selected";
    navigator->selectWyrle(navW1);
    // On the overview the key is the wyrle id alone; an open place adds its tab id, as in "w1|t9".
    // The hub reports the same surface as the overview, but its key keeps the two visits distinct.
    EXPECT_EQ(navigator->currentSurface(), (Surface{AnalyticsSurface::overview, navW1}));

    const struct
    {
        WorkspaceTab tab;
        // Empty where the tab has no surface: the generic settings page reports none, while the
        // budget page counts as settings usage.
        std::optional<Surface> surface;
    } cases[] = {
        {navTab(WorkspaceTabType::hub(navW1)), Surface{AnalyticsSurface::overview, QStringLiteral("w1|hub-w1")}},
        {navTab(WorkspaceTabType::thread(navThread(QStringLiteral("t9"), navW1))),
            Surface{AnalyticsSurface::thread, QStringLiteral("w1|t9")}},
        {navTab(WorkspaceTabType::connectedApps()),
            Surface{AnalyticsSurface::connections, QStringLiteral("w1|connected-apps")}},
        {WorkspaceTab(QStringLiteral("edit-role-r1"), WorkspaceTabType::editRole(QStringLiteral("r1")),
             QStringLiteral("Edit Ann")),
            Surface{AnalyticsSurface::agentForm, QStringLiteral("w1|edit-role-r1")}},
        {navTab(WorkspaceTabType::budget()), Surface{AnalyticsSurface::settingsUsage, QStringLiteral("w1|budget")}},
        {navTab(WorkspaceTabType::settings()), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tab.id().toStdString());
        // Each tab replaces the previous one under w1, so the rows do not depend on each other's
        // order.
        navigator->openPlace(c.tab, navW1);
        EXPECT_EQ(navigator->currentSurface(), c.surface);
    }
}
