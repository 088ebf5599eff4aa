/*
 * Runs the task page's actions against recorded service calls that stay open until the test
 * answers them. A test loads the page, acts, waits for the call to show up in updates, pinPuts,
 * pinDeletes or reviews, finishes or fails its reply, then compares what the announcer spoke and
 * which analytics attempts were closed. Holding a reply back is how a task is kept saving while
 * something else is tried. Where nothing is expected, settle() runs first, so that a late call or
 * announcement would be seen.
 */
#include "tests/viewmodels/tasks/TaskActionsFixture.h"

#include "services/analytics/AnalyticsVocabulary.h"
#include "viewmodels/tasks/BoardColumn.h"
#include "viewmodels/tasks/TasksPageActions.h"

namespace quorell::test {
namespace {

// Adds nothing to the fixture but gives these tests a suite name of their own.
class TasksPageActionsTest : public TaskActionsFixture
{};

// The id is fixed at t1, so the moves below are spoken as "Task t1".
TaskItem taskActionColumnTask(const char *status, const char *stage)
{
    return stagedTask(QStringLiteral("t1"), QString::fromUtf8(status), QString::fromUtf8(stage));
}

// The texts of a case table: comma-separated, none for an empty text.
QStringList taskActionCaseTexts(const char *joined)
{
    // Without SkipEmptyParts "" would become a list of one empty text, and the silent cases would
    // expect an announcement. A comma inside a spoken text would split it.
    return QString::fromUtf8(joined).split(u',', Qt::SkipEmptyParts);
}

// The second tick comes while the first save is unanswered and must be dropped, not queued.
TEST_F(TasksPageActionsTest, TickingDoneTwiceQuicklySavesAndSpeaksOnce)
{
    const TaskItem task = sampleTask(QStringLiteral("t1"), QStringLiteral("Ship notes"));
    loadPage({task});
    page->actions().tick(true, task);
    page->actions().tick(true, task);
    // A fatal failure inside a helper ends only that helper. The wrapper ends the test too, before
    // calls[0] is read from an empty list.
    ASSERT_NO_FATAL_FAILURE(awaitCalls(updates, 1));
    // Gives a second save time to appear before the count.
    settle();
    EXPECT_EQ(updates.calls.size(), 1);
    // The reply is built without the title Ship notes, yet the announcement has it: the name comes
    // from the task that was ticked.
    updates.calls[0].reply.finish(stagedTask(QStringLiteral("t1"), QStringLiteral("done"), QStringLiteral("backlog")));
    ASSERT_TRUE(pumpUntil([&] { return !announcer.texts().isEmpty(); }));
    // The wait above ends at the first text, so this leaves room for a second one to show up.
    settle();
    EXPECT_EQ(announcer.texts(), QStringList{QStringLiteral("Marked Ship notes done")});
}

// One change succeeds and one fails on the same page, so the single text at the end must belong to
// the first.
TEST_F(TasksPageActionsTest, UntickingReopensAndAFailedChangeSaysNothing)
{
    const TaskItem done = stagedTask(QStringLiteral("t1"), QStringLiteral("done"), QStringLiteral("backlog"));
    const TaskItem other = stagedTask(QStringLiteral("t2"), QStringLiteral("open"), QStringLiteral("backlog"));
    loadPage({done, other});
    page->actions().tick(false, done);
    page->actions().closeTask(other);
    ASSERT_NO_FATAL_FAILURE(awaitCalls(updates, 1));
    // The recorded arguments start with the task id and then the change as JSON.
    EXPECT_TRUE(updates.calls[0].args.startsWith(QStringLiteral("t1 {\"status\":\"open\"}")))
        << updates.calls[0].args.toStdString();
    updates.calls[0].reply.finish(stagedTask(QStringLiteral("t1"), QStringLiteral("open"), QStringLiteral("backlog")));
    ASSERT_NO_FATAL_FAILURE(awaitCalls(updates, 2));
    updates.calls[1].reply.fail(tasksHttpFailure(500));
    // A failed change speaks nothing, so the error message is the sign that it has been handled.
    ASSERT_TRUE(pumpUntil([&] { return page->viewModel().errorMessage().has_value(); }));
    settle();
    EXPECT_EQ(announcer.texts(), QStringList{QStringLiteral("Reopened Task t1")});
}

// A task without a title still needs a name when spoken.
TEST_F(TasksPageActionsTest, ClosingAnUntitledTaskNamesItUntitled)
{
    TaskItem untitled = sampleTask(QStringLiteral("t1"));
    untitled.title = std::nullopt;
    loadPage({untitled});
    page->actions().closeTask(untitled);
    ASSERT_NO_FATAL_FAILURE(awaitCalls(updates, 1));
    TaskItem closed = untitled;
    closed.status = QStringLiteral("closed");
    updates.calls[0].reply.finish(closed);
    ASSERT_TRUE(pumpUntil([&] { return !announcer.texts().isEmpty(); }));
    EXPECT_EQ(announcer.texts(), QStringList{QStringLiteral("Closed Untitled task")});
}

// A move is told only when the list shows the task in the column asked for.
TEST_F(TasksPageActionsTest, MovesBetweenColumnsAndTellsOnlyWhereTheTaskLanded)
{
    // With sends false the task is already in the target column: a closed task counts as Done even
    // with its stage at review. With sends true the reply decides: asked for In progress, a task
    // that comes back in review has been saved but not moved there, so nothing is spoken.
    const struct
    {
        const char *name;
        TaskItem task;
        BoardColumn target;
        bool sends;
        TaskItem reply;
        const char *spoken;
    } cases[] = {
        {"to its own column", taskActionColumnTask("open", "backlog"), BoardColumn::stage(TaskStage::backlog), false,
            {}, ""},
        {"done to its own column", taskActionColumnTask("closed", "review"), BoardColumn::done(), false, {}, ""},
        {"finished to in progress", taskActionColumnTask("done", "backlog"), BoardColumn::stage(TaskStage::inProgress),
            true, taskActionColumnTask("open", "in_progress"), "Moved Task t1 to In progress"},
        {"finished, but it stayed in review", taskActionColumnTask("done", "backlog"),
            BoardColumn::stage(TaskStage::inProgress), true, taskActionColumnTask("open", "review"), ""},
        {"open to done", taskActionColumnTask("open", "review"), BoardColumn::done(), true,
            taskActionColumnTask("done", "review"), "Moved Task t1 to Done"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The recorders live for the whole test, so each case starts them afresh.
        updates.calls.clear();
        announcer = RecordingAnnouncer();
        loadPage({c.task});
        page->actions().move(c.task, c.target);
        // Settles instead of awaiting a call, because some cases expect none.
        settle();
        ASSERT_EQ(updates.calls.size(), c.sends ? 1 : 0);
        if (!c.sends)
            continue;
        updates.calls[0].reply.finish(c.reply);
        // The end of saving is the sign to wait for, as a move that landed elsewhere has no text.
        ASSERT_TRUE(pumpUntil([&] { return page->viewModel().savingTaskIds().isEmpty(); }));
        settle();
        EXPECT_EQ(announcer.texts(), taskActionCaseTexts(c.spoken));
    }
}

// The result says whether the drop was accepted, not whether something was saved: an empty or
// unknown id gives false, while a listed task dropped on its own column gives true and sends
// nothing.
TEST_F(TasksPageActionsTest, ADropMovesAListedTaskAndRefusesAnythingElse)
{
    const TaskItem task = stagedTask(QStringLiteral("t1"), QStringLiteral("open"), QStringLiteral("backlog"));
    loadPage({task});
    EXPECT_FALSE(page->actions().dropTask(QString(), BoardColumn::done()));
    EXPECT_FALSE(page->actions().dropTask(QStringLiteral("no such task"), BoardColumn::done()));
    EXPECT_TRUE(page->actions().dropTask(QStringLiteral("t1"), BoardColumn::stage(TaskStage::backlog)));
    settle();
    EXPECT_TRUE(updates.calls.isEmpty());
    // The same task on another column does go out, with the new stage in the change.
    EXPECT_TRUE(page->actions().dropTask(QStringLiteral("t1"), BoardColumn::stage(TaskStage::review)));
    ASSERT_NO_FATAL_FAILURE(awaitCalls(updates, 1));
    EXPECT_TRUE(updates.calls[0].args.contains(QStringLiteral("review"))) << updates.calls[0].args.toStdString();
}

// Covers both what is sent and what is counted. A pin for today opens an analytics attempt, a pin
// for the week doesn't, and a pin that isn't needed does neither.
TEST_F(TasksPageActionsTest, PinsOpenAnAttemptOnlyForTodayAndSkipWhatNeedsNoPin)
{
    TaskItem pinnedToday = sampleTask(QStringLiteral("t1"));
    pinnedToday.pin = samplePin(QStringLiteral("t1"), TaskPinPeriod::today);
    const TaskItem finished = stagedTask(QStringLiteral("t2"), QStringLiteral("done"), QStringLiteral("backlog"));
    const TaskItem closed = stagedTask(QStringLiteral("t3"), QStringLiteral("closed"), QStringLiteral("backlog"));
    const TaskItem plain = sampleTask(QStringLiteral("t4"));
    loadPage({pinnedToday, finished, closed, plain});

    // Three that need no pin: one already pinned for today, one done and one closed.
    page->actions().pin(pinnedToday, TaskPinPeriod::today, AnalyticsEntryPoint::inlineContent);
    page->actions().pin(finished, TaskPinPeriod::today, AnalyticsEntryPoint::inlineContent);
    page->actions().pin(closed, TaskPinPeriod::week, AnalyticsEntryPoint::inlineContent);
    settle();
    EXPECT_TRUE(pinPuts.calls.isEmpty());
    // A skipped pin must not count as an intent, or it would stay open without an outcome.
    EXPECT_EQ(intents(QStringLiteral("pin_today")), 0);

    // The task pinned for today can still be moved to the week, since the period differs.
    page->actions().pin(pinnedToday, TaskPinPeriod::week, AnalyticsEntryPoint::inlineContent);
    page->actions().pin(plain, TaskPinPeriod::today, AnalyticsEntryPoint::menuCommand);
    ASSERT_NO_FATAL_FAILURE(awaitCalls(pinPuts, 1));
    pinPuts.calls[0].reply.finish(samplePin(QStringLiteral("t1"), TaskPinPeriod::week));
    ASSERT_NO_FATAL_FAILURE(awaitCalls(pinPuts, 2));
    pinPuts.calls[1].reply.finish(samplePin(QStringLiteral("t4"), TaskPinPeriod::today));
    ASSERT_TRUE(pumpUntil([&] { return announcer.texts().size() == 2; }));
    EXPECT_EQ(announcer.texts(),
        (QStringList{QStringLiteral("Pinned Task t1 for this week"), QStringLiteral("Pinned Task t4 for today")}));
    // Two pins were saved but one attempt is listed, that of t4. The week pin of t1 left none.
    EXPECT_EQ(attempts(QStringLiteral("pin_today")), QStringList{QStringLiteral("menu_command success")});
}

// Two ways to fail: t1 is still saving its close when the pin is asked for, and t2 is refused by
// the backend. Both must close the attempt they opened.
TEST_F(TasksPageActionsTest, APinThatFailsOrFindsTheTaskSavingClosesItsAttemptAsFailed)
{
    const TaskItem saving = sampleTask(QStringLiteral("t1"));
    const TaskItem refused = sampleTask(QStringLiteral("t2"));
    loadPage({saving, refused});
    page->actions().closeTask(saving);
    ASSERT_NO_FATAL_FAILURE(awaitCalls(updates, 1));
    page->actions().pin(saving, TaskPinPeriod::today, AnalyticsEntryPoint::inlineContent);
    page->actions().pin(refused, TaskPinPeriod::today, AnalyticsEntryPoint::inlineContent);
    // The close is answered only after this, so t1 is still saving when its pin is tried.
    settle();
    updates.calls[0].reply.finish(
        stagedTask(QStringLiteral("t1"), QStringLiteral("closed"), QStringLiteral("backlog")));
    // The one PUT is for t2, as the pin of t1 never got that far.
    ASSERT_NO_FATAL_FAILURE(awaitCalls(pinPuts, 1));
    pinPuts.calls[0].reply.fail(tasksHttpFailure(500));
    ASSERT_TRUE(pumpUntil([&] { return attempts(QStringLiteral("pin_today")).size() == 2; }));
    // The busy task fails at once as not_ready, ahead of the 500, which is reported as unknown.
    EXPECT_EQ(attempts(QStringLiteral("pin_today")),
        (QStringList{QStringLiteral("inline failure not_ready"), QStringLiteral("inline failure unknown")}));
    EXPECT_EQ(announcer.texts(), QStringList{QStringLiteral("Closed Task t1")});
}

// The announcement waits for the DELETE to succeed.
TEST_F(TasksPageActionsTest, UnpinningSpeaksOnceThePinIsGone)
{
    TaskItem pinned = sampleTask(QStringLiteral("t1"));
    pinned.pin = samplePin(QStringLiteral("t1"));
    loadPage({pinned});
    page->actions().unpin(pinned);
    ASSERT_NO_FATAL_FAILURE(awaitCalls(pinDeletes, 1));
    pinDeletes.calls[0].reply.finish();
    ASSERT_TRUE(pumpUntil([&] { return !announcer.texts().isEmpty(); }));
    EXPECT_EQ(announcer.texts(), QStringList{QStringLiteral("Unpinned Task t1")});
}

// Only pins up for review are sent, so a "Clear" never drops an active pin;
// the count is of the sent tasks the backend changed.
TEST_F(TasksPageActionsTest, ReviewsSendOnlyWaitingPinsAndCountWhatChanged)
{
    // Three pins that ran out a minute before the fixture's now are waiting for review. a1 keeps
    // the expiry samplePin gives it and counts as active.
    QList<TaskItem> waiting;
    for (const QString &id : {QStringLiteral("r1"), QStringLiteral("r2"), QStringLiteral("r3")}) {
        TaskItem task = sampleTask(id);
        task.pin = samplePin(id);
        task.pin->expiresAt = now.addSecs(-60);
        waiting.append(task);
    }
    TaskItem active = sampleTask(QStringLiteral("a1"));
    active.pin = samplePin(QStringLiteral("a1"));
    loadPage(waiting + QList<TaskItem>{active});

    // With nothing but an active pin to review, no request is made at all.
    page->actions().review({active}, TaskPinReviewAction::clear);
    settle();
    EXPECT_TRUE(reviews.calls.isEmpty());

    // The count is of ids both sent and returned: of "r1,r3,a1" the a1 was never sent, which
    // leaves 2 tasks. A single one is spoken as "1 task", and an empty answer says nothing.
    const struct
    {
        TaskPinReviewAction action;
        const char *returned;
        const char *spoken;
    } cases[] = {
        {TaskPinReviewAction::keep, "r1,r3,a1", "Kept for today 2 tasks"},
        {TaskPinReviewAction::clear, "r2", "Cleared 1 task"},
        {TaskPinReviewAction::keep, "", ""},
    };
    for (const auto &c : cases) {
        announcer = RecordingAnnouncer();
        reviews.calls.clear();
        page->actions().review(waiting + QList<TaskItem>{active}, c.action);
        ASSERT_NO_FATAL_FAILURE(awaitCalls(reviews, 1));
        EXPECT_FALSE(reviews.calls[0].args.contains(QStringLiteral("a1"))) << reviews.calls[0].args.toStdString();
        // The three waiting ids go in one request, in the order given.
        EXPECT_TRUE(reviews.calls[0].args.contains(QStringLiteral("\"r1\",\"r2\",\"r3\"")))
            << reviews.calls[0].args.toStdString();
        reviews.calls[0].reply.finish(TaskPinReviewResponse{.affectedTaskIds = taskActionCaseTexts(c.returned)});
        // Waits on the reply and the end of saving, because the last case has no text to wait for.
        ASSERT_TRUE(pumpUntil(
            [&] { return page->viewModel().savingTaskIds().isEmpty() && reviews.calls[0].reply.isFinished(); }));
        settle();
        settle();
        EXPECT_EQ(announcer.texts(), taskActionCaseTexts(c.spoken));
        // Loads the same pins again, so the next case finds all three waiting whatever this answer
        // changed.
        loadPage(waiting + QList<TaskItem>{active});
    }
}

// Four calls make two changes: the repeated label and the repeated clearing are silent. No service
// is asked, so the texts are there without waiting.
TEST_F(TasksPageActionsTest, ALabelFilterIsToldOnlyWhenItChanges)
{
    page->filterByLabel(QStringLiteral("bug"));
    page->filterByLabel(QStringLiteral("bug"));
    page->filterByLabel(std::nullopt);
    page->filterByLabel(std::nullopt);
    EXPECT_EQ(page->viewModel().labelFilter(), std::nullopt);
    EXPECT_EQ(announcer.texts(),
        (QStringList{QStringLiteral("Showing only tasks labelled bug"), QStringLiteral("Showing all tasks")}));
}

// The two kinds of mention go to different stores, and the flag becomes "mine" for true and "not"
// for false.
TEST_F(TasksPageActionsTest, AnswersAndChecksOfMentionsReachTheirStores)
{
    TaskMention app;
    app.app = QStringLiteral("github");
    app.key = QStringLiteral("1");
    SlackMention slack;
    slack.key = QStringLiteral("s1");
    page->actions().answerMention(true, app);
    page->actions().answerMention(false, slack);
    ASSERT_TRUE(pumpUntil([&] { return answers.size() == 2; }));
    ASSERT_EQ(answers.size(), 2);
    // Only the ends are compared: the kind in front and the answer behind.
    EXPECT_TRUE(answers[0].startsWith(QStringLiteral("app ")) && answers[0].endsWith(QStringLiteral(" mine")));
    EXPECT_EQ(answers[1], QStringLiteral("slack s1 not"));
}

} // namespace
} // namespace quorell::test
