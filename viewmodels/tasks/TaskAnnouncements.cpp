/*
 * Builds each confirmation by joining fixed English words with a title, a column or an agent's
 * name. The sentences about a given task take its name from taskTitle(), so the wording for a
 * missing title is decided in one place.
 */
#include "viewmodels/tasks/TaskAnnouncements.h"

#include "viewmodels/tasks/BoardColumn.h"

namespace quorell::taskannouncement {

QString taskTitle(const TaskItem &task)
{
    // Replaces only a missing title; one that is present but empty is kept and leaves the sentence
    // without a name.
    return task.title.value_or(QStringLiteral("Untitled task"));
}

QString markedDone(const TaskItem &task)
{
    return QStringLiteral("Marked ") + taskTitle(task) + QStringLiteral(" done");
}

QString reopened(const TaskItem &task)
{
    return QStringLiteral("Reopened ") + taskTitle(task);
}

QString closed(const TaskItem &task)
{
    return QStringLiteral("Closed ") + taskTitle(task);
}

QString moved(const TaskItem &task, const BoardColumn &column)
{
    return QStringLiteral("Moved ") + taskTitle(task) + QStringLiteral(" to ") + column.title();
}

QString pinned(const TaskItem &task, TaskPinPeriod period)
{
    // Every period other than today reads as "this week", so a new period would need its own words
    // here.
    return QStringLiteral("Pinned ") + taskTitle(task) + QStringLiteral(" for ")
        + (period == TaskPinPeriod::today ? QStringLiteral("today") : QStringLiteral("this week"));
}

QString unpinned(const TaskItem &task)
{
    return QStringLiteral("Unpinned ") + taskTitle(task);
}

QString leads(const QString &agentName, const TaskItem &task)
{
    return agentName + QStringLiteral(" leads ") + taskTitle(task);
}

QString isOn(const QString &agentName, const TaskItem &task)
{
    return agentName + QStringLiteral(" is on ") + taskTitle(task);
}

QString added(const QString &typedTitle)
{
    // Takes the text itself and not a task, so the untitled fallback does not apply.
    return QStringLiteral("Added ") + typedTitle;
}

QString reviewed(TaskPinReviewAction action, qsizetype count)
{
    // Every action but keep reads as "Cleared". Only a count of 1 takes the singular: 0 gives
    // "Cleared 0 tasks".
    return (action == TaskPinReviewAction::keep ? QStringLiteral("Kept for today") : QStringLiteral("Cleared")) + u' '
        + QString::number(count) + (count == 1 ? QStringLiteral(" task") : QStringLiteral(" tasks"));
}

QString labelFilter(const std::optional<QString> &label)
{
    // No label means that no filter is set; an empty label still counts as a filter.
    return label ? QStringLiteral("Showing only tasks labelled ") + *label : QStringLiteral("Showing all tasks");
}

} // namespace quorell::taskannouncement
