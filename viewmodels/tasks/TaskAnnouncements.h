#pragma once

#include "models/tasks/TaskItem.h"
#include "models/tasks/TaskRequests.h"

#include <QtCore/QString>

#include <optional>

namespace quorell {

class BoardColumn;

// The spoken confirmations of the tasks page's actions. A change that took
// effect is told only through these, never by a banner; a task without a
// title is "Untitled task".
namespace taskannouncement {

QString taskTitle(const TaskItem &task);

QString markedDone(const TaskItem &task);
QString reopened(const TaskItem &task);
QString closed(const TaskItem &task);
QString moved(const TaskItem &task, const BoardColumn &column);
// "… for today" or "… for this week".
QString pinned(const TaskItem &task, TaskPinPeriod period);
QString unpinned(const TaskItem &task);
QString leads(const QString &agentName, const TaskItem &task);
QString isOn(const QString &agentName, const TaskItem &task);
// The text as typed, not as the list cleaned it up.
QString added(const QString &typedTitle);
// "Kept for today 2 tasks", "Cleared 1 task".
QString reviewed(TaskPinReviewAction action, qsizetype count);
QString labelFilter(const std::optional<QString> &label);

} // namespace taskannouncement

} // namespace quorell
