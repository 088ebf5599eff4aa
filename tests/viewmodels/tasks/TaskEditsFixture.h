/*
 * Holds the task list's creations, patches, due changes and reminder writes as deferred calls, so
 * a test decides when each one answers. Each write is recorded under a text key built from its
 * arguments, so one string comparison checks them all. A test makes an edit, uses awaitCalls to
 * see the request arrive, answers it, then uses finishedBy to see the outcome settle.
 */
#pragma once

#include "tests/viewmodels/tasks/TasksFixture.h"

namespace quorell::test {

// The task list with its single-task writes held as deferred calls too:
// "<task id> <body> <account>" for patches, due changes and reminders,
// "<body> <key> <account>" for creations.
class TaskEditsFixture : public TasksFixture
{
protected:
    explicit TaskEditsFixture(TasksViewModel::Scope scope = TasksViewModel::Scope::wyrle(QStringLiteral("w1")))
        : TasksFixture(std::move(scope))
    {
        // Done in this body because a virtual call made while TasksFixture is still being
        // constructed would not reach the listDependencies override below, nor would the call
        // holders exist yet.
        makeList();
    }

    TasksViewModel::Dependencies listDependencies() override { return editDependencies(); }

    TasksViewModel::Dependencies editDependencies()
    {
        // Starts from the base fixture's dependencies, so whatever is not replaced below stays as
        // it was. The lambdas hold this, so they must not be called once the fixture is gone.
        TasksViewModel::Dependencies held = dependencies();
        held.createTask = [this](NewTask task, QString key, QString account, CancellationToken token) {
            return creates.take(compactJsonText(task.toJson()) + u' ' + key + u' ' + account, heard(std::move(token)));
        };
        held.updateTask = [this](QString taskId, TaskChange change, QString account, CancellationToken token) {
            return updates.take(taskId + u' ' + compactJsonText(change.toJson()) + u' ' + account,
                heard(std::move(token)));
        };
        held.setDue = [this](QString taskId, TaskDueChange change, QString account, CancellationToken token) {
            return dues.take(taskId + u' ' + compactJsonText(change.toJson()) + u' ' + account,
                heard(std::move(token)));
        };
        held.putReminder = [this](QString taskId, TaskReminderRequest reminder, QString account,
                               CancellationToken token) {
            return reminderPuts.take(taskId + u' ' + compactJsonText(reminder.toJson()) + u' ' + account,
                heard(std::move(token)));
        };
        held.deleteReminder = [this](QString taskId, QString account, CancellationToken token) {
            return reminderDeletes.take(taskId + u' ' + account, heard(std::move(token)));
        };
        return held;
    }

    // Waits until calls holds count calls.
    template <typename T>
    static void awaitCalls(const DeferredCalls<T> &calls, qsizetype count)
    {
        // Waiting for at least count and then demanding exactly count turns a surplus call into a
        // failure with the real number. A failed ASSERT leaves only this helper; the calling test
        // goes on.
        ASSERT_TRUE(pumpUntil([&] { return calls.calls.size() >= count; })) << "waited for call " << count;
        ASSERT_EQ(calls.calls.size(), count);
    }

    template <typename T>
    static void finishedBy(const TaskOutcome<T> &outcome)
    {
        ASSERT_TRUE(pumpUntil([&] { return outcome.done; }));
    }

    DeferredCalls<TaskItem> creates;
    DeferredCalls<TaskItem> updates;
    DeferredCalls<TaskItem> dues;
    DeferredCalls<TaskReminder> reminderPuts;
    DeferredCalls<void> reminderDeletes;
};

inline TaskPin samplePin(const QString &taskId, TaskPinPeriod period = TaskPinPeriod::today)
{
    // The expiry is midnight at the end of 4 March UTC whatever the period, so a week pin made
    // here runs out as early as a day pin.
    return TaskPin{.taskId = taskId,
        .period = period,
        .expiresAt = QDateTime(QDate(2026, 3, 5), QTime(0, 0), QTimeZone::utc()),
        .updatedAt = QDateTime(QDate(2026, 3, 4), QTime(9, 0), QTimeZone::utc())};
}

inline TaskReminder sampleReminder(const QString &taskId, std::optional<TaskReminderPreset> preset, int hour = 8)
{
    return TaskReminder{.taskId = taskId,
        .preset = preset,
        .remindAt = QDateTime(QDate(2026, 3, 6), QTime(hour, 0), QTimeZone::utc()),
        .timeZone = QStringLiteral("UTC")};
}

} // namespace quorell::test
