// Finishing, reopening, moving and renaming tasks: the pin that goes at once,
// the pin and reminder the list keeps over the backend's answer, the
// connected app's refusal put back, and the account each answer is for.

#include "tests/viewmodels/tasks/TaskEditsFixture.h"

#include "api/client/APIError.h"
#include "tests/support/TestText.h"

using namespace quorell;
using namespace quorell::test;

namespace {

// Like the suite for due dates, this adds nothing to the fixture but a suite name.
class TasksViewModelEdits : public TaskEditsFixture
{};

// The source is what sets this task apart from a plain sample. The tests that answer 424 expect
// the sentence to name GitHub for it.
TaskItem gatheredFromGithub(const QString &id, const QString &title)
{
    TaskItem task = sampleTask(id, title);
    task.payload.source = u8("github");
    task.payload.item = TaskGatheredItem{.url = QUrl(u8("https://github.example/o/r/issues/7"))};
    return task;
}

// The pin and reminder are built from the task's own id, so the id has to be final before this is
// called.
TaskItem pinnedWithReminder(TaskItem task)
{
    task.pin = samplePin(task.id);
    task.reminder = sampleReminder(task.id, TaskReminderPreset::dayBefore);
    return task;
}

// sampleTask leaves the status empty, which the model treats as open. Tests that need a finished
// or explicitly open task set it here.
TaskItem withTaskStatus(TaskItem task, const QString &status)
{
    task.status = status;
    return task;
}

TEST_F(TasksViewModelEdits, MarkingDoneDropsThePinAtOnceAndKeepsTheBackendsReminder)
{
    const TaskItem pinned = pinnedWithReminder(sampleTask(u8("t1")));
    loadWith({pinned, sampleTask(u8("t2"))});

    TaskOutcome<bool> done;
    // No events are pumped between this call and the two checks after it, so the pin must be gone
    // and the id marked as saving by the time the call first waits.
    auto running = collect(model->markDone(pinned), done);
    EXPECT_EQ(model->tasks().first().pin, std::nullopt) << "the pin goes before the backend answers";
    EXPECT_TRUE(model->savingTaskIds().contains(u8("t1")));
    awaitCalls(updates, 1);
    EXPECT_EQ(updates.calls[0].args, u8(R"(t1 {"status":"done"} u1)"));

    // The answer's pin is not shown; its reminder is.
    TaskItem answer = withTaskStatus(pinnedWithReminder(sampleTask(u8("t1"))), u8("done"));
    // This reminder differs from the one in the list. Finishing a task takes the answer's
    // reminder, whereas other patches keep the list's.
    answer.reminder = sampleReminder(u8("t1"), std::nullopt, 11);
    updates.calls[0].reply.finish(answer);
    finishedBy(done);

    EXPECT_EQ(done.value, true);
    EXPECT_EQ(model->tasks().first().status, u8("done"));
    EXPECT_EQ(model->tasks().first().pin, std::nullopt);
    EXPECT_EQ(model->tasks().first().reminder, answer.reminder);
    EXPECT_TRUE(model->savingTaskIds().isEmpty());
    EXPECT_EQ(changePosts, 1);
    EXPECT_EQ(model->errorMessage(), std::nullopt);
}

// The saves and the reload share one queue. The order here is rename, reload, status change, so
// the reload's answer arrives while t1 is marked as finishing but its patch has not been sent.
TEST_F(TasksViewModelEdits, ALoadThatRunsWhileTheStatusWaitsBringsNoPinBack)
{
    const TaskItem pinned = pinnedWithReminder(sampleTask(u8("t1")));
    loadWith({pinned, sampleTask(u8("t2"))});

    // A rename of another task holds the queue; a reload and the status
    // change wait behind it.
    TaskOutcome<bool> renamed;
    auto renaming = collect(model->rename(sampleTask(u8("t2")), u8("Other")), renamed);
    awaitCalls(updates, 1);
    TaskOutcome<void> reloaded;
    auto reloading = collect(model->reload(), reloaded);
    TaskOutcome<bool> done;
    // The pin is dropped when the call starts and not when its turn in the queue comes, so the
    // reload ahead of it has to leave the pin out too.
    auto finishing = collect(model->markDone(pinned), done);

    updates.calls[0].reply.finish(sampleTask(u8("t2"), u8("Other")));
    awaitCalls(loads, 2);
    loads.calls[1].reply.finish({pinned, sampleTask(u8("t2"), u8("Other"))});
    finishedBy(reloaded);
    EXPECT_EQ(model->tasks().first().pin, std::nullopt) << "the server's pin stays away while t1 finishes";
    // Only the pin is held back from the loaded copy; its reminder is shown as it came.
    EXPECT_EQ(model->tasks().first().reminder, pinned.reminder);

    awaitCalls(updates, 2);
    // Update 0 was the rename, so 1 is the status change. Its failure causes a third load, after
    // the first one and the reload, to fetch the task as the backend has it.
    updates.calls[1].reply.fail(tasksHttpFailure(500));
    awaitCalls(loads, 3);
    loads.calls[2].reply.finish({pinned});
    finishedBy(done);
    EXPECT_EQ(done.value, false);
    EXPECT_EQ(model->tasks().first().pin, pinned.pin) << "the backend's copy came back with its pin";

    // Later loads show the pin again.
    loadWith({pinned});
    EXPECT_EQ(model->tasks().first().pin, pinned.pin);
}

// A 424 means the connected app did not confirm the change. The model tells the user, loads the
// list and takes back the one task, since its pin was already dropped here.
TEST_F(TasksViewModelEdits, ARefusalOfTheConnectedAppIsToldAndTheTaskPutBack)
{
    const TaskItem task = pinnedWithReminder(gatheredFromGithub(u8("t1"), u8("Fix login")));
    const TaskItem other = sampleTask(u8("t2"));
    loadWith({task, other});

    TaskOutcome<bool> done;
    auto running = collect(model->close(task), done);
    awaitCalls(updates, 1);
    EXPECT_EQ(updates.calls[0].args, u8(R"(t1 {"status":"closed"} u1)"));
    updates.calls[0].reply.fail(tasksHttpFailure(424));

    // Only the one task is taken from the reload; the rest of its list is not.
    awaitCalls(loads, 2);
    TaskItem serverCopy = task;
    serverCopy.title = u8("Fix login (server)");
    // The loaded list has the tasks in the other order and a new title for t2. Both must be
    // ignored: t1 keeps its place at the front and t2 its old title.
    loads.calls[1].reply.finish({sampleTask(u8("t2"), u8("Changed elsewhere")), serverCopy});
    finishedBy(done);

    EXPECT_EQ(done.value, false);
    // The sentence uses the title the user acted on, not the one the reload brought.
    EXPECT_EQ(model->errorMessage(),
        u8("GitHub didn't confirm the change to “Fix login”, so it wasn't changed here. Check it in GitHub, then "
           "try again."));
    EXPECT_EQ(model->tasks(), (QList<TaskItem>{serverCopy, other}));
    EXPECT_EQ(changePosts, 0);
}

// A failure that is told is followed by a load to restore the task; a cancellation ends with
// neither a sentence nor a load. The load's own outcome must not change what the user is told.
TEST_F(TasksViewModelEdits, AFailedStatusChangeNamesTheTaskAndIgnoresAFailedReload)
{
    struct Case
    {
        const char *name;
        std::exception_ptr failure;
        // True also means that a second load is expected.
        bool told;
    };
    const Case cases[] = {
        {"server error", tasksHttpFailure(500), true},
        {"conflict", tasksHttpFailure(409), true},
        {"signed out at the backend", std::make_exception_ptr(APIError(apierror::Unauthorized{})), true},
        {"cancelled", tasksCancellation(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        updates.calls.clear();
        loads.calls.clear();
        TaskItem untitled = pinnedWithReminder(sampleTask(u8("t1")));
        untitled.title.reset();
        loadWith({untitled});

        TaskOutcome<bool> done;
        auto running = collect(model->markDone(untitled), done);
        awaitCalls(updates, 1);
        updates.calls[0].reply.fail(c.failure);
        if (c.told) {
            // The backend's list no longer has the task: it stays, pinless.
            awaitCalls(loads, 2);
            loads.calls[1].reply.finish({sampleTask(u8("t9"))});
        }
        finishedBy(done);
        EXPECT_EQ(done.value, false);
        EXPECT_EQ(loads.calls.size(), c.told ? 2 : 1);
        EXPECT_EQ(model->errorMessage(),
            c.told ? std::optional(u8("Couldn't save the change to “Untitled task”. Try again.")) : std::nullopt);
        ASSERT_EQ(model->tasks().size(), 1);
        // The pin stays away in all four cases: the load has no copy of t1 to restore it from, and
        // a cancellation makes no load at all.
        EXPECT_EQ(model->tasks().first().pin, std::nullopt);
        // The status is still empty because only the pin changes before the answer; the new status
        // waits for the backend.
        EXPECT_EQ(model->tasks().first().status, std::nullopt);
    }

    // A reload that fails after the refusal shows nothing more.
    loadWith({sampleTask(u8("t1"))});
    TaskOutcome<bool> done;
    auto running = collect(model->markDone(sampleTask(u8("t1"))), done);
    // The counts go on from the last pass of the loop. The cancelled case left one update and one
    // load, and loadWith added a second load, so this is update 2 and the load after the failure
    // is number 3.
    awaitCalls(updates, 2);
    updates.calls[1].reply.fail(tasksHttpFailure(404));
    awaitCalls(loads, 3);
    loads.calls[2].reply.fail(tasksHttpFailure(500));
    finishedBy(done);
    EXPECT_EQ(model->errorMessage(), u8("Couldn't save the change to “Task t1”. Try again."));
}

// Here the caller's token is cancelled while the reply is still open. The call ends with a
// CancellationError, whereas a cancellation that arrives as the reply's failure ends it with
// false.
TEST_F(TasksViewModelEdits, AStatusChangeItsCallerCancelsLetsThePinComeBackLater)
{
    const TaskItem pinned = pinnedWithReminder(sampleTask(u8("t1")));
    loadWith({pinned});

    CancellationSource caller;
    TaskOutcome<bool> done;
    auto running = collect(model->markDone(pinned, caller.token()), done);
    awaitCalls(updates, 1);
    caller.cancel();
    finishedBy(done);
    EXPECT_EQ(done.errorType, u8("CancellationError"));
    EXPECT_EQ(model->errorMessage(), std::nullopt);
    EXPECT_TRUE(model->savingTaskIds().isEmpty());

    // The answer never came, so the finishing mark has to be cleared on the way out of the
    // cancelled call. Otherwise this load would still hide the pin.
    loadWith({pinned});
    EXPECT_EQ(model->tasks().first().pin, pinned.pin) << "the task no longer counts as finishing here";
}

TEST_F(TasksViewModelEdits, AnAnswerAfterTheListWentPostsNothingAndAsksNothingMore)
{
    // Lets the replies be answered after the model is destroyed, which both passes below depend
    // on.
    repliesOutliveTheList = true;
    const TaskItem pinned = pinnedWithReminder(sampleTask(u8("t1")));
    const struct
    {
        const char *name;
        std::optional<std::exception_ptr> failure;
    } cases[] = {
        {"done", std::nullopt},
        // A refusal would load the backend's copy back.
        {"refused", tasksHttpFailure(424)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous pass destroyed its model, so each pass makes a new one before clearing the
        // records and loading.
        makeList();
        loads.calls.clear();
        updates.calls.clear();
        loadWith({pinned});
        TaskOutcome<bool> done;
        auto running = collect(model->markDone(pinned), done);
        awaitCalls(updates, 1);
        model.reset();
        if (c.failure)
            updates.calls[0].reply.fail(*c.failure);
        else
            updates.calls[0].reply.finish(withTaskStatus(sampleTask(u8("t1")), u8("done")));
        finishedBy(done);
        EXPECT_FALSE(done.value.has_value());
        // The single load is loadWith's. After a refusal the model would normally load again to
        // restore the task, but not once it is gone.
        EXPECT_EQ(loads.calls.size(), 1);
        // Posts aren't reset between passes, so zero covers both the answered and the refused
        // change.
        EXPECT_EQ(allPosts, 0);
    }
}

TEST_F(TasksViewModelEdits, APatchQueuedWhenTheListWentIsNeverSent)
{
    repliesOutliveTheList = true;
    const TaskItem pinned = pinnedWithReminder(sampleTask(u8("t1")));
    loadWith({pinned, sampleTask(u8("t2"))});

    TaskOutcome<bool> renamed;
    auto renaming = collect(model->rename(sampleTask(u8("t2")), u8("Other")), renamed);
    awaitCalls(updates, 1);
    TaskOutcome<bool> moved;
    // The task has no stage, so this move does need a patch. It waits behind the rename, and only
    // the list going keeps it from being sent.
    auto moving = collect(model->move(pinned, TaskStage::review), moved);
    model.reset();
    // Answering the rename frees the queue, which gives the waiting move its turn with no list
    // left to act for.
    updates.calls[0].reply.finish(sampleTask(u8("t2"), u8("Other")));
    finishedBy(moved);
    EXPECT_FALSE(moved.value.has_value());
    EXPECT_EQ(updates.calls.size(), 1);
    EXPECT_EQ(allPosts, 0);
}

// Reopening keeps the pin and reminder the list holds. Whether they are dropped is decided by the
// status in the answer, as the second half shows with a patch that sends no status at all.
TEST_F(TasksViewModelEdits, PatchesKeepTheListsPinAndReminderUnlessTheyFinishTheTask)
{
    const TaskItem listed = withTaskStatus(pinnedWithReminder(sampleTask(u8("t1"))), u8("done"));
    loadWith({listed});

    TaskOutcome<bool> reopened;
    auto running = collect(model->reopen(listed), reopened);
    awaitCalls(updates, 1);
    EXPECT_EQ(updates.calls[0].args, u8(R"(t1 {"status":"open"} u1)"));
    TaskItem answer = withTaskStatus(sampleTask(u8("t1")), u8("open"));
    // The answer gets a pin of its own, so the check below can tell the list's pin from the
    // answer's.
    answer.pin = samplePin(u8("t1"), TaskPinPeriod::week);
    updates.calls[0].reply.finish(answer);
    finishedBy(reopened);
    EXPECT_EQ(reopened.value, true);
    EXPECT_EQ(model->tasks().first().status, u8("open"));
    EXPECT_EQ(model->tasks().first().pin, listed.pin);
    EXPECT_EQ(model->tasks().first().reminder, listed.reminder);
    EXPECT_EQ(changePosts, 1);

    // An agent flow's patch whose answer is finished shows neither.
    TaskChange lead;
    lead.leadAgentId = u8("agent-1");
    TaskOutcome<std::optional<TaskItem>> patched;
    auto patching = collect(model->applyChange(listed, lead), patched);
    awaitCalls(updates, 2);
    // Only the field that was set is sent; the empty ones are left out and not written as null.
    EXPECT_EQ(updates.calls[1].args, u8(R"(t1 {"lead_agent_id":"agent-1"} u1)"));
    updates.calls[1].reply.finish(withTaskStatus(pinnedWithReminder(sampleTask(u8("t1"))), u8("closed")));
    finishedBy(patched);
    // The outcome holds an optional inside an optional: the outer one is filled when the call
    // returned, the inner one when it returned a task. Both are checked first because the next
    // line reads through them.
    ASSERT_TRUE(patched.value && *patched.value);
    // The task handed to the caller has lost its pin just like the one in the list.
    EXPECT_EQ((*patched.value)->pin, std::nullopt);
    EXPECT_EQ(model->tasks().first().pin, std::nullopt);
    // The answer did carry a reminder. markDone would have kept it, but a plain patch that finds
    // the task finished drops it.
    EXPECT_EQ(model->tasks().first().reminder, std::nullopt);
    EXPECT_EQ(changePosts, 2);
}

// The column depends on stage and status together. An open task without a stage already sits in
// the backlog, so moving it there returns false and sends nothing.
TEST_F(TasksViewModelEdits, MovesSendOnlyWhatChangesTheColumn)
{
    TaskItem open = sampleTask(u8("t1"));
    TaskItem finished = withTaskStatus(sampleTask(u8("t2")), u8("done"));
    finished.payload.stage = u8("review");
    loadWith({open, finished});

    // No stage is the backlog: nothing to send.
    EXPECT_FALSE(runTask(model->move(open, TaskStage::backlog)));
    EXPECT_TRUE(updates.calls.isEmpty());

    TaskOutcome<bool> moved;
    // The stage is already the target one, yet the task is done and so stands in another column.
    // The patch therefore carries the open status along with the stage.
    auto running = collect(model->move(finished, TaskStage::review), moved);
    awaitCalls(updates, 1);
    EXPECT_EQ(updates.calls[0].args, u8(R"(t2 {"stage":"review","status":"open"} u1)"));
    TaskItem answer = withTaskStatus(sampleTask(u8("t2")), u8("open"));
    answer.payload.stage = u8("review");
    updates.calls[0].reply.finish(answer);
    finishedBy(moved);
    EXPECT_EQ(moved.value, true);
    EXPECT_EQ(model->tasks().last(), answer);
}

// A rename changes nothing in the list before the answer, so a failure needs no reload to restore
// the task. Even a cancelled reply is told here, unlike with a status change.
TEST_F(TasksViewModelEdits, RenameSendsTheTitleAsTypedAndAFailedPatchLeavesTheList)
{
    const TaskItem task = gatheredFromGithub(u8("t/1"), u8("Old"));
    loadWith({task});

    struct Case
    {
        const char *name;
        std::exception_ptr failure;
        QString message;
    };
    const Case cases[] = {
        {"app refused", tasksHttpFailure(424),
            u8("GitHub didn't confirm the change to “Old”, so it wasn't changed here. Check it in GitHub, then try "
               "again.")},
        {"bad request", tasksHttpFailure(400), u8("Couldn't save the change to “Old”. Try again.")},
        {"cancelled", tasksCancellation(), u8("Couldn't save the change to “Old”. Try again.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        updates.calls.clear();
        TaskOutcome<bool> renamed;
        auto running = collect(model->rename(task, u8("  New\ttitle ")), renamed);
        awaitCalls(updates, 1);
        // The spaces around the title and the tab inside it are sent untouched; the doubled
        // backslash is C++ for the JSON escape of that tab. The slash in the id also reaches the
        // call as it is.
        EXPECT_EQ(updates.calls[0].args, u8("t/1 {\"title\":\"  New\\ttitle \"} u1"));
        updates.calls[0].reply.fail(c.failure);
        finishedBy(renamed);
        EXPECT_EQ(renamed.value, false);
        EXPECT_EQ(model->errorMessage(), c.message);
        EXPECT_EQ(model->tasks(), QList<TaskItem>{task});
        // The loads aren't cleared in this loop, so the one counted is loadWith's from before it.
        EXPECT_EQ(loads.calls.size(), 1) << "a patch is not put back by a reload";
    }

    // The next save clears the sentence as it starts.
    updates.calls.clear();
    TaskOutcome<bool> renamed;
    auto running = collect(model->rename(task, u8("New")), renamed);
    EXPECT_EQ(model->errorMessage(), std::nullopt);
    awaitCalls(updates, 1);
    updates.calls[0].reply.finish(gatheredFromGithub(u8("t/1"), u8("New")));
    finishedBy(renamed);
    EXPECT_EQ(renamed.value, true);
    EXPECT_EQ(model->tasks().first().title, u8("New"));
}

// While one save of a task is open, each other kind of save for it returns false at once. They
// aren't queued: they come back before the first has its answer, and nothing more is sent after
// it.
TEST_F(TasksViewModelEdits, ASecondSaveOfTheSameTaskIsRefused)
{
    const TaskItem task = sampleTask(u8("t1"));
    loadWith({task});

    TaskOutcome<bool> first;
    auto running = collect(model->markDone(task), first);
    awaitCalls(updates, 1);
    EXPECT_FALSE(runTask(model->markDone(task)));
    EXPECT_FALSE(runTask(model->close(task)));
    EXPECT_FALSE(runTask(model->reopen(task)));
    EXPECT_FALSE(runTask(model->rename(task, u8("x"))));
    EXPECT_FALSE(runTask(model->move(task, TaskStage::review)));
    EXPECT_EQ(updates.calls.size(), 1);
    updates.calls[0].reply.finish(withTaskStatus(task, u8("done")));
    finishedBy(first);
    EXPECT_EQ(first.value, true);
}

TEST_F(TasksViewModelEdits, AnEditWaitsForTheReloadInFlight)
{
    loadWith({sampleTask(u8("t1"))});
    TaskOutcome<void> reloaded;
    auto reloading = collect(model->reload(), reloaded);
    awaitCalls(loads, 2);
    TaskOutcome<bool> renamed;
    auto renaming = collect(model->rename(sampleTask(u8("t1")), u8("New")), renamed);
    // Gives a rename that wrongly skipped the queue the chance to send its request; without this
    // the check that follows could pass too early.
    pumpEvents();
    EXPECT_TRUE(updates.calls.isEmpty()) << "the rename waits for the reload";
    // The reload still brings the old title. Because the rename goes out only afterwards, this
    // older copy can't overwrite the new title.
    loads.calls[1].reply.finish({sampleTask(u8("t1"))});
    awaitCalls(updates, 1);
    updates.calls[0].reply.finish(sampleTask(u8("t1"), u8("New")));
    finishedBy(renamed);
    EXPECT_EQ(model->tasks().first().title, u8("New"));
}

// The answer counts and is posted though t1 isn't in the list, and it must not bring t1 into it.
TEST_F(TasksViewModelEdits, AStatusChangeOfATaskNoLongerListedStillCounts)
{
    loadWith({sampleTask(u8("t2"))});
    TaskOutcome<bool> done;
    auto running = collect(model->markDone(sampleTask(u8("t1"))), done);
    awaitCalls(updates, 1);
    updates.calls[0].reply.finish(withTaskStatus(sampleTask(u8("t1")), u8("done")));
    finishedBy(done);
    EXPECT_EQ(done.value, true);
    EXPECT_EQ(changePosts, 1);
    EXPECT_EQ(taskIds(model->tasks()), QStringList{u8("t2")});
}

} // namespace
