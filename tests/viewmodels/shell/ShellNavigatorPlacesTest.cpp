// The places inside a wyrle, the way back, disappearing threads and wyrles,
// and the visits recorded on the way.

#include "viewmodels/shell/ShellNavigator.h"

#include "models/navigation/ShellSidebarItem.h"
#include "tests/viewmodels/shell/ShellNavigatorFixture.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace std::chrono_literals;

using test::navTab;
using test::navThread;
using test::navW1;
using test::navW2;
using test::navW3;

namespace {

using Item = ShellSidebarItem::Kind;
using TabKind = WorkspaceTabType::Kind;

// Drives the navigator through the places inside wyrles and checks the map of open places, the
// draft participants, the app state's selected thread and the recorded visits. The map holds one
// place per wyrle, and a missing entry means the overview. Opening writes an entry, while leaving,
// closing a thread or forgetting a wyrle removes or replaces it. Visits can be recorded only once
// the place store has been read, so tests that check them call readPlace.
class ShellNavigatorPlacesTest : public test::ShellNavigatorFixture
{};

} // namespace

TEST_F(ShellNavigatorPlacesTest, SectionsOpenTheStandardPagesOfTheSelectedWyrle)
{
    // A section opens under the selected wyrle, so without a selection there is no entry to write
    // and the call is ignored.
    navigator->openSection(ShellSidebarItem{Item::tasks});
    EXPECT_TRUE(navigator->places().isEmpty()) << "no wyrle selected";

    navigator->selectWyrle(navW2);
    const struct
    {
        Item item;
        const char *id;
        TabKind kind;
        const char *title;
    } cases[] = {
        {Item::tasks, "tasks-w2", TabKind::tasks, "Tasks"},
        {Item::memory, "memory-list-w2", TabKind::memoryList, "Memory"},
        {Item::agents, "wyrle-agents-w2", TabKind::wyrleAgents, "Agents"},
        {Item::people, "wyrle-people-w2", TabKind::wyrlePeople, "People"},
        {Item::assets, "assets-w2", TabKind::assets, "Assets"},
        {Item::connectedApps, "connected-apps", TabKind::connectedApps, "Connections"},
        {Item::automations, "scheduled-tasks", TabKind::scheduledTasks, "Automations"},
    };
    // All cases run on one navigator, each section replacing the one before. The last row leaves
    // "scheduled-tasks" open, which the checks after this loop rely on, so a new row belongs above
    // it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        navigator->openSection(ShellSidebarItem{c.item});
        const std::optional<WorkspaceTab> place = navigator->currentPlace();
        ASSERT_TRUE(place);
        EXPECT_EQ(place->id(), QLatin1String(c.id));
        EXPECT_EQ(place->type().kind(), c.kind);
        EXPECT_EQ(place->title(), QLatin1String(c.title));
    }

    // Threads and person places have operations of their own.
    for (const ShellSidebarItem &item : {ShellSidebarItem::thread(QStringLiteral("t1")),
             ShellSidebarItem{Item::activity}, ShellSidebarItem{Item::onMe}}) {
        navigator->openSection(item);
        EXPECT_EQ(navigator->currentPlace()->id(), QStringLiteral("scheduled-tasks"));
    }
    // The overview is not a tab: opening it removes the wyrle's entry instead of storing one.
    navigator->openSection(ShellSidebarItem{Item::overview});
    EXPECT_FALSE(navigator->currentPlace());
}

TEST_F(ShellNavigatorPlacesTest, ADraftKeepsItsParticipantsUntilItBecomesAThread)
{
    const QString alice = QStringLiteral("u-alice");
    navigator->openDraftThread({alice});
    EXPECT_TRUE(navigator->draftParticipantUserIds().isEmpty()) << "no wyrle selected";

    navigator->selectWyrle(navW1);
    navigator->openDraftThread({alice});
    EXPECT_EQ(navigator->draftParticipantUserIds().value(navW1), QSet<QString>{alice});
    EXPECT_EQ(navigator->currentPlace()->id(), QStringLiteral("draft-thread-w1"));
    EXPECT_EQ(navigator->currentPlace()->title(), QStringLiteral("New Thread"));
    // Opening the draft again with nobody chosen drops the participants entry, but the draft
    // itself stays open under the same id.
    navigator->openDraftThread({});
    EXPECT_FALSE(navigator->draftParticipantUserIds().contains(navW1)) << "an empty choice is no entry";
    EXPECT_EQ(navigator->currentPlace()->id(), QStringLiteral("draft-thread-w1"));

    // Shown: the draft turns into its thread, selected in the app state.
    navigator->openDraftThread({alice});
    // The draft is reopened with a participant first, so that the promotion has an entry to clear.
    // Its tab id then goes from "draft-thread-w1" to "t1", which is one move of the place and one
    // step of the generation.
    const qint64 generation = navigator->placeGeneration();
    const Thread thread = navThread(QStringLiteral("t1"), navW1, QStringLiteral("Kickoff"));
    navigator->promoteDraftThread(thread);
    EXPECT_EQ(navigator->currentPlace()->id(), thread.id);
    EXPECT_EQ(navigator->currentPlace()->title(), QStringLiteral("Kickoff"));
    EXPECT_EQ(navigator->placeGeneration(), generation + 1);
    EXPECT_EQ(appState->selectedThread(), thread);
    EXPECT_TRUE(navigator->draftParticipantUserIds().isEmpty());

    // Covered by a person place: the place turns, the app state's selection does not.
    navigator->openDraftThread({});
    navigator->openPersonPlace(ShellNavigator::PersonPlace::onMe());
    const Thread covered = navThread(QStringLiteral("t2"), navW1);
    // w1's entry still holds the draft under the person place, so it becomes t2. The app state
    // keeps t1, because t2 is not what the user sees.
    navigator->promoteDraftThread(covered);
    EXPECT_EQ(placeIdOf(navW1), covered.id);
    EXPECT_EQ(appState->selectedThread(), thread);

    // The user moved on: only the participants go.
    navigator->selectWyrle(navW1);
    navigator->openDraftThread({alice});
    // Tasks replaces the draft before its thread exists. The promotion then finds "tasks-w1"
    // instead of "draft-thread-w1", so it must neither pull the user into t3 nor select it.
    navigator->openSection(ShellSidebarItem{Item::tasks});
    navigator->promoteDraftThread(navThread(QStringLiteral("t3"), navW1));
    EXPECT_EQ(navigator->currentPlace()->id(), QStringLiteral("tasks-w1"));
    EXPECT_TRUE(navigator->draftParticipantUserIds().isEmpty());
    EXPECT_EQ(appState->selectedThread(), thread);
}

TEST_F(ShellNavigatorPlacesTest, LeavingASubPageGoesToItsParentOrTheOverview)
{
    const WorkspaceTab settings(QStringLiteral("wyrle-settings-w1"), WorkspaceTabType::wyrleSettings(navW1),
        QStringLiteral("Wyrle Settings"));
    // An edit-role type carries only the role id r1. The wyrle in its parent "wyrle-agents-w1"
    // therefore has to come from the wyrle the tab is open under, which parentPlace takes as its
    // second argument.
    const WorkspaceTab editAgent(QStringLiteral("edit-role-r1"), WorkspaceTabType::editRole(QStringLiteral("r1")),
        QStringLiteral("Edit Ann"));
    const struct
    {
        WorkspaceTab left;
        // Empty means the wyrle's overview, where currentPlace has no value.
        std::optional<QString> landsOn;
    } cases[] = {
        {navTab(WorkspaceTabType::addRole(navW1)), QStringLiteral("wyrle-agents-w1")},
        {editAgent, QStringLiteral("wyrle-agents-w1")},
        {settings, QStringLiteral("hub-w1")},
        {navTab(WorkspaceTabType::tasks(navW1)), std::nullopt},
        {navTab(WorkspaceTabType::thread(navThread(QStringLiteral("t1"), navW1))), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.left.id().toStdString());
        navigator->openPlace(c.left, navW1);
        signposts.clear();
        navigator->leavePlace(c.left);
        EXPECT_EQ(navigator->currentPlace() ? std::optional(navigator->currentPlace()->id()) : std::nullopt, c.landsOn);
    }

    // A tab that is not the one shown changes nothing.
    navigator->openPlace(settings, navW1);
    const int changes = destinationChanges;
    // leavePlace acts only when the tab it is given is the one shown. A page that reports its end
    // after the user moved on to settings thus cannot close settings, nor count as a navigation.
    navigator->leavePlace(navTab(WorkspaceTabType::tasks(navW1)));
    EXPECT_EQ(navigator->currentPlace()->id(), settings.id());
    EXPECT_EQ(destinationChanges, changes);
    // The way up ends at the hub: settings lead to "hub-w1", and the hub has no parent, so leaving
    // it would land on the overview.
    EXPECT_EQ(ShellNavigator::parentPlace(WorkspaceTabType::hub(navW1), navW1), std::nullopt);
}

TEST_F(ShellNavigatorPlacesTest, ThreadRecordsStayCurrentAndAGoneThreadLeavesEveryWyrle)
{
    const Thread thread = navThread(QStringLiteral("t1"), navW1, QStringLiteral("Old"));
    // t1 is opened under w2 as well as under w1, although its record names w1, and w3 shows t2.
    // The last call leaves w1 selected. This lets closeThread be checked for matching by thread id
    // in each wyrle, not by the record's wyrle or the selection.
    navigator->openPlace(navTab(WorkspaceTabType::thread(thread)), navW2);
    navigator->openPlace(navTab(WorkspaceTabType::thread(navThread(QStringLiteral("t2"), navW3))), navW3);
    navigator->openPlace(navTab(WorkspaceTabType::thread(thread)), navW1);
    const qint64 generation = navigator->placeGeneration();

    // The new record has no title, so the tab is renamed to "Untitled". Its id is still t1, so the
    // place has not moved and the generation stays.
    navigator->refreshThread(navThread(QStringLiteral("t1"), navW1));
    EXPECT_EQ(navigator->currentPlace()->title(), QStringLiteral("Untitled"));
    EXPECT_EQ(navigator->placeGeneration(), generation);
    navigator->refreshThread(navThread(QStringLiteral("t1"), navW3, QStringLiteral("Elsewhere")));
    EXPECT_EQ(placeIdOf(navW3), QStringLiteral("t2")) << "that wyrle shows another thread";
    // A record without a wyrle names no entry to update, so w1's tab keeps its title even though
    // the thread id matches.
    navigator->refreshThread(navThread(QStringLiteral("t1"), std::nullopt, QStringLiteral("No wyrle")));
    EXPECT_EQ(navigator->currentPlace()->title(), QStringLiteral("Untitled"));
    navigator->openSection(ShellSidebarItem{Item::memory});
    // w1 now shows its memory page. A refresh only replaces the record of a thread that is open
    // there; it must not bring the thread back.
    navigator->refreshThread(navThread(QStringLiteral("t1"), navW1, QStringLiteral("New")));
    EXPECT_EQ(navigator->currentPlace()->id(), QStringLiteral("memory-list-w1"));

    navigator->openPlace(navTab(WorkspaceTabType::thread(thread)), navW1);
    navigator->closeThread(thread.id);
    EXPECT_FALSE(navigator->places().contains(navW1));
    EXPECT_FALSE(navigator->places().contains(navW2)) << "not selected, still closed";
    EXPECT_EQ(placeIdOf(navW3), QStringLiteral("t2"));
}

TEST_F(ShellNavigatorPlacesTest, ForgettingTheSelectedWyrleMovesToTheReplacement)
{
    readPlace();
    const Thread thread = navThread(QStringLiteral("t1"), navW2);
    navigator->openPlace(navTab(WorkspaceTabType::tasks(navW1)), navW1);
    navigator->openDraftThread({QStringLiteral("u1")});
    navigator->openPlace(navTab(WorkspaceTabType::thread(thread)), navW2);
    navigator->openDraftThread({QStringLiteral("u1")});
    // Going from the draft to a thread leaves w2's participants in place, as the user did not send
    // or drop the draft. Both wyrles therefore have participants when w2 is forgotten, and only
    // w2's may go.
    navigator->openPlace(navTab(WorkspaceTabType::thread(thread)), navW2);
    appState->setSelectedWyrle(Wyrle{.id = navW2});
    auto previous = navigator->previousVisits();
    previous.insert(navW2, test::placeTime(9));
    navigator->setPreviousVisits(previous);
    signposts.clear();
    // The interval is begun after the clear, so the list starts with this "begin". Forgetting w2
    // ends it as superseded, and the arrival at w1 adds no "begin" of its own.
    journeys.beginOpenWyrle(navW2);
    clock.advance(1min);

    navigator->forgetWyrle(navW2, navW1);
    // The thread is discarded because it was the open place of the forgotten wyrle.
    EXPECT_EQ(discardedThreads, QStringList{thread.id});
    EXPECT_EQ(navigator->selectedWyrleId(), navW1);
    // w1 had tasks open earlier; that entry is dropped rather than resumed.
    EXPECT_FALSE(navigator->currentPlace()) << "the replacement opens on its overview";
    EXPECT_FALSE(navigator->draftParticipantUserIds().contains(navW2));
    EXPECT_TRUE(navigator->draftParticipantUserIds().contains(navW1));
    EXPECT_EQ(recordedVisit(navW1), clock.now()) << "an arrival at the replacement";
    EXPECT_EQ(openWyrleSignposts(), (QStringList{QStringLiteral("begin"), QStringLiteral("end superseded")}));
    EXPECT_FALSE(appState->selectedWyrle());
    EXPECT_FALSE(appState->selectedThread());
    EXPECT_TRUE(navigator->previousVisits().contains(navW2)) << "kept";

    // Without a replacement nothing stays selected; another wyrle's app selection is left alone.
    appState->setSelectedWyrle(Wyrle{.id = navW3});
    navigator->forgetWyrle(navW1, std::nullopt);
    EXPECT_FALSE(navigator->selectedWyrleId());
    EXPECT_EQ(appState->selectedWyrle()->id, navW3);
    // w1 was on its overview, so forgetting it has no thread to discard and the count stays at
    // one.
    EXPECT_EQ(discardedThreads.size(), 1);
}

TEST_F(ShellNavigatorPlacesTest, ComingBackToTheWindowIsOneNewVisit)
{
    readPlace();
    navigator->selectWyrle(navW1);
    const QDateTime firstArrival = clock.now();
    clock.advance(10s);
    // Becoming active counts as a return only after setWasInactive(true). Without that flag the
    // call records nothing, even 10 s later.
    navigator->noteBecameActive();
    EXPECT_EQ(recordedVisit(navW1), firstArrival) << "never away";

    navigator->setWasInactive(true);
    navigator->noteBecameActive();
    EXPECT_EQ(recordedVisit(navW1), clock.now());
    // The return at 10 s becomes the recorded visit, and the arrival at 0 s moves into
    // previousVisits.
    EXPECT_EQ(navigator->previousVisits().value(navW1), firstArrival);
    clock.advance(10s);
    // The first return used up the flag, so this call 20 s after the first arrival is no further
    // visit. Were it one, the previous visit would turn into the 10 s return.
    navigator->noteBecameActive();
    EXPECT_EQ(navigator->previousVisits().value(navW1), firstArrival) << "one spell, one arrival";
    EXPECT_FALSE(navigator->wasInactive());
}

TEST_F(ShellNavigatorPlacesTest, AnArrivalThatWaitedForThePlaceGivesItsPreviousVisitOnceRead)
{
    navigator->selectWyrle(navW1);
    EXPECT_FALSE(navigator->previousVisits().contains(navW1)) << "the place is not read yet";
    // The arrival was held back while the store was unread. Reading the place completes it: the 50
    // s from the reply becomes the previous visit, and no wyrle is left waiting.
    readPlace();
    EXPECT_EQ(navigator->previousVisits().value(navW1), test::placeTime(50));
    EXPECT_FALSE(visits->deferredWyrle());
}
