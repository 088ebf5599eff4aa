/*
 * Saves due dates and reminders, and carries a one-time request for a task's due sheet.
 * changeDueDate and setReminder wrap their step in saveInQueue, which goes through performSave and
 * then enqueue. The step sends the request, updates the listed task and raises a shared flag that
 * becomes the return value. Failures other than cancellation are reported inside the steps.
 */
#include "viewmodels/tasks/TasksViewModel.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "viewmodels/tasks/TaskEditMessages.h"
#include "viewmodels/tasks/TaskEditRules.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace quorell {

QCoro::Task<bool> TasksViewModel::changeDueDate(TaskItem task, std::optional<TaskDueDate> dueDate,
    std::optional<QString> dueTime, CancellationToken token)
{
    const QPointer<TasksViewModel> self(this);
    const SharedFlag changed = makeFlag();
    TaskDueChange change;
    change.dueDate = std::move(dueDate);
    change.dueTime = std::move(dueTime);
    // This and the id below are read before task is moved into the step; afterwards its content
    // can no longer be relied on.
    const bool movesReminder = dueChangeMovesReminder(task, change.dueDate.has_value());
    const QString taskId = task.id;
    Operation step = [this, task = std::move(task), change, changed](CancellationToken t) {
        return dueStep(task, change, changed, std::move(t));
    };
    // token is copied here and not moved, because the reload below still needs it.
    co_await guarded(self, saveInQueue(taskId, std::move(step), token));
    // The backend moved a reminder set relative to the due date: the list
    // learns its new moment from a reload.
    if (*changed && movesReminder)
        co_await guarded(self, reload(std::move(token)));
    co_return bool(*changed);
}

QCoro::Task<void> TasksViewModel::dueStep(TaskItem task, TaskDueChange change, SharedFlag changed,
    CancellationToken token)
{
    const QPointer<TasksViewModel> self(this);
    auto send = [&] { return m_dependencies.setDue(task.id, change, m_dependencies.accountId, token); };
    const Settled<TaskItem> answer = co_await guarded(self, settled(send));
    if (answer.failure) {
        if (!isCancellationError(answer.failure))
            reportError(taskDueDateFailedMessage(task));
        co_return;
    }
    // The listed copy is read after the answer, so the merge starts from what the list shows now
    // and not from the task as it was when the change was asked for.
    replaceListedTask(taskAfterDueChange(*answer.value, listedTask(task.id), change.dueDate.has_value()));
    *changed = true;
    postTasksDidChange();
}

// Whether the reminder is set or removed is not decided here but in reminderStep, once its turn in
// the queue comes.
QCoro::Task<bool> TasksViewModel::setReminder(TaskItem task, std::optional<TaskReminderPreset> preset,
    std::optional<QDateTime> at, CancellationToken token)
{
    const QPointer<TasksViewModel> self(this);
    const SharedFlag changed = makeFlag();
    const QString taskId = task.id;
    Operation step = [this, task = std::move(task), preset, at = std::move(at), changed](CancellationToken t) {
        return reminderStep(task, preset, at, changed, std::move(t));
    };
    co_await guarded(self, saveInQueue(taskId, std::move(step), std::move(token)));
    co_return bool(*changed);
}

QCoro::Task<void> TasksViewModel::reminderStep(TaskItem task, std::optional<TaskReminderPreset> preset,
    std::optional<QDateTime> at, SharedFlag changed, CancellationToken token)
{
    const QPointer<TasksViewModel> self(this);
    // The zone is the calendar's when the request leaves, not when it was asked.
    std::optional<TaskReminderRequest> request = taskReminderRequest(preset, at, m_dependencies.calendar().zone);
    std::optional<TaskReminder> reminder;
    std::exception_ptr failure;
    // No request means the reminder is to be deleted. reminder then stays empty, and assigning it
    // below clears the listed one.
    if (request) {
        auto send = [&] { return m_dependencies.putReminder(task.id, *request, m_dependencies.accountId, token); };
        const Settled<TaskReminder> answer = co_await guarded(self, settled(send));
        reminder = answer.value;
        failure = answer.failure;
    } else {
        auto send = [&] { return m_dependencies.deleteReminder(task.id, m_dependencies.accountId, token); };
        const Settled<void> answer = co_await guarded(self, settled(send));
        failure = answer.failure;
    }
    if (failure) {
        if (!isCancellationError(failure))
            reportError(taskReminderFailedMessage(task, failure));
        co_return;
    }
    // Searched after the await, since the list can change meanwhile. Only the reminder of the
    // found task is replaced, so other edits made in that time stay.
    const auto listed = std::find_if(m_tasks.begin(), m_tasks.end(),
        [&task](const TaskItem &candidate) { return candidate.id == task.id; });
    if (listed == m_tasks.end())
        co_return;
    listed->reminder = std::move(reminder);
    ++m_localMutationGeneration;
    m_notifier.notify(Field::tasks);
    *changed = true;
    postTasksDidChange();
}

// performSave gets the task's id, and the queue is entered from inside it. The lambda passes its
// stored step on without moving it, so save can be called more than once.
QCoro::Task<void> TasksViewModel::saveInQueue(QString taskId, Operation step, CancellationToken token)
{
    Operation save = [this, step = std::move(step)](CancellationToken t) { return enqueue(step, std::move(t)); };
    co_await performSave(std::move(taskId), std::move(save), std::move(token));
}

// Holds one request at a time: a newer id replaces one that was not taken.
void TasksViewModel::requestDueSheet(const QString &taskId)
{
    m_notifier.assign(m_dueSheetTaskId, taskId, Field::dueSheetTaskId);
}

// Taking the request consumes it. After a request for task A, asking for B returns false and
// leaves it in place, asking for A returns true and clears it, and asking for A again returns
// false.
bool TasksViewModel::takeDueSheetRequest(const QString &taskId)
{
    if (m_dueSheetTaskId != taskId)
        return false;
    m_notifier.assign(m_dueSheetTaskId, std::nullopt, Field::dueSheetTaskId);
    return true;
}

} // namespace quorell
