#pragma once

#include <QtCore/QString>

#include <exception>

namespace quorell {

struct TaskItem;

// The sentences the task list shows when a change of a task fails. A task is
// named by its title as given, in curly quotes, or as "Untitled task".

// "Couldn't save the change to “…”. Try again."
QString taskSaveFailedMessage(const TaskItem &task);
// The connected app the task was gathered from refused the change (HTTP
// 424): the sentence names that app twice, "The connected app" without one.
QString taskUnconfirmedByAppMessage(const TaskItem &task);
// The app's sentence for a 424, the generic one for every other failure.
QString taskChangeFailedMessage(const TaskItem &task, const std::exception_ptr &failure);

QString taskDueDateFailedMessage(const TaskItem &task);
// The backend refused the reminder (HTTP 422): its moment has passed or the
// task has no due date; the generic reminder sentence for anything else.
QString taskReminderFailedMessage(const TaskItem &task, const std::exception_ptr &failure);

QString taskAddFailedMessage();

} // namespace quorell
