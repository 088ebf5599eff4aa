#pragma once

#include "base/json/RawValue.h"
#include "models/tasks/TaskItem.h"
#include "models/tasks/TaskSort.h"
#include "viewmodels/tasks/TaskHandoff.h"
#include "viewmodels/tasks/TaskPinClassification.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <array>
#include <optional>

namespace quorell {

// The groups of the task list, in display order; the raw value is the
// group's heading.
enum class TaskListGroup { needsYou, agentsAreOnIt, open, done };

constexpr auto rawValues(TaskListGroup)
{
    using G = TaskListGroup;
    return std::to_array<json::RawValue<G>>(
        {{G::needsYou, "Needs you"}, {G::agentsAreOnIt, "Agents are on it"}, {G::open, "Open"}, {G::done, "Done"}});
}

// One group and its tasks, filtered and sorted; identified by its group.
struct TaskListGroupedTasks
{
    TaskListGroup group{TaskListGroup::open};
    QList<TaskItem> tasks{};

    friend bool operator==(const TaskListGroupedTasks &, const TaskListGroupedTasks &) = default;
};

// What the derived lists of the tasks page are computed from. Every list
// filters the whole task list again; nothing is kept between calls.
struct TaskListSource
{
    const QList<TaskItem> &tasks;
    // Only tasks carrying a label of exactly this name, when present.
    const std::optional<QString> &labelFilter;
    const QHash<QString, TaskHandoff> &liveHandoffs;
    const QHash<QString, TaskHandoff> &serverHandoffs;
    // The time pins are classified at.
    QDateTime now;

    // The tasks that pass the label filter, in list order. Without a filter
    // it shares the task list: held const, it is read without a copy.
    QList<TaskItem> labelFiltered() const;
    // Pinned for today first, then for this week, then the rest in the
    // order; ties keep their order in the given list.
    QList<TaskItem> sorted(QList<TaskItem> tasks, TaskSort order) const;
    // The groups that have tasks, in display order, without the tasks shown
    // in the today and week sections.
    QList<TaskListGroupedTasks> grouped(TaskSort order) const;
    // The filtered tasks of one pin classification, sorted.
    QList<TaskItem> pinned(TaskPinClassification classification, TaskSort order) const;
    // A board column: the filtered unfinished tasks of one stage, sorted.
    QList<TaskItem> open(TaskStage stage, TaskSort order) const;
    // The board's finished column, sorted.
    QList<TaskItem> done(TaskSort order) const;
    TaskListGroup groupOf(const TaskItem &task) const;
};

// The board column of an unfinished task; an unknown or missing stage is the
// backlog.
TaskStage boardStage(const TaskItem &task);

} // namespace quorell
