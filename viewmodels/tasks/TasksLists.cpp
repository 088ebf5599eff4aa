#include "viewmodels/tasks/TasksViewModel.h"

namespace quorell {

TaskListSource TasksViewModel::listSource() const
{
    return {.tasks = m_tasks,
        .labelFilter = m_labelFilter,
        .liveHandoffs = m_liveHandoffs,
        .serverHandoffs = m_serverHandoffs,
        .now = m_dependencies.now()};
}

QList<TaskItem> TasksViewModel::labelFilteredTasks() const
{
    return listSource().labelFiltered();
}

QList<TaskItem> TasksViewModel::sortedTasks(QList<TaskItem> tasks, TaskSort order) const
{
    return listSource().sorted(std::move(tasks), order);
}

QList<TasksViewModel::GroupedTasks> TasksViewModel::groupedTasks(TaskSort order) const
{
    return listSource().grouped(order);
}

QList<TaskItem> TasksViewModel::pinnedToday(TaskSort order) const
{
    return listSource().pinned(PinClassification::today, order);
}

QList<TaskItem> TasksViewModel::pinnedThisWeek(TaskSort order) const
{
    return listSource().pinned(PinClassification::week, order);
}

QList<TaskItem> TasksViewModel::pinsToReview(TaskSort order) const
{
    return listSource().pinned(PinClassification::review, order);
}

QList<TaskItem> TasksViewModel::openTasks(TaskStage stage, TaskSort order) const
{
    return listSource().open(stage, order);
}

QList<TaskItem> TasksViewModel::doneTasks(TaskSort order) const
{
    return listSource().done(order);
}

} // namespace quorell
