// The detail's changes through the list: what they send, the one
// announcement of a change that took effect, and silence for a refusal or
// a failure.

#include "viewmodels/tasks/TaskDetailChanges.h"

#include "tests/support/RecordingAnnouncer.h"
#include "tests/viewmodels/tasks/TaskEditsFixture.h"

using namespace quorell;
using namespace quorell::test;

namespace {

// Runs the changes against the fixture's list model. Its calls stay open until a test answers
// them, which lets a test look at the state between sending and answer.
class TaskDetailChangesTest : public TaskEditsFixture
{
protected:
    // Fails the calls a test left open, then pumps events until no task is saving. Otherwise an
    // edit could still be running when the announcer and the changes object are destroyed.
    void TearDown() override
    {
        updates.failWaiting(tasksCancellation());
        reminderPuts.failWaiting(tasksCancellation());
        dues.failWaiting(tasksCancellation());
        loads.failWaiting(tasksCancellation());
        pumpUntil([this] { return model->savingTaskIds().isEmpty(); });
    }

    TaskItem withStatus(TaskItem task, const QString &status)
    {
        task.status = status;
        return task;
    }

    RecordingAnnouncer announcer;
    // Must stay below announcer: members are built in the order of their declaration, and this one
    // is built from it.
    TaskDetailChanges changes{*model, announcer};
};

TEST_F(TaskDetailChangesTest, MarkingAnUntitledTaskDoneAnnouncesItOnceSaved)
{
    TaskItem untitled = sampleTask(u8("t1"));
    untitled.title.reset();
    loadWith({untitled});

    changes.markDone(untitled);
    EXPECT_TRUE(updates.calls.isEmpty()) << "starts once the click has returned";
    awaitCalls(updates, 1);
    EXPECT_EQ(updates.calls[0].args, u8(R"(t1 {"status":"done"} u1)"));
    // The call is out but not answered. An announcement here would claim a change that may still
    // fail.
    EXPECT_TRUE(announcer.texts().isEmpty());
    updates.calls[0].reply.finish(withStatus(untitled, u8("done")));
    ASSERT_TRUE(pumpUntil([&] { return !announcer.texts().isEmpty(); }));
    EXPECT_EQ(announcer.texts(), QStringList{u8("Marked Untitled task done")});
}

// The saving mark on a task is what turns further changes away, and it holds across kinds: while
// the close is saving, done, reopen and rename for the same task are all dropped.
TEST_F(TaskDetailChangesTest, AChangeOfASavingTaskIsIgnoredAndAFailureSaysNothing)
{
    const TaskItem task = sampleTask(u8("t1"), u8("Ship"));
    loadWith({task});
    changes.closeTask(task);
    awaitCalls(updates, 1);
    ASSERT_TRUE(model->savingTaskIds().contains(u8("t1")));

    changes.markDone(task);
    changes.reopen(task);
    changes.rename(task, u8("Other"));
    // A change starts only after the click has returned, so the events must run before the count
    // can prove that nothing was sent.
    pumpEvents();
    EXPECT_EQ(updates.calls.size(), 1);

    updates.calls[0].reply.fail(tasksHttpFailure(500));
    // The list reads the task back after a refused status change.
    ASSERT_TRUE(pumpUntil([&] { return loads.calls.size() == 2; }));
    // The read-back fails as well, so the task's saving mark has to clear without any answer from
    // the backend.
    loads.calls[1].reply.fail(tasksHttpFailure(500));
    // The failure reaches the user through the model's error message, which is why the announcer
    // has to stay silent.
    ASSERT_TRUE(pumpUntil([&] { return model->savingTaskIds().isEmpty() && model->errorMessage(); }));
    // Gives a late announcement the chance to arrive before the check that there is none.
    pumpEvents();
    EXPECT_TRUE(announcer.texts().isEmpty());
}

TEST_F(TaskDetailChangesTest, ReopenAndRenameAnnounceWithTheTitleAsDrawn)
{
    const TaskItem done = withStatus(sampleTask(u8("t1"), u8("Ship")), u8("done"));
    loadWith({done});
    changes.reopen(done);
    awaitCalls(updates, 1);
    EXPECT_EQ(updates.calls[0].args, u8(R"(t1 {"status":"open"} u1)"));
    updates.calls[0].reply.finish(withStatus(done, u8("open")));
    ASSERT_TRUE(pumpUntil([&] { return announcer.texts().size() == 1; }));

    // Takes the task from the model, since the local one still says done. The new title has 200
    // characters, the most that renamedTaskTitle keeps, and must be announced in full.
    changes.rename(model->tasks().first(), QString(200, u'x'));
    awaitCalls(updates, 2);
    updates.calls[1].reply.finish(sampleTask(u8("t1"), QString(200, u'x')));
    ASSERT_TRUE(pumpUntil([&] { return announcer.texts().size() == 2; }));
    EXPECT_EQ(announcer.texts(), (QStringList{u8("Reopened Ship"), u8("Renamed to ") + QString(200, u'x')}));
}

// Covers a reminder that is set and a due date that is cleared. Each is announced after its own
// answer, in the order in which they were saved.
TEST_F(TaskDetailChangesTest, DueAndReminderChangesSayWhatTheyDid)
{
    TaskItem task = sampleTask(u8("t1"), u8("Ship"));
    task.payload.dueDate = TaskDueDate::fromText(u8("2026-03-06"));
    loadWith({task});

    changes.changeReminder(task, TaskReminderPreset::hourBefore, std::nullopt);
    awaitCalls(reminderPuts, 1);
    // A second change while the first saves is dropped.
    changes.changeReminder(task, std::nullopt, std::nullopt);
    // Passing neither preset nor moment asks for removal, which would show up as a delete call.
    // After the events have run, an empty list means the change was dropped and not merely
    // delayed.
    pumpEvents();
    EXPECT_TRUE(reminderDeletes.calls.isEmpty());
    reminderPuts.calls[0].reply.finish(sampleReminder(u8("t1"), TaskReminderPreset::hourBefore));
    ASSERT_TRUE(pumpUntil([&] { return announcer.texts().size() == 1; }));

    // No day and no time clears the due date. The reminder save has ended by now, so this change
    // is accepted.
    changes.changeDue(model->tasks().first(), std::nullopt, std::nullopt);
    awaitCalls(dues, 1);
    TaskItem cleared = model->tasks().first();
    cleared.payload.dueDate.reset();
    dues.calls[0].reply.finish(cleared);
    ASSERT_TRUE(pumpUntil([&] { return announcer.texts().size() == 2; }));
    EXPECT_EQ(announcer.texts(), (QStringList{u8("Reminder set"), u8("Due date removed")}));
}

} // namespace
