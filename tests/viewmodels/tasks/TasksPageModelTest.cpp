/*
 * Drives a tasks page through its public calls and checks both its state and the requests it sent.
 * Most tests build a page, take it through its first load with showLoaded or by answering the
 * calls one by one, then move it with a selection, an open request, a bus notification, a clock
 * step or a command. Work on the event loop needs pumping before it shows: pumpUntil waits for
 * something that must happen, while pumpEvents comes before a check that nothing did. Checks made
 * without pumping state that the effect is immediate.
 */
#include "tests/viewmodels/tasks/TasksPageFixture.h"

#include "services/analytics/AnalyticsVocabulary.h"
#include "services/roles/RoleNotifications.h"
#include "viewmodels/shell/TaskCommandActions.h"
#include "viewmodels/tasks/TasksPageActions.h"
#include "viewmodels/tasks/TasksPageNewTask.h"

namespace quorell::test {

namespace {

// The default wyrle is the one makePage uses, so a plain task belongs to the default page. A task
// without any wyrle has to reset the field itself.
TaskItem tasksPageTask(const QString &id, const QString &wyrleId = QStringLiteral("w1"))
{
    TaskItem task = sampleTask(id);
    task.wyrleId = wyrleId;
    return task;
}

// The expiry is a parameter so that a pin can be active by its state and yet have run out by the
// fixture's now.
TaskPin tasksPagePin(const QString &taskId, TaskPinPeriod period, TaskPinState state, const QDateTime &expiresAt)
{
    return TaskPin{.taskId = taskId, .period = period, .expiresAt = expiresAt, .state = state, .updatedAt = {}};
}

} // namespace

using A = TaskCommandAction;

// The empty subclass gives these tests their own suite name while the fixture stays in its header.
class TasksPageModelTest : public TasksPageFixture
{};

// --- Scope ------------------------------------------------------------------------------------

TEST_F(TasksPageModelTest, OnMeIgnoresOpenRequestsAndTheNewTaskCommandAndNeverShowsTheBoard)
{
    makePage({.wyrleId = std::nullopt});
    // Both signals are up before the page shows, when a wyrle's page would act on them: it would
    // select "t1" and lower the new-task flag.
    openRequests.setRequest(QStringLiteral("w1"), QStringLiteral("t1"));
    newTaskRequested = true;
    // The board is set on purpose: shownLayout must still answer list, because the "On me" page
    // has no board to show.
    page->setLayout(TasksViewLayout::board);
    showLoaded({});

    EXPECT_EQ(page->selectedTaskId(), std::nullopt);
    EXPECT_TRUE(newTaskRequested) << "the request stays raised for a wyrle's page";
    EXPECT_EQ(page->newTask().scrollsToLine(), 0);
    EXPECT_EQ(page->shownLayout(), TasksViewLayout::list);
    EXPECT_FALSE(page->layoutCommands().has_value());
    EXPECT_EQ(page->title(), QStringLiteral("On me"));
    EXPECT_EQ(page->optionsMenuTitle(), QStringLiteral("Sort tasks"));
    EXPECT_EQ(loads.calls.first().args, QStringLiteral("me u1"));
}

TEST_F(TasksPageModelTest, AWyrlePageOffersItsLayoutToTheMenu)
{
    makePage();
    page->setLayout(TasksViewLayout::board);
    // The returned value carries the layout at the time of the call together with a select
    // callback. Calling select changes the page itself, as shownLayout confirms.
    const std::optional<TaskLayoutCommandActions> layout = page->layoutCommands();
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(layout->selected, TasksViewLayout::board);
    layout->select(TasksViewLayout::list);
    EXPECT_EQ(page->shownLayout(), TasksViewLayout::list);
    EXPECT_EQ(page->title(), QStringLiteral("Tasks"));
    EXPECT_EQ(page->optionsMenuTitle(), QStringLiteral("Sort and view"));
}

TEST_F(TasksPageModelTest, WyrleNameFallsBackToAnotherWyrle)
{
    // Only "w2" has a known name. The task in the unlisted "w9" and the task with no wyrle at all
    // both fall back to the same words.
    wyrles = {Wyrle{.id = QStringLiteral("w2"), .name = QStringLiteral("Design")}};
    makePage({.wyrleId = std::nullopt});
    TaskItem unnamed = tasksPageTask(QStringLiteral("t2"), QStringLiteral("w9"));
    TaskItem orphan = tasksPageTask(QStringLiteral("t3"));
    orphan.wyrleId.reset();
    // wyrleName works from the task it is given, so it answers before anything has loaded.
    EXPECT_EQ(page->wyrleName(tasksPageTask(QStringLiteral("t1"), QStringLiteral("w2"))), QStringLiteral("Design"));
    EXPECT_EQ(page->wyrleName(unnamed), QStringLiteral("Another wyrle"));
    EXPECT_EQ(page->wyrleName(orphan), QStringLiteral("Another wyrle"));

    showLoaded({tasksPageTask(QStringLiteral("t1"), QStringLiteral("w2"))});
    // detailWyrleName starts from an id and needs the task in the list. An unlisted id therefore
    // gives nullopt, not the "Another wyrle" fallback.
    EXPECT_EQ(page->detailWyrleName(QStringLiteral("t1")), QStringLiteral("Design"));
    EXPECT_EQ(page->detailWyrleName(QStringLiteral("gone")), std::nullopt);
}

// --- Loading and reactions --------------------------------------------------------------------

TEST_F(TasksPageModelTest, ShowingLoadsTheListThenGathersThenBothMentionStores)
{
    makePage();
    showLoaded({tasksPageTask(QStringLiteral("t1"))});
    EXPECT_TRUE(page->viewModel().hasLoaded());
    // The list is asked twice, once at the start and once after the gather, while the gather and
    // each mention store are asked once.
    EXPECT_EQ(loads.argsSent(), QStringList({QStringLiteral("w1 u1"), QStringLiteral("w1 u1")}));
    EXPECT_EQ(gathers.argsSent(), QStringList{QStringLiteral("w1 u1")});
    EXPECT_EQ(slackLoads.argsSent(), QStringList{QStringLiteral("w1 u1")});
    EXPECT_EQ(mentionLoads.argsSent(), QStringList{QStringLiteral("w1 u1")});
}

TEST_F(TasksPageModelTest, AFailedLoadStillChecksTheMentions)
{
    makePage();
    page->shown();
    ASSERT_TRUE(pumpUntil([&] { return !loads.calls.isEmpty(); }));
    // Load, gather and reload all fail here, and each failure must still let the next step start.
    // If one of them ended the chain, the Slack load would never be sent.
    loads.calls.last().reply.fail(tasksHttpFailure(500));
    ASSERT_TRUE(pumpUntil([&] { return !gathers.calls.isEmpty(); }));
    gathers.calls.last().reply.fail(tasksHttpFailure(500));
    ASSERT_TRUE(pumpUntil([&] { return loads.calls.size() == 2; }));
    loads.calls.last().reply.fail(tasksHttpFailure(500));
    ASSERT_TRUE(pumpUntil([&] { return !slackLoads.calls.isEmpty(); }));
    slackLoads.calls.last().reply.finish(SlackMentions{.complete = true});
    // This last load stays unanswered, as being asked is all the test needs; TearDown fails it.
    EXPECT_TRUE(pumpUntil([&] { return !mentionLoads.calls.isEmpty(); }));
    // The list has never loaded, so the error offers a retry.
    EXPECT_EQ(page->errorAction(), TasksPageModel::ErrorAction::tryAgain);
}

TEST_F(TasksPageModelTest, TasksDidChangeReloadsOnlyWhenAnotherListPostedIt)
{
    makePage();
    showLoaded({tasksPageTask(QStringLiteral("t1"))});
    // This second list has the same scope but empty dependencies. It is never asked to load and
    // only lends its address as the poster of the notification.
    TasksViewModel other(TasksViewModel::Scope::wyrle(QStringLiteral("w1")), {}, bus);
    struct Case
    {
        const char *name;
        const TasksViewModel *object;
        bool reloads;
    };
    // A post naming the page's own view model causes no load. One naming another list, or none at
    // all, causes exactly one.
    for (const Case &c :
        {Case{"own", &page->viewModel(), false}, Case{"another", &other, true}, Case{"none", nullptr, true}}) {
        SCOPED_TRACE(c.name);
        // The count is taken anew for each case, since the loads of earlier cases stay on record.
        const qsizetype before = loads.calls.size();
        bus.post(TasksDidChange{.object = c.object});
        pumpEvents();
        ASSERT_EQ(loads.calls.size(), before + (c.reloads ? 1 : 0));
        // The reload is answered before the next case, so that the next post does not meet a load
        // still under way.
        if (c.reloads)
            loads.calls.last().reply.finish(page->viewModel().tasks());
        pumpEvents();
    }
}

TEST_F(TasksPageModelTest, AgentsLoadForTheOpenTasksWyrlesAndAgainWhenTheyChange)
{
    makePage({.wyrleId = std::nullopt});
    // The finished task is the only one in "w3", so any request for "w3" would show that finished
    // tasks are counted.
    TaskItem done = tasksPageTask(QStringLiteral("t3"), QStringLiteral("w3"));
    done.status = QStringLiteral("done");
    page->shown();
    ASSERT_TRUE(pumpUntil([&] { return !loads.calls.isEmpty(); }));
    loads.calls.last().reply.finish(
        {tasksPageTask(QStringLiteral("t1"), QStringLiteral("w2")), tasksPageTask(QStringLiteral("t2")), done});
    // The agent loads are answered one after the other, and the second is awaited only after the
    // first reply.
    ASSERT_TRUE(pumpUntil([&] { return !agentLoads.calls.isEmpty(); }));
    agentLoads.calls.last().reply.finish({});
    ASSERT_TRUE(pumpUntil([&] { return agentLoads.calls.size() == 2; }));
    agentLoads.calls.last().reply.finish({});
    pumpEvents();
    // The order is "w1", "w2", although the list names the "w2" task first.
    EXPECT_EQ(agentLoads.argsSent(), QStringList({QStringLiteral("w1"), QStringLiteral("w2")}))
        << "a finished task's wyrle is not asked";

    // The same wyrles again ask nothing; agents that changed are asked again, forced.
    ASSERT_TRUE(pumpUntil([&] { return !gathers.calls.isEmpty(); }));
    // The gather's reload brings back the same tasks and so the same two wyrles; the count of
    // agent loads must stay at 2.
    gathers.calls.last().reply.finish();
    ASSERT_TRUE(pumpUntil([&] { return loads.calls.size() == 2; }));
    loads.calls.last().reply.finish(page->viewModel().tasks());
    pumpEvents();
    EXPECT_EQ(agentLoads.calls.size(), 2);

    // The list is loaded again first, and the agents follow once that load is answered. The third
    // agent call is for "w1", which had already been answered, so the earlier result does not hold
    // it back.
    bus.post(WyrleAgentsDidChange{});
    ASSERT_TRUE(pumpUntil([&] { return loads.calls.size() == 3; }));
    loads.calls.last().reply.finish(page->viewModel().tasks());
    ASSERT_TRUE(pumpUntil([&] { return agentLoads.calls.size() == 3; }));
    EXPECT_EQ(agentLoads.calls.last().args, QStringLiteral("w1"));
}

TEST_F(TasksPageModelTest, TheLoopsRunOnTheClockOnlyWhileShown)
{
    makePage();
    showLoaded({tasksPageTask(QStringLiteral("t1"))});
    const qsizetype before = loads.calls.size();
    // Both loops must be asleep before the clock moves, as advancing it can only wake sleepers
    // that are already registered.
    EXPECT_EQ(clock.pendingSleepers(), 2) << "the 30 s refresh and the 15 s hand-off watch";

    // At 29 seconds the 15 second watch has come due, but it loads no list. One more second
    // reaches 30 and brings exactly one load.
    clock.advance(std::chrono::seconds(29));
    pumpEvents();
    EXPECT_EQ(loads.calls.size(), before);
    clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(pumpUntil([&] { return loads.calls.size() == before + 1; }));
    loads.calls.last().reply.finish(page->viewModel().tasks());
    pumpEvents();

    // Hiding must end the sleeps themselves: no sleeper is left, so a further 60 seconds, time
    // enough for two refreshes, load nothing.
    page->hidden();
    pumpEvents();
    EXPECT_EQ(clock.pendingSleepers(), 0);
    clock.advance(std::chrono::seconds(60));
    pumpEvents();
    EXPECT_EQ(loads.calls.size(), before + 1);
}

TEST_F(TasksPageModelTest, HidingCancelsTheLoadAndClearsThePendingTalk)
{
    makePage();
    page->shown();
    ASSERT_TRUE(pumpUntil([&] { return !loads.calls.isEmpty(); }));
    // Any id will do, as the test only asks whether one is still pending.
    page->actions().setPendingTalk(QUuid::createUuid());
    // The first load is still unanswered here. A load that ran on after hiding would go on to the
    // gather, so an empty gather queue shows that the chain stopped.
    page->hidden();
    pumpEvents();
    EXPECT_EQ(page->actions().pendingTalk(), std::nullopt);
    EXPECT_TRUE(gathers.calls.isEmpty());
}

// --- Open requests and the selection ----------------------------------------------------------

TEST_F(TasksPageModelTest, AnOpenRequestSelectsTheTaskAndIsConsumed)
{
    makePage();
    showLoaded({tasksPageTask(QStringLiteral("t1"))});
    // The request for "w2" must neither move this page's selection nor be removed when the page
    // consumes its own.
    openRequests.setRequest(QStringLiteral("w2"), QStringLiteral("other"));
    openRequests.setRequest(QStringLiteral("w1"), QStringLiteral("t1"));
    // The selection changes inside setRequest, before any event is pumped. The entry is checked
    // only after pumping, because its removal waits for the event loop.
    EXPECT_EQ(page->selectedTaskId(), QStringLiteral("t1")) << "selected at once";
    pumpEvents();
    EXPECT_FALSE(openRequests.pending().contains(QStringLiteral("w1")));
    EXPECT_EQ(openRequests.pending().value(QStringLiteral("w2")), QStringLiteral("other"));
}

TEST_F(TasksPageModelTest, AnEntryThatMeanwhileNamesAnotherTaskStays)
{
    makePage();
    showLoaded({});
    // Pending requests are kept one per wyrle, so the second call below replaces "t1" with "t2"
    // under the same key. No event is pumped between the two, which means the consume for "t1"
    // runs when the entry already names "t2".
    openRequests.setRequest(QStringLiteral("w1"), QStringLiteral("t1"));
    // Before the consume runs, a newer request arrives; the page follows it.
    openRequests.setRequest(QStringLiteral("w1"), QStringLiteral("t2"));
    pumpEvents();
    EXPECT_EQ(page->selectedTaskId(), QStringLiteral("t2"));
    EXPECT_TRUE(openRequests.pending().isEmpty());

    // A request for a task not listed yet still selects it, without commands.
    EXPECT_FALSE(page->taskCommands().has_value());
}

TEST_F(TasksPageModelTest, ARequestWaitingWhenThePageShowsIsFollowed)
{
    // The request is made before the page exists, so no change signal can reach it; the page has
    // to look at the pending requests itself when shown.
    openRequests.setRequest(QStringLiteral("w1"), QStringLiteral("t1"));
    makePage();
    EXPECT_EQ(page->selectedTaskId(), std::nullopt) << "nothing happens off screen";
    // The check follows without pumping: shown() selects the task before it returns, well before
    // the list has loaded.
    page->shown();
    EXPECT_EQ(page->selectedTaskId(), QStringLiteral("t1"));
}

TEST_F(TasksPageModelTest, AHeldSelectionIsWrittenInTheHostsBinding)
{
    makePage({.holdsSelection = true});
    showLoaded({tasksPageTask(QStringLiteral("t1"))});
    // Each way of changing the selection must go through the host's setter: a direct choice, an
    // open request and clearing it.
    page->setSelectedTaskId(QStringLiteral("t1"));
    EXPECT_EQ(heldSelection, QStringLiteral("t1"));
    openRequests.setRequest(QStringLiteral("w1"), QStringLiteral("t2"));
    EXPECT_EQ(heldSelection, QStringLiteral("t2"));
    page->setSelectedTaskId(std::nullopt);
    EXPECT_EQ(heldSelection, std::nullopt);

    // The host moves it: the page reads it from there.
    heldSelection = QStringLiteral("t1");
    page->heldSelectionChanged();
    EXPECT_EQ(page->selectedTaskId(), QStringLiteral("t1"));
    // "t1" is in the loaded list, so the id read from the host also resolves to a task.
    ASSERT_TRUE(page->selectedTask().has_value());
}

TEST_F(TasksPageModelTest, ChangingTheSelectionDropsThePendingTalk)
{
    makePage();
    // The page is never shown in this test; selecting needs neither a load nor a listed task.
    page->setSelectedTaskId(QStringLiteral("t1"));
    page->actions().setPendingTalk(QUuid::createUuid());
    // Only a different id counts as a change: "t1" to "t1" keeps the pending talk, "t1" to "t2"
    // drops it.
    page->setSelectedTaskId(QStringLiteral("t1"));
    EXPECT_TRUE(page->actions().pendingTalk().has_value()) << "the same selection is no change";
    page->setSelectedTaskId(QStringLiteral("t2"));
    EXPECT_EQ(page->actions().pendingTalk(), std::nullopt);
}

TEST_F(TasksPageModelTest, TheSelectionSurvivesTheTaskLeavingTheList)
{
    makePage();
    showLoaded({tasksPageTask(QStringLiteral("t1"))});
    page->setSelectedTaskId(QStringLiteral("t1"));
    // A post without an object counts as another list's, so the page reloads. That is the third
    // load, after the two of showLoaded.
    bus.post(TasksDidChange{});
    ASSERT_TRUE(pumpUntil([&] { return loads.calls.size() == 3; }));
    loads.calls.last().reply.finish({});
    pumpEvents();
    // The id and the task part ways here: the id stays selected, while selectedTask finds nothing
    // in the empty list.
    EXPECT_EQ(page->selectedTaskId(), QStringLiteral("t1"));
    EXPECT_FALSE(page->selectedTask().has_value());
}

// --- The new-task command ---------------------------------------------------------------------

TEST_F(TasksPageModelTest, TheNewTaskCommandBeforeTheLoadFocusesTheLineWhenItAppears)
{
    makePage();
    // The flag is raised while the page is off screen; shown() picks it up and lowers it through
    // the binding before returning.
    newTaskRequested = true;
    page->shown();
    EXPECT_FALSE(newTaskRequested);
    EXPECT_EQ(page->newTask().entryPoint(), AnalyticsEntryPoint::menuCommand);
    // scrollsToLine is a count of scroll requests, not a position. It goes to 1 with the command
    // and to 2 when the load lands.
    EXPECT_EQ(page->newTask().scrollsToLine(), 1);
    EXPECT_TRUE(page->newTask().focusesWhenShown());
    // No line is on screen, so there is nothing to focus; the wish is remembered in
    // focusesWhenShown instead.
    EXPECT_EQ(page->newTask().focusRequests(), 0);

    // The load lands with no line on screen yet: the page asks again to scroll.
    ASSERT_TRUE(pumpUntil([&] { return !loads.calls.isEmpty(); }));
    loads.calls.last().reply.finish({});
    ASSERT_TRUE(pumpUntil([&] { return page->viewModel().hasLoaded(); }));
    EXPECT_EQ(page->newTask().scrollsToLine(), 2);

    // The line's appearance turns the remembered wish into one focus request and clears it, so a
    // line that appears later does not take the focus again.
    page->newTask().lineShown();
    EXPECT_EQ(page->newTask().focusRequests(), 1);
    EXPECT_TRUE(page->newTask().isFocused());
    EXPECT_FALSE(page->newTask().focusesWhenShown());
}

TEST_F(TasksPageModelTest, TheNewTaskCommandWithALineOnScreenFocusesAtOnce)
{
    makePage();
    showLoaded({});
    // Two lines appear and one goes, which leaves one on screen. The page must count them: a plain
    // flag cleared by lineHidden would say that none is left, and the command would then wait
    // instead of focusing.
    page->newTask().lineShown();
    page->newTask().lineShown();
    page->newTask().lineHidden();
    newTaskRequested = true;
    // Raising the flag alone goes unnoticed while the page is up; the host has to report the
    // change.
    page->newTaskRequestChanged();
    EXPECT_FALSE(newTaskRequested);
    EXPECT_EQ(page->newTask().focusRequests(), 1);
    EXPECT_FALSE(page->newTask().focusesWhenShown());
    // With a line already there, one scroll request is enough, against two when the command comes
    // before the load.
    EXPECT_EQ(page->newTask().scrollsToLine(), 1);
}

// --- Layout helpers ---------------------------------------------------------------------------

TEST_F(TasksPageModelTest, TheDetailPaneAndTheOptionsMenuFollowTheWidth)
{
    using S = PlatformCapabilities::SizeClass;
    struct Case
    {
        bool pad;
        std::optional<S> sizeClass;
        int width;
        bool pane;
        bool optionsMenu;
    };
    makePage();
    // The pane needs a pad, a regular size class and a width of at least 760: at 760 it shows, at
    // 759 the options menu takes its place. A missing size class gives neither, even on a pad 900
    // wide. A compact one gives the options menu whatever the width, and a regular width of 2000
    // off a pad gives neither.
    for (const Case &c : {
             Case{false, S::regular, 2000, false, false},
             Case{false, std::nullopt, 700, false, false},
             Case{true, S::regular, 760, true, false},
             Case{true, S::regular, 759, false, true},
             Case{true, std::nullopt, 900, false, false},
             Case{false, S::compact, 900, false, true},
         }) {
        SCOPED_TRACE(testing::Message() << c.pad << ' ' << c.width);
        page->setSizeClass(c.pad, c.sizeClass);
        page->setViewWidth(c.width);
        EXPECT_EQ(page->showsDetailPane(), c.pane);
        EXPECT_EQ(page->usesOptionsMenu(), c.optionsMenu);
    }
    // This relies on the last case above, which leaves the page compact. Adding a case after it
    // would change what is checked here.
    EXPECT_EQ(page->title(), std::nullopt) << "a compact page has no title";
}

// --- Header -----------------------------------------------------------------------------------

TEST_F(TasksPageModelTest, TheErrorLineOffersConnectOrTryAgainUntilTheFirstLoad)
{
    makePage();
    page->shown();
    ASSERT_TRUE(pumpUntil([&] { return !loads.calls.isEmpty(); }));
    // The gather that follows this failure is never answered in this test, so the later list loads
    // can only come from retryLoad.
    loads.calls.last().reply.fail(tasksHttpFailure(500));
    ASSERT_TRUE(pumpUntil([&] { return page->viewModel().errorMessage().has_value(); }));
    EXPECT_EQ(page->errorAction(), TasksPageModel::ErrorAction::tryAgain);

    page->retryLoad();
    ASSERT_TRUE(pumpUntil([&] { return loads.calls.size() == 2; }));
    // An empty list still counts as loaded, and that is what changes the outcome of the next
    // failure.
    loads.calls.last().reply.finish({});
    ASSERT_TRUE(pumpUntil([&] { return page->viewModel().hasLoaded(); }));

    // After the first load a failure offers no button, unless it asks for a connection.
    page->retryLoad();
    ASSERT_TRUE(pumpUntil([&] { return loads.calls.size() == 3; }));
    // The same failure as at the start now gives ErrorAction::none, because hasLoaded has been
    // true since the second load.
    loads.calls.last().reply.fail(tasksHttpFailure(500));
    ASSERT_TRUE(pumpUntil([&] { return page->viewModel().errorMessage().has_value(); }));
    EXPECT_EQ(page->errorAction(), TasksPageModel::ErrorAction::none);

    // With sends blocked, talkThrough returns no thread and leaves its own message. The connect
    // action is offered for it even though the list has already loaded.
    agentSendsBlocked = true;
    const std::optional<Thread> opened = runTask(page->viewModel().talkThrough(tasksPageTask(QStringLiteral("t1"))));
    EXPECT_FALSE(opened.has_value());
    EXPECT_EQ(page->viewModel().errorMessage(), QStringLiteral("Connect an AI to send to an agent."));
    EXPECT_EQ(page->errorAction(), TasksPageModel::ErrorAction::connect);
}

TEST_F(TasksPageModelTest, TheFilterLineNamesTheLabel)
{
    makePage();
    EXPECT_EQ(page->labelFilterText(), std::nullopt);
    // The angle brackets come through unchanged, so labelFilterText is plain text and not markup.
    page->viewModel().setLabelFilter(QStringLiteral("<b>bug</b>"));
    EXPECT_EQ(page->labelFilterText(), QStringLiteral("Only tasks labelled <b>bug</b>"));
}

TEST_F(TasksPageModelTest, ConnectHandsTheAddConnectionLinkToTheApp)
{
    makePage();
    page->connectAnAI();
    EXPECT_TRUE(deepLinks.isEmpty()) << "no link, nothing opens";
    // The link is read at each call of connectAnAI, so setting it after makePage is enough for the
    // second call to open it.
    connectionLink = QStringLiteral("quorell://settings/ai/add");
    page->connectAnAI();
    EXPECT_EQ(deepLinks, QStringList{*connectionLink});
}

// --- Sort -------------------------------------------------------------------------------------

TEST_F(TasksPageModelTest, TheStoredSortReadsAsDueDateUnlessItNamesAnOrder)
{
    struct Case
    {
        std::optional<QString> stored;
        TaskSort sort;
    };
    // No stored value and an unknown one, "priority", both read as due date, while "newest" and
    // "recently_updated" name orders of their own.
    for (const Case &c : {Case{std::nullopt, TaskSort::dueDate}, Case{QStringLiteral("priority"), TaskSort::dueDate},
             Case{QStringLiteral("newest"), TaskSort::newest},
             Case{QStringLiteral("recently_updated"), TaskSort::recentlyUpdated}}) {
        SCOPED_TRACE(c.stored.value_or(QStringLiteral("none")).toStdString());
        if (c.stored)
            defaults.setString(QString(TaskSortPreference::key), *c.stored);
        else
            defaults.remove(QString(TaskSortPreference::key));
        // sort was built before the loop, so it must follow the stored text as it changes and not
        // keep what it read first.
        EXPECT_EQ(sort.sort(), c.sort);
    }
    // An unknown text stays stored until the user picks an order.
    defaults.setString(QString(TaskSortPreference::key), QStringLiteral("priority"));
    makePage();
    // Building the page and reading its sort must not write anything back: the page says due date
    // while the stored text is still "priority".
    EXPECT_EQ(page->sortCommands().selected, TaskSort::dueDate);
    EXPECT_EQ(defaults.string(QString(TaskSortPreference::key)), QStringLiteral("priority"));
    // The order read was already due date, yet the choice must be stored. A check for "no change"
    // against the order read, and not the stored text, would skip the write and leave "priority"
    // in place.
    page->setSort(TaskSort::dueDate);
    EXPECT_EQ(defaults.string(QString(TaskSortPreference::key)), QStringLiteral("due_date"));
}

TEST_F(TasksPageModelTest, ASortChosenOnOnePageSortsEveryReader)
{
    makePage();
    // A second preference over the same defaults plays another window's reader. It is never set
    // directly, so it can learn of the change only through the shared defaults.
    TaskSortPreference secondWindow(defaults);
    int pageChanges = 0;
    int secondChanges = 0;
    // The comparison adds 1 for the sort field and 0 for any other, so unrelated changes of the
    // page do not disturb the count.
    QObject::connect(page.get(), &TasksPageModel::changed,
        [&](TasksPageModel::Field field) { pageChanges += field == TasksPageModel::Field::sort; });
    QObject::connect(&secondWindow, &TaskSortPreference::changed, [&] { ++secondChanges; });

    page->sortCommands().select(TaskSort::newest);
    EXPECT_EQ(defaults.string(QString(TaskSortPreference::key)), QStringLiteral("newest"));
    EXPECT_EQ(secondWindow.sort(), TaskSort::newest);
    // The page made the change itself and must still report it exactly once.
    EXPECT_EQ(pageChanges, 1);
    EXPECT_EQ(secondChanges, 1);

    page->setSort(TaskSort::newest);
    EXPECT_EQ(pageChanges, 1) << "the same order again changes nothing";
}

// --- Menu commands ----------------------------------------------------------------------------

TEST_F(TasksPageModelTest, TaskCommandsNeedAListedSelection)
{
    makePage();
    showLoaded({tasksPageTask(QStringLiteral("t1"))});
    EXPECT_FALSE(page->taskCommands().has_value());
    // An id that is selected but not listed offers no commands, just like no selection.
    page->setSelectedTaskId(QStringLiteral("gone"));
    EXPECT_FALSE(page->taskCommands().has_value());
    page->setSelectedTaskId(QStringLiteral("t1"));
    ASSERT_TRUE(page->taskCommands().has_value());
    // This open task has no due date, reminder or pin, so the commands that depend on them are
    // left out.
    EXPECT_EQ(page->taskCommands()->available, QList<A>({A::pinToday, A::pinWeek, A::setDueDate}));
}

TEST_F(TasksPageModelTest, TheCommandsATaskOffersFollowItsState)
{
    makePage();
    // Pins ending at 11:00 and at 09:00, on either side of the fixture's 10:00.
    const QDateTime later = now.addSecs(3600);
    const QDateTime earlier = now.addSecs(-3600);
    struct Case
    {
        const char *name;
        std::function<void(TaskItem &)> shape;
        QList<A> available;
    };
    // The order of each list counts, since the lists are compared element by element.
    // Remind-at-due needs a due date and remove-reminder needs a reminder, each on its own. A pin
    // replaces the command for its own period with unpin. The last case keeps the state active,
    // but its end lies an hour back, so it offers keepToday and notToday: the time decides, not
    // the stored state alone.
    const QList<Case> cases{
        {"open", [](TaskItem &) {}, {A::pinToday, A::pinWeek, A::setDueDate}},
        {"due with a reminder",
            [](TaskItem &t) {
                t.payload.dueDate = TaskDueDate::fromText(QStringLiteral("2026-03-05"));
                t.reminder = TaskReminder{.taskId = t.id};
            },
            {A::pinToday, A::pinWeek, A::setDueDate, A::remindAtDue, A::removeReminder}},
        {"reminder without a due date", [](TaskItem &t) { t.reminder = TaskReminder{.taskId = t.id}; },
            {A::pinToday, A::pinWeek, A::setDueDate, A::removeReminder}},
        {"done, due with a reminder",
            [](TaskItem &t) {
                t.status = QStringLiteral("done");
                t.payload.dueDate = TaskDueDate::fromText(QStringLiteral("2026-03-05"));
                t.reminder = TaskReminder{.taskId = t.id};
            },
            {}},
        {"closed", [](TaskItem &t) { t.status = QStringLiteral("closed"); }, {}},
        {"pinned for today",
            [&](TaskItem &t) { t.pin = tasksPagePin(t.id, TaskPinPeriod::today, TaskPinState::active, later); },
            {A::pinWeek, A::unpin, A::setDueDate}},
        {"pinned for the week",
            [&](TaskItem &t) { t.pin = tasksPagePin(t.id, TaskPinPeriod::week, TaskPinState::active, later); },
            {A::pinToday, A::unpin, A::setDueDate}},
        {"a day pin run out",
            [&](TaskItem &t) { t.pin = tasksPagePin(t.id, TaskPinPeriod::today, TaskPinState::active, earlier); },
            {A::keepToday, A::notToday, A::setDueDate}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TaskItem task = tasksPageTask(QStringLiteral("t1"));
        c.shape(task);
        // The task is passed in directly, so the page needs no loaded list for this.
        EXPECT_EQ(page->actions().availableTaskCommands(task), c.available);
    }
}

TEST_F(TasksPageModelTest, PerformingACommandRechecksTheTaskAndAsksForTheDueSheet)
{
    makePage();
    TaskItem done = tasksPageTask(QStringLiteral("t2"));
    done.status = QStringLiteral("done");
    showLoaded({tasksPageTask(QStringLiteral("t1")), done});

    // The command goes by id and is checked again against the listed task. "gone" is not in the
    // list and "t2" is finished, so neither opens the due sheet, while "t1" does.
    page->actions().performTaskCommand(QStringLiteral("gone"), A::setDueDate);
    page->actions().performTaskCommand(QStringLiteral("t2"), A::setDueDate);
    EXPECT_EQ(page->viewModel().dueSheetTaskId(), std::nullopt);
    page->actions().performTaskCommand(QStringLiteral("t1"), A::setDueDate);
    EXPECT_EQ(page->viewModel().dueSheetTaskId(), QStringLiteral("t1"));

    // Not offered without a reminder: nothing is sent.
    page->actions().performTaskCommand(QStringLiteral("t1"), A::removeReminder);
    // Sending is asynchronous, so events are pumped first; otherwise the empty queue would prove
    // nothing.
    pumpEvents();
    EXPECT_TRUE(reminderDeletes.calls.isEmpty());
}

TEST_F(TasksPageModelTest, TheReminderCommandsAnnounceOnlyWhatChanged)
{
    makePage();
    TaskItem task = tasksPageTask(QStringLiteral("t1"));
    task.payload.dueDate = TaskDueDate::fromText(QStringLiteral("2026-03-05"));
    task.payload.dueTime = QStringLiteral("15:00");
    // The task starts with both a due date and a reminder, so both reminder commands are offered
    // from the outset and a refusal cannot come from a missing offer.
    task.reminder = TaskReminder{.taskId = task.id};
    showLoaded({task});

    // The put is left unanswered for now, which keeps "t1" in its saving state for the refusal
    // below.
    page->actions().performTaskCommand(QStringLiteral("t1"), A::remindAtDue);
    ASSERT_TRUE(pumpUntil([&] { return !reminderPuts.calls.isEmpty(); }));
    // A second change while the first saves is refused and says nothing.
    page->actions().performTaskCommand(QStringLiteral("t1"), A::removeReminder);
    pumpEvents();
    EXPECT_TRUE(reminderDeletes.calls.isEmpty());
    // The announcement comes with the reply, not with the command.
    reminderPuts.calls.last().reply.finish(TaskReminder{.taskId = task.id, .preset = TaskReminderPreset::atDue});
    ASSERT_TRUE(pumpUntil([&] { return !announcer.texts().isEmpty(); }));
    EXPECT_EQ(announcer.texts(), QStringList{QStringLiteral("Reminder set")});

    page->actions().performTaskCommand(QStringLiteral("t1"), A::removeReminder);
    ASSERT_TRUE(pumpUntil([&] { return !reminderDeletes.calls.isEmpty(); }));
    reminderDeletes.calls.last().reply.fail(tasksHttpFailure(500));
    // A failure gives no text to wait for, so the end of saving is the sign that the reply was
    // handled. It also has to be over before the next command, which would otherwise be refused.
    ASSERT_TRUE(pumpUntil([&] { return page->viewModel().savingTaskIds().isEmpty(); }));
    pumpEvents();
    EXPECT_EQ(announcer.texts(), QStringList{QStringLiteral("Reminder set")}) << "a failure announces nothing";

    // The failed delete left the reminder in place, so the same command is still offered and sends
    // a second delete.
    page->actions().performTaskCommand(QStringLiteral("t1"), A::removeReminder);
    ASSERT_TRUE(pumpUntil([&] { return reminderDeletes.calls.size() == 2; }));
    reminderDeletes.calls.last().reply.finish();
    ASSERT_TRUE(pumpUntil([&] { return announcer.texts().size() == 2; }));
    EXPECT_EQ(announcer.texts().last(), QStringLiteral("Reminder removed"));
}

// --- Lead -------------------------------------------------------------------------------------

TEST_F(TasksPageModelTest, TheLeadSaysWhoLeadsAnOpenTaskWithoutAHandoff)
{
    makePage();
    struct Case
    {
        const char *name;
        std::function<void(TaskItem &)> shape;
        bool hasLead;
        std::optional<QString> words;
    };
    // hasLead and words are decided separately. In another member's thread the words name Ada but
    // hasLead is false; a finished task has a lead but no words; an id without a name also counts
    // as a lead, with nothing to say.
    const QList<Case> cases{
        {"no lead", [](TaskItem &) {}, false, std::nullopt},
        {"led",
            [](TaskItem &t) {
                t.leadAgentId = QStringLiteral("a1");
                t.leadAgentName = QStringLiteral("Ada");
            },
            true, QStringLiteral("Led by Ada")},
        {"another member's thread",
            [](TaskItem &t) {
                t.leadAgentId = QStringLiteral("a1");
                t.leadAgentName = QStringLiteral("Ada");
                t.threadIsAnothers = true;
            },
            false, QStringLiteral("Led by Ada")},
        {"finished",
            [](TaskItem &t) {
                t.leadAgentId = QStringLiteral("a1");
                t.leadAgentName = QStringLiteral("Ada");
                t.status = QStringLiteral("done");
            },
            true, std::nullopt},
        {"a lead id without a name", [](TaskItem &t) { t.leadAgentId = QStringLiteral("a1"); }, true, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TaskItem task = tasksPageTask(QStringLiteral("t1"));
        c.shape(task);
        const TaskLead lead = page->actions().lead(task);
        EXPECT_EQ(lead.hasLead, c.hasLead);
        EXPECT_EQ(lead.words, c.words);
        // The page is never shown, so no agent load has run that could have failed.
        EXPECT_FALSE(lead.failedToLoad);
        // The three callbacks are set in every case, even without a lead, so a caller can use them
        // without testing each one.
        EXPECT_TRUE(lead.onRetry && lead.onDoIt && lead.onChange);
    }
}

TEST_F(TasksPageModelTest, AStreamingChangeRefreshesTheHandoffTheLeadReads)
{
    makePage();
    TaskItem task = tasksPageTask(QStringLiteral("t1"));
    task.leadAgentId = QStringLiteral("a1");
    task.leadAgentName = QStringLiteral("Ada");
    task.handoffAgentId = QStringLiteral("a1");
    task.threadId = QStringLiteral("th1");
    // This turn id is the key under which the live hand-off is looked up, so it has to match the
    // entry inserted below.
    task.payload.handoffTurnId = QStringLiteral("turn1");
    showLoaded({task});
    // Streaming knows nothing of "turn1" yet and the fixture's turnHandoff answers nullopt, so no
    // hand-off hides the lead.
    EXPECT_EQ(page->actions().lead(task).words, QStringLiteral("Led by Ada"));

    // Changing the hash does not reach the page by itself; the callback makes it read the live
    // hand-offs again. Its effect is checked without pumping, so the refresh is immediate.
    liveHandoffs.insert(QStringLiteral("turn1"), TaskHandoff::working);
    ASSERT_TRUE(streamingChange);
    streamingChange();
    EXPECT_EQ(page->viewModel().handoff(task), TaskHandoff::working);
    EXPECT_EQ(page->actions().lead(task).words, std::nullopt) << "a running hand-off shows in place of the lead";
}

TEST_F(TasksPageModelTest, TheLeadTellsWhenTheWyrlesAgentsFailedToLoad)
{
    makePage();
    showLoaded({tasksPageTask(QStringLiteral("t1"))});
    // showLoaded leaves the agent load for "w1" waiting, which lets the test fail it here.
    ASSERT_TRUE(pumpUntil([&] { return !agentLoads.calls.isEmpty(); }));
    agentLoads.calls.last().reply.fail(tasksHttpFailure(500));
    ASSERT_TRUE(pumpUntil([&] { return !page->viewModel().agentLoadFailedWyrleIds().isEmpty(); }));
    const TaskLead lead = page->actions().lead(page->viewModel().tasks().first());
    EXPECT_TRUE(lead.failedToLoad);
    // After a failure the choices are absent, not an empty list, so the lead can tell "not loaded"
    // from "no agents".
    EXPECT_FALSE(lead.choices.has_value());
    // The failure is kept per wyrle: a task in "w2" does not report the failed load of "w1".
    TaskItem elsewhere = tasksPageTask(QStringLiteral("t2"), QStringLiteral("w2"));
    EXPECT_FALSE(page->actions().lead(elsewhere).failedToLoad);
}

} // namespace quorell::test
