// Due dates and reminders: what is sent, the pin and reminder the list keeps,
// the reload after a due change that moves a reminder, the calendar's zone,
// the refused reminder and the one-shot request for the due sheet.

#include "tests/viewmodels/tasks/TaskEditsFixture.h"

#include "tests/support/TestText.h"

using namespace quorell;
using namespace quorell::test;

namespace {

// Adds nothing to the fixture; the separate type gives these tests a suite name of their own.
// GoogleTest builds a new fixture object for each test, so recorded calls and counters carry over
// only between passes of a loop inside one test.
class TasksViewModelDue : public TaskEditsFixture
{};

// Sets the pin and the reminder and leaves everything else, the due date included, as sampleTask
// made it. The tests use the pin to see whether an answer overwrote what the list holds.
TaskItem pinnedDueTask(const QString &id, std::optional<TaskReminder> reminder)
{
    TaskItem task = sampleTask(id);
    task.pin = samplePin(id);
    task.reminder = std::move(reminder);
    return task;
}

// A reminder with a preset such as dayBefore is counted from the due date, so a new date moves it
// and the list must load again to learn the new moment. A reminder at a fixed moment, or none,
// isn't moved, so the answer alone is enough.
TEST_F(TasksViewModelDue, ANewDueDateReloadsOnlyWhenTheReminderFollowsIt)
{
    struct Case
    {
        const char *name;
        std::optional<TaskReminder> reminder;
        bool reloads;
    };
    const Case cases[] = {
        {"day before", sampleReminder(u8("t1"), TaskReminderPreset::dayBefore), true},
        {"fixed moment", sampleReminder(u8("t1"), std::nullopt), false},
        {"no reminder", std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The passes share one fixture. Clearing the records makes index 0 the first call of this
        // pass, and the load made by loadWith counts as the first of the expected one or two.
        loads.calls.clear();
        dues.calls.clear();
        changePosts = 0;
        const TaskItem task = pinnedDueTask(u8("t1"), c.reminder);
        loadWith({task});

        TaskOutcome<bool> changed;
        auto running =
            collect(model->changeDueDate(task, TaskDueDate::fromText(u8("2026-03-29")), u8("09:30")), changed);
        awaitCalls(dues, 1);
        EXPECT_EQ(dues.calls[0].args, u8(R"(t1 {"due_date":"2026-03-29","due_time":"09:30"} u1)"));
        // The answer's pin and reminder are not the list's.
        TaskItem answer = sampleTask(u8("t1"));
        answer.payload.dueDate = TaskDueDate::fromText(u8("2026-03-29"));
        answer.payload.dueTime = u8("09:30");
        // This reminder differs from the list's in all three cases, so a list that copied the
        // whole answer would fail the reminder check below.
        answer.reminder = sampleReminder(u8("t1"), TaskReminderPreset::atDue, 3);
        dues.calls[0].reply.finish(answer);
        if (c.reloads) {
            awaitCalls(loads, 2);
            EXPECT_TRUE(model->savingTaskIds().isEmpty()) << "the reload follows the save";
            TaskItem reloaded = task;
            // The reload brings a reminder of its own, standing for the one counted again from the
            // new date.
            reloaded.reminder = sampleReminder(u8("t1"), TaskReminderPreset::dayBefore, 9);
            loads.calls[1].reply.finish({reloaded});
        }
        finishedBy(changed);
        EXPECT_EQ(changed.value, true);
        EXPECT_EQ(loads.calls.size(), c.reloads ? 2 : 1);
        // One change posts once, with or without the reload that follows it.
        EXPECT_EQ(changePosts, 1);
        const TaskItem &shown = model->tasks().first();
        EXPECT_EQ(shown.pin, task.pin);
        // With a reload the row comes from the reloaded copy, which was built from the task before
        // the change. The answer's due date and the kept reminder can therefore be compared only
        // in the cases without one.
        if (!c.reloads) {
            EXPECT_EQ(shown.payload.dueDate, answer.payload.dueDate);
            EXPECT_EQ(shown.reminder, task.reminder);
        }
    }
}

// A reminder counted from the due date has nothing left to count from once the date is gone. The
// model can clear it without asking, which is why the preset causes no reload here, unlike a
// change to another date.
TEST_F(TasksViewModelDue, ClearingTheDueDateClearsTheReminderWithoutAReload)
{
    const TaskItem task = pinnedDueTask(u8("t1"), sampleReminder(u8("t1"), TaskReminderPreset::hourBefore));
    loadWith({task});

    TaskOutcome<bool> cleared;
    auto running = collect(model->changeDueDate(task, std::nullopt, std::nullopt), cleared);
    awaitCalls(dues, 1);
    // Both fields go out as explicit nulls. Left out of the patch, they would not say that the
    // date is to be cleared.
    EXPECT_EQ(dues.calls[0].args, u8(R"(t1 {"due_date":null,"due_time":null} u1)"));
    TaskItem answer = sampleTask(u8("t1"));
    // The answer still carries the old reminder, so an empty reminder in the list can only come
    // from the model dropping it.
    answer.reminder = task.reminder;
    dues.calls[0].reply.finish(answer);
    finishedBy(cleared);
    EXPECT_EQ(cleared.value, true);
    EXPECT_EQ(model->tasks().first().reminder, std::nullopt);
    EXPECT_EQ(model->tasks().first().pin, task.pin);
    EXPECT_EQ(loads.calls.size(), 1);
    // Clearing the date sends no separate request to delete the reminder.
    EXPECT_TRUE(reminderDeletes.calls.isEmpty());
}

TEST_F(TasksViewModelDue, AFailedDueChangeIsToldUnlessCancelled)
{
    TaskItem task = pinnedDueTask(u8("t1"), std::nullopt);
    // Without a title the sentence falls back to “Untitled task”.
    task.title.reset();
    loadWith({task});

    const struct
    {
        std::exception_ptr failure;
        std::optional<QString> message;
    } cases[] = {
        {tasksHttpFailure(500), u8("Couldn't change the due date of “Untitled task”. Try again.")},
        {tasksCancellation(), std::nullopt},
    };
    for (const auto &c : cases) {
        dues.calls.clear();
        TaskOutcome<bool> changed;
        auto running =
            collect(model->changeDueDate(task, TaskDueDate::fromText(u8("2026-04-01")), std::nullopt), changed);
        awaitCalls(dues, 1);
        dues.calls[0].reply.fail(c.failure);
        finishedBy(changed);
        EXPECT_EQ(changed.value, false);
        EXPECT_EQ(model->errorMessage(), c.message);
        // The whole list is compared, so a failed change may not leave a new due date or a lost
        // pin behind.
        EXPECT_EQ(model->tasks(), QList<TaskItem>{task});
    }
    // The counter isn't reset between passes, so zero here covers both.
    EXPECT_EQ(changePosts, 0);
}

// The change is sent and counts as made although the list holds only t2. The post still goes out,
// and the answer must not add t1 to the list.
TEST_F(TasksViewModelDue, ADueChangeOfATaskNoLongerListedStillCounts)
{
    loadWith({sampleTask(u8("t2"))});
    TaskOutcome<bool> changed;
    auto running = collect(
        model->changeDueDate(sampleTask(u8("t1")), TaskDueDate::fromText(u8("2026-04-01")), std::nullopt), changed);
    awaitCalls(dues, 1);
    dues.calls[0].reply.finish(sampleTask(u8("t1")));
    finishedBy(changed);
    EXPECT_EQ(changed.value, true);
    EXPECT_EQ(changePosts, 1);
    EXPECT_EQ(taskIds(model->tasks()), QStringList{u8("t2")});
}

TEST_F(TasksViewModelDue, RemindersAreSetInTheCalendarsZoneOrRemoved)
{
    const TaskItem task = pinnedDueTask(u8("t1"), std::nullopt);
    loadWith({task});
    // The zone is set after the list was made and loaded, and changed again further down, so the
    // model has to read it from the calendar at each call.
    calendar.zone = QTimeZone("Europe/Berlin");
    // An unknown zone would make the moment below invalid and the expected text meaningless, so
    // the test stops here if the system lacks it.
    ASSERT_TRUE(calendar.zone.isValid());

    // 03:30 on the morning clocks go forward in Berlin is 01:30 UTC.
    const QDateTime moment(QDate(2026, 3, 29), QTime(3, 30), calendar.zone);
    TaskOutcome<bool> set;
    auto setting = collect(model->setReminder(task, std::nullopt, moment), set);
    awaitCalls(reminderPuts, 1);
    // At 03:30 Berlin is already two hours ahead of UTC, which gives 01:30Z. The winter offset of
    // one hour would give 02:30Z. The zone's name is sent beside the moment.
    EXPECT_EQ(reminderPuts.calls[0].args, u8(R"(t1 {"at":"2026-03-29T01:30:00Z","time_zone":"Europe/Berlin"} u1)"));
    const TaskReminder stored = sampleReminder(u8("t1"), std::nullopt, 1);
    reminderPuts.calls[0].reply.finish(stored);
    finishedBy(set);
    EXPECT_EQ(set.value, true);
    // The list shows the reminder the backend returned, not one built from the moment that was
    // asked for.
    EXPECT_EQ(model->tasks().first().reminder, stored);
    EXPECT_EQ(model->tasks().first().pin, task.pin);
    EXPECT_EQ(changePosts, 1);

    calendar.zone = QTimeZone("America/New_York");
    TaskOutcome<bool> preset;
    auto presetting = collect(model->setReminder(task, TaskReminderPreset::atDue, std::nullopt), preset);
    awaitCalls(reminderPuts, 2);
    // A preset is sent by name with no moment, yet still with the zone, now the second one.
    EXPECT_EQ(reminderPuts.calls[1].args, u8(R"(t1 {"preset":"at_due","time_zone":"America/New_York"} u1)"));
    reminderPuts.calls[1].reply.finish(sampleReminder(u8("t1"), TaskReminderPreset::atDue));
    finishedBy(preset);

    TaskOutcome<bool> removed;
    // The task passed in has no reminder, while the list's copy got one from the calls above. The
    // delete is sent all the same, so the choice rests on the two empty arguments and not on the
    // passed task.
    auto removing = collect(model->setReminder(task, std::nullopt, std::nullopt), removed);
    awaitCalls(reminderDeletes, 1);
    EXPECT_EQ(reminderDeletes.calls[0].args, u8("t1 u1"));
    EXPECT_EQ(reminderPuts.calls.size(), 2) << "neither preset nor moment is a removal";
    reminderDeletes.calls[0].reply.finish();
    finishedBy(removed);
    EXPECT_EQ(removed.value, true);
    EXPECT_EQ(model->tasks().first().reminder, std::nullopt);
    // Setting a moment, setting a preset and removing each post once.
    EXPECT_EQ(changePosts, 3);
}

TEST_F(TasksViewModelDue, AFailedReminderIsToldForTheSameAccountOnly)
{
    const TaskItem task = pinnedDueTask(u8("t1"), sampleReminder(u8("t1"), std::nullopt));
    loadWith({task});
    // The model doesn't turn down a past moment itself. The request goes out, and the sentence
    // about the passed time depends on the backend answering 422.
    const QDateTime past(QDate(2020, 1, 1), QTime(8, 0), QTimeZone::utc());

    struct Case
    {
        const char *name;
        // Empty means removal, since these calls pass no preset either.
        std::optional<QDateTime> at;
        std::exception_ptr failure;
        std::optional<QString> message;
    };
    // Only 422 gets the sentence that explains the refusal. Other failures share the general one,
    // a failed removal included, and a cancellation says nothing.
    const Case cases[] = {
        {"moment passed", past, tasksHttpFailure(422),
            u8("That reminder can't be set: its time has passed, or the task no longer has a due date.")},
        {"server error", past, tasksHttpFailure(500), u8("Couldn't set the reminder on “Task t1”. Try again.")},
        {"removal failed", std::nullopt, tasksHttpFailure(404),
            u8("Couldn't set the reminder on “Task t1”. Try again.")},
        {"cancelled", past, tasksCancellation(), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The next save clears the last sentence as it starts.
        TaskOutcome<bool> changed;
        auto running = collect(model->setReminder(task, std::nullopt, c.at), changed);
        EXPECT_EQ(model->errorMessage(), std::nullopt);
        // The records aren't cleared between passes, so an answered call from an earlier pass may
        // still be the last one. Waiting for an unfinished reply picks out this pass's call. The
        // parameter is generic because puts and deletes are kept in separate records.
        const auto failLast = [&](auto &held) {
            ASSERT_TRUE(pumpUntil([&] { return !held.isEmpty() && !held.last().reply.isFinished(); }));
            held.last().reply.fail(c.failure);
        };
        if (c.at)
            failLast(reminderPuts.calls);
        else
            failLast(reminderDeletes.calls);
        finishedBy(changed);
        EXPECT_EQ(changed.value, false);
        EXPECT_EQ(model->errorMessage(), c.message);
        EXPECT_EQ(model->tasks(), QList<TaskItem>{task});
    }
}

// Unlike a due change of an unlisted task, this one reports false and posts nothing, even though
// the put was sent and answered.
TEST_F(TasksViewModelDue, AReminderForATaskThatLeftTheListChangesNothing)
{
    loadWith({sampleTask(u8("t2"))});
    TaskOutcome<bool> set;
    auto running = collect(model->setReminder(sampleTask(u8("t1")), TaskReminderPreset::dayBefore, std::nullopt), set);
    awaitCalls(reminderPuts, 1);
    reminderPuts.calls[0].reply.finish(sampleReminder(u8("t1"), TaskReminderPreset::dayBefore));
    finishedBy(set);
    EXPECT_EQ(set.value, false);
    EXPECT_EQ(changePosts, 0);
}

TEST_F(TasksViewModelDue, ChangesAnsweredAfterTheListWentPostAndLoadNothing)
{
    repliesOutliveTheList = true;
    // A due change that moves a reminder would reload once applied.
    const TaskItem task = pinnedDueTask(u8("t1"), sampleReminder(u8("t1"), TaskReminderPreset::dayBefore));
    loadWith({task, sampleTask(u8("t2"))});
    TaskOutcome<bool> moved;
    auto moving = collect(model->changeDueDate(task, TaskDueDate::fromText(u8("2026-04-01")), std::nullopt), moved);
    awaitCalls(dues, 1);
    TaskOutcome<bool> reminded;
    // This save waits behind the due change, so when the list goes one change is in flight and the
    // other is still queued.
    auto reminding =
        collect(model->setReminder(sampleTask(u8("t2")), TaskReminderPreset::atDue, std::nullopt), reminded);
    model.reset();
    // The answer ends the first save, which is the moment the reload and the queued reminder would
    // otherwise start.
    dues.calls[0].reply.finish(task);
    finishedBy(moved);
    finishedBy(reminded);
    // The call ends without a result, neither true nor false, because no list is left to report
    // for.
    EXPECT_FALSE(moved.value.has_value());
    EXPECT_TRUE(reminderPuts.calls.isEmpty());
    EXPECT_EQ(loads.calls.size(), 1);
    EXPECT_EQ(allPosts, 0);
}

// The request holds one task id. A take by another task fails and leaves it in place; a take by
// the right one clears it, so a second take by that same task fails too.
TEST_F(TasksViewModelDue, TheDueSheetRequestIsTakenOnceByItsTask)
{
    EXPECT_EQ(model->dueSheetTaskId(), std::nullopt);
    model->requestDueSheet(u8("t1"));
    EXPECT_EQ(model->dueSheetTaskId(), u8("t1"));
    EXPECT_FALSE(model->takeDueSheetRequest(u8("t2")));
    EXPECT_EQ(model->dueSheetTaskId(), u8("t1"));
    EXPECT_TRUE(model->takeDueSheetRequest(u8("t1")));
    EXPECT_EQ(model->dueSheetTaskId(), std::nullopt);
    EXPECT_FALSE(model->takeDueSheetRequest(u8("t1")));
}

} // namespace
