/*
 * Checks the rules that decide what an edit of a task sends and what the list keeps from the
 * answer. Small builders make tasks, pins and reminders around one fixed moment. The first tests
 * go from a task to a request: its current stage, then the change a move needs, if it needs one.
 * The next ones merge a backend answer with the task the list holds, where pin and reminder follow
 * other rules than the remaining fields. The last ones cover which reminders follow a due date and
 * how a reminder request is written.
 */
#include "viewmodels/tasks/TaskEditRules.h"

#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonObject>
#include <QtCore/QTimeZone>

namespace quorell {
namespace {

using test::u8;

const QDateTime ruleMoment = QDateTime(QDate(2026, 3, 29), QTime(9, 30), QTimeZone::utc());

TaskPin rulePin(const QString &taskId)
{
    return TaskPin{.taskId = taskId, .expiresAt = ruleMoment.addDays(1), .updatedAt = ruleMoment};
}

// Without a preset the reminder stands for a fixed moment. With one it is relative to the due
// date, a difference the due date rules depend on.
TaskReminder ruleReminder(const QString &taskId, std::optional<TaskReminderPreset> preset)
{
    return TaskReminder{.taskId = taskId, .preset = preset, .remindAt = ruleMoment, .timeZone = u8("UTC")};
}

TaskItem ruleTask(std::optional<QString> status, std::optional<QString> stage = std::nullopt)
{
    TaskItem task;
    task.id = u8("t1");
    task.status = std::move(status);
    task.payload.stage = std::move(stage);
    return task;
}

// The stored text must match exactly, including case. "Review" and "inProgress" are close to real
// values and still fall back to the backlog.
TEST(TaskEditRules, StageOfAPayloadIsExactOrBacklog)
{
    const struct
    {
        std::optional<QString> stage;
        TaskStage expected;
    } cases[] = {
        {std::nullopt, TaskStage::backlog},
        {u8("backlog"), TaskStage::backlog},
        {u8("in_progress"), TaskStage::inProgress},
        {u8("review"), TaskStage::review},
        {u8("Review"), TaskStage::backlog},
        {u8("inProgress"), TaskStage::backlog},
        {u8(""), TaskStage::backlog},
    };
    for (const auto &c : cases)
        EXPECT_EQ(currentTaskStage(ruleTask(u8("open"), c.stage)), c.expected)
            << c.stage.value_or(u8("-")).toStdString();
}

// A move gives no change when an unfinished task is already in the target stage, so nothing needs
// to be sent. The unknown stage "odd" reads as backlog, and moving it there is no change either. A
// finished task always gets one: done in review moved to review still sends the stage, together
// with the status "open".
TEST(TaskEditRules, MoveSendsStageAndReopensFinishedTasks)
{
    const struct
    {
        std::optional<QString> status;
        std::optional<QString> stage;
        TaskStage target;
        std::optional<QByteArray> body;
    } cases[] = {
        {u8("open"), std::nullopt, TaskStage::backlog, std::nullopt},
        {u8("open"), u8("odd"), TaskStage::backlog, std::nullopt},
        {std::nullopt, u8("review"), TaskStage::review, std::nullopt},
        {u8("open"), std::nullopt, TaskStage::review, R"({"stage":"review"})"},
        {u8("open"), u8("review"), TaskStage::inProgress, R"({"stage":"in_progress"})"},
        {u8("done"), u8("review"), TaskStage::review, R"({"stage":"review","status":"open"})"},
        {u8("closed"), std::nullopt, TaskStage::backlog, R"({"stage":"backlog","status":"open"})"},
        // Only exactly "done" and "closed" are finished.
        {u8("Done"), std::nullopt, TaskStage::backlog, std::nullopt},
    };
    for (const auto &c : cases) {
        const std::optional<TaskChange> change = taskMoveChange(ruleTask(c.status, c.stage), c.target);
        // Stops the test at a mismatch, because the comparison below reads c.body whenever there
        // is a change.
        ASSERT_EQ(change.has_value(), c.body.has_value()) << c.status.value_or(u8("-")).toStdString();
        if (change)
            EXPECT_EQ(change->toJson(), test::object(*c.body));
    }
}

// For an open task the list's pin and reminder win over those in the answer, while title, stage
// and the other fields come from the answer.
TEST(TaskEditRules, PatchAnswersKeepTheListsPinAndReminder)
{
    TaskItem current = ruleTask(u8("open"));
    current.pin = rulePin(u8("t1"));
    current.reminder = ruleReminder(u8("t1"), TaskReminderPreset::dayBefore);

    TaskItem answer = ruleTask(u8("open"), u8("review"));
    answer.title = u8("Renamed");
    // Differs from the list's pin in its period and lacks its times, so the comparison shows which
    // of the two was kept. The reminders differ in their preset for the same reason.
    answer.pin = TaskPin{.taskId = u8("t1"), .period = TaskPinPeriod::week};
    answer.reminder = ruleReminder(u8("t1"), std::nullopt);

    const TaskItem kept = taskAfterPatch(answer, current);
    EXPECT_EQ(kept.pin, current.pin);
    EXPECT_EQ(kept.reminder, current.reminder);
    EXPECT_EQ(kept.title, u8("Renamed"));
    EXPECT_EQ(kept.payload.stage, u8("review"));

    // The list no longer holds the task. Pin and reminder are then empty, and the answer's own are
    // not used in their place.
    const TaskItem gone = taskAfterPatch(answer, std::nullopt);
    EXPECT_EQ(gone.pin, std::nullopt);
    EXPECT_EQ(gone.reminder, std::nullopt);

    // A finished task loses both, even though the list and the answer each have a pin and a
    // reminder to offer.
    for (const QString &status : {u8("done"), u8("closed")}) {
        answer.status = status;
        const TaskItem finished = taskAfterPatch(answer, current);
        EXPECT_EQ(finished.pin, std::nullopt);
        EXPECT_EQ(finished.reminder, std::nullopt);
    }

    // Reopened: the list had hidden the finished task's pin, which the
    // backend kept; it comes back with the task.
    TaskItem closed = ruleTask(u8("closed"));
    closed.reminder = current.reminder;
    answer.status = u8("open");
    // The two fields come from different sides: the pin from the answer, since the closed task had
    // none, and the reminder from the list.
    const TaskItem reopened = taskAfterPatch(answer, closed);
    EXPECT_EQ(reopened.pin, answer.pin);
    EXPECT_EQ(reopened.reminder, closed.reminder);
}

// The last argument of taskAfterDueChange says whether a due date was set (true) or cleared
// (false).
TEST(TaskEditRules, DueAnswersKeepThePinAndDropTheReminderWhenCleared)
{
    TaskItem current = ruleTask(u8("open"));
    current.pin = rulePin(u8("t1"));
    current.reminder = ruleReminder(u8("t1"), std::nullopt);
    TaskItem answer = ruleTask(u8("open"));
    answer.payload.dueDate = TaskDueDate::fromText(u8("2026-03-30"));
    answer.reminder = ruleReminder(u8("t1"), TaskReminderPreset::atDue);

    const TaskItem set = taskAfterDueChange(answer, current, true);
    EXPECT_EQ(set.pin, current.pin);
    EXPECT_EQ(set.reminder, current.reminder);
    EXPECT_EQ(set.payload.dueDate, answer.payload.dueDate);

    // The answer still carries its due date here, so it is the argument and not the payload that
    // drops the reminder. The pin does not depend on the due date and stays.
    const TaskItem cleared = taskAfterDueChange(answer, current, false);
    EXPECT_EQ(cleared.pin, current.pin);
    EXPECT_EQ(cleared.reminder, std::nullopt);

    const TaskItem gone = taskAfterDueChange(answer, std::nullopt, true);
    EXPECT_EQ(gone.pin, std::nullopt);
    EXPECT_EQ(gone.reminder, std::nullopt);
}

// A reminder moves only if it has a preset and a due date is set. With no reminder there is
// nothing to move, and one for a fixed moment stays where it is. Clearing the due date leaves a
// preset nothing to count from.
TEST(TaskEditRules, OnlyARelativeReminderMovesWithANewDueDate)
{
    TaskItem task = ruleTask(u8("open"));
    EXPECT_FALSE(dueChangeMovesReminder(task, true));
    task.reminder = ruleReminder(u8("t1"), std::nullopt);
    EXPECT_FALSE(dueChangeMovesReminder(task, true));
    for (const TaskReminderPreset preset :
        {TaskReminderPreset::atDue, TaskReminderPreset::hourBefore, TaskReminderPreset::dayBefore}) {
        task.reminder = ruleReminder(u8("t1"), preset);
        EXPECT_TRUE(dueChangeMovesReminder(task, true));
        EXPECT_FALSE(dueChangeMovesReminder(task, false));
    }
}

TEST(TaskEditRules, ReminderRequestsCarryTheCalendarsZone)
{
    const QTimeZone berlin("Europe/Berlin");
    const QTimeZone kolkata("Asia/Kolkata");
    // A zone missing from the system's time zone data would be invalid and make the comparisons
    // below meaningless, so the test stops here instead.
    ASSERT_TRUE(berlin.isValid() && kolkata.isValid());
    // 02:30 local does not exist on this day in Berlin; 03:30 CEST is 01:30 UTC.
    const QDateTime afterTheJump(QDate(2026, 3, 29), QTime(3, 30), berlin);

    // Neither a preset nor a moment means there is no reminder to set, so there is no request.
    EXPECT_EQ(taskReminderRequest(std::nullopt, std::nullopt, berlin), std::nullopt);

    // A preset is sent by its name without any moment. The zone goes along in its own field and
    // comes from the argument, which is why this case uses another zone than the next.
    const std::optional<TaskReminderRequest> preset =
        taskReminderRequest(TaskReminderPreset::hourBefore, std::nullopt, kolkata);
    ASSERT_TRUE(preset);
    EXPECT_EQ(preset->toJson(), test::object(R"({"preset":"hour_before","time_zone":"Asia/Kolkata"})"));

    // A chosen moment is written in UTC. 03:30 in Berlin is two hours ahead after the jump and
    // becomes 01:30Z, while the zone's name is sent next to it.
    const std::optional<TaskReminderRequest> moment = taskReminderRequest(std::nullopt, afterTheJump, berlin);
    ASSERT_TRUE(moment);
    EXPECT_EQ(moment->toJson(), test::object(R"({"at":"2026-03-29T01:30:00Z","time_zone":"Europe/Berlin"})"));
}

} // namespace
} // namespace quorell
