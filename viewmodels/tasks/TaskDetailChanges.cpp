/*
 * Turns each request from the detail into a call on the list's view model that starts later, and
 * has a successful one announced. The public methods choose the call and build the spoken
 * sentence; startTaskDetailChange copies the task, waits for the event loop and runs the call. As
 * that happens after the method has returned, what the call needs is held by value, apart from the
 * announcer, which is held by reference and must outlive the run.
 */
#include "viewmodels/tasks/TaskDetailChanges.h"

#include "base/async/GuardedAwait.h"
#include "base/async/TaskHandle.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "viewmodels/tasks/TaskDetailActions.h"
#include "viewmodels/tasks/TasksViewModel.h"

#include <functional>

namespace quorell {

namespace {

using TaskDetailChange = std::function<QCoro::Task<bool>(TasksViewModel &, TaskItem, CancellationToken)>;

// Runs change once the caller has returned to the event loop, and tells
// spoken when it reports a change.
void startTaskDetailChange(QPointer<TasksViewModel> viewModel, AccessibilityAnnouncer &announcer, TaskItem task,
    TaskDetailChange change, QString spoken)
{
    startTaskLater([viewModel, &announcer, task = std::move(task), change = std::move(change),
                       spoken = std::move(spoken)](CancellationToken token) -> QCoro::Task<void> {
        // The view model can be destroyed between the click and this start; the QPointer is then
        // null and nothing is called or spoken.
        if (!viewModel)
            co_return;
        // announcer and spoken are read from the lambda's captures after this suspension, so the
        // lambda object has to live until the coroutine ends.
        const bool changed = co_await guarded(viewModel, change(*viewModel, task, token));
        if (changed)
            announcer.announce(spoken);
    });
}

} // namespace

TaskDetailChanges::TaskDetailChanges(TasksViewModel &viewModel, AccessibilityAnnouncer &announcer)
    : m_viewModel(&viewModel)
    , m_announcer(announcer)
{
}

void TaskDetailChanges::markDone(const TaskItem &task) const
{
    // The saving check runs at the click, before anything is queued. The null test has to come
    // first because the pointer is dereferenced right after it.
    if (!m_viewModel || m_viewModel->savingTaskIds().contains(task.id))
        return;
    startTaskDetailChange(
        m_viewModel, m_announcer, task,
        [](TasksViewModel &list, TaskItem item, CancellationToken token) {
            return list.setStatus(std::move(item), QStringLiteral("done"), std::move(token));
        },
        QStringLiteral("Marked ") + taskDisplayTitle(task) + QStringLiteral(" done"));
}

void TaskDetailChanges::reopen(const TaskItem &task) const
{
    if (!m_viewModel || m_viewModel->savingTaskIds().contains(task.id))
        return;
    startTaskDetailChange(
        m_viewModel, m_announcer, task,
        [](TasksViewModel &list, TaskItem item, CancellationToken token) {
            return list.reopen(std::move(item), std::move(token));
        },
        QStringLiteral("Reopened ") + taskDisplayTitle(task));
}

void TaskDetailChanges::closeTask(const TaskItem &task) const
{
    // A null m_viewModel needs no test here or in the methods below, as startTaskDetailChange
    // makes it before the call.
    startTaskDetailChange(
        m_viewModel, m_announcer, task,
        [](TasksViewModel &list, TaskItem item, CancellationToken token) {
            return list.close(std::move(item), std::move(token));
        },
        QStringLiteral("Closed ") + taskDisplayTitle(task));
}

void TaskDetailChanges::rename(const TaskItem &task, const QString &title) const
{
    // title is captured by value since the caller's string may be gone when the lambda runs. The
    // sentence speaks the new title, where reopen and closeTask speak the task's current one.
    startTaskDetailChange(
        m_viewModel, m_announcer, task,
        [title](TasksViewModel &list, TaskItem item, CancellationToken token) {
            return list.rename(std::move(item), title, std::move(token));
        },
        QStringLiteral("Renamed to ") + title);
}

void TaskDetailChanges::changeDue(const TaskItem &task, const std::optional<TaskDueDate> &day,
    const std::optional<QString> &time) const
{
    // day alone picks the sentence; time is passed on to the list but has no part in what is
    // spoken.
    startTaskDetailChange(
        m_viewModel, m_announcer, task,
        [day, time](TasksViewModel &list, TaskItem item, CancellationToken token) {
            return list.changeDueDate(std::move(item), day, time, std::move(token));
        },
        day ? QStringLiteral("Due date set") : QStringLiteral("Due date removed"));
}

void TaskDetailChanges::changeReminder(const TaskItem &task, std::optional<TaskReminderPreset> preset,
    const std::optional<QDateTime> &at) const
{
    // Either value counts as a reminder. The test asks whether preset holds a value, not which one
    // it is.
    startTaskDetailChange(
        m_viewModel, m_announcer, task,
        [preset, at](TasksViewModel &list, TaskItem item, CancellationToken token) {
            return list.setReminder(std::move(item), preset, at, std::move(token));
        },
        preset || at ? QStringLiteral("Reminder set") : QStringLiteral("Reminder removed"));
}

} // namespace quorell
