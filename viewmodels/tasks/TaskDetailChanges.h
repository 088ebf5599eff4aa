#pragma once

#include "models/tasks/TaskDueDate.h"
#include "models/tasks/TaskItem.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class TasksViewModel;

// The changes the task detail and its properties make to their task
// through the list, each told to assistive technology once the list reports
// that the stored task changed; a refusal, a failure or no change says
// nothing (the list's error message tells a failure). Each starts once the
// click has returned and works on the task as it was drawn; it outlives the
// view that asked.
class TaskDetailChanges
{
public:
    TaskDetailChanges(TasksViewModel &viewModel, AccessibilityAnnouncer &announcer);

    // Ignored while the task is saving.
    void markDone(const TaskItem &task) const;
    void reopen(const TaskItem &task) const;
    void closeTask(const TaskItem &task) const;
    // title is already trimmed and cut (renamedTaskTitle).
    void rename(const TaskItem &task, const QString &title) const;
    // No day removes the due date.
    void changeDue(const TaskItem &task, const std::optional<TaskDueDate> &day,
        const std::optional<QString> &time) const;
    // Neither preset nor moment removes the reminder.
    void changeReminder(const TaskItem &task, std::optional<TaskReminderPreset> preset,
        const std::optional<QDateTime> &at) const;

private:
    QPointer<TasksViewModel> m_viewModel;
    AccessibilityAnnouncer &m_announcer;
};

} // namespace quorell
