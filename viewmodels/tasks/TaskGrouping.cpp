#include "viewmodels/tasks/TaskGrouping.h"

#include <algorithm>

namespace quorell {

namespace {

// 0 for a pin for today, 1 for this week, 2 for anything else.
int taskPinTier(const TaskItem &task, const QDateTime &now)
{
    switch (classifyPin(task, now)) {
    case TaskPinClassification::today:
        return 0;
    case TaskPinClassification::week:
        return 1;
    case TaskPinClassification::review:
    case TaskPinClassification::none:
        break;
    }
    return 2;
}

// Whether a comes before b in the order; false for a tie.
bool precedesInTaskOrder(const TaskItem &a, const TaskItem &b, TaskSort order)
{
    switch (order) {
    case TaskSort::dueDate: {
        const std::optional<TaskDueDate> &dueA = a.payload.dueDate;
        const std::optional<TaskDueDate> &dueB = b.payload.dueDate;
        if (dueA.has_value() != dueB.has_value())
            return dueA.has_value();
        if (dueA && *dueA != *dueB)
            return *dueA < *dueB;
        return a.sourceUpdatedAt() > b.sourceUpdatedAt();
    }
    case TaskSort::recentlyUpdated:
        return a.sourceUpdatedAt() > b.sourceUpdatedAt();
    case TaskSort::newest:
        return a.sourceCreatedAt() > b.sourceCreatedAt();
    case TaskSort::oldest:
        return a.sourceCreatedAt() < b.sourceCreatedAt();
    }
    return false;
}

bool carriesTaskLabel(const TaskItem &task, const QString &label)
{
    const std::optional<TaskGatheredItem> &item = task.payload.item;
    if (!item || !item->labels)
        return false;
    return std::any_of(item->labels->cbegin(), item->labels->cend(),
        [&](const TaskLabel &carried) { return carried.name == label; });
}

} // namespace

TaskStage boardStage(const TaskItem &task)
{
    return json::fromRawValue<TaskStage>(task.payload.stage.value_or(QString())).value_or(TaskStage::backlog);
}

QList<TaskItem> TaskListSource::labelFiltered() const
{
    if (!labelFilter)
        return tasks;
    QList<TaskItem> passed;
    for (const TaskItem &task : tasks) {
        if (carriesTaskLabel(task, *labelFilter))
            passed.append(task);
    }
    return passed;
}

QList<TaskItem> TaskListSource::sorted(QList<TaskItem> list, TaskSort order) const
{
    struct Ranked
    {
        int tier;
        TaskItem task;
    };
    QList<Ranked> ranked;
    ranked.reserve(list.size());
    for (TaskItem &task : list) {
        const int tier = taskPinTier(task, now);
        ranked.append({tier, std::move(task)});
    }
    // Stable, so that ties keep their order in the given list.
    std::stable_sort(ranked.begin(), ranked.end(), [order](const Ranked &a, const Ranked &b) {
        if (a.tier != b.tier)
            return a.tier < b.tier;
        return precedesInTaskOrder(a.task, b.task, order);
    });
    QList<TaskItem> result;
    result.reserve(ranked.size());
    for (Ranked &entry : ranked)
        result.append(std::move(entry.task));
    return result;
}

TaskListGroup TaskListSource::groupOf(const TaskItem &task) const
{
    if (task.isDone())
        return TaskListGroup::done;
    if (const std::optional<QString> &turnId = task.payload.handoffTurnId) {
        // A session streaming here knows better than the backend's last word.
        std::optional<TaskHandoff> handoff;
        if (const auto live = liveHandoffs.constFind(*turnId); live != liveHandoffs.cend())
            handoff = *live;
        else if (const auto server = serverHandoffs.constFind(*turnId); server != serverHandoffs.cend())
            handoff = *server;
        if (handoff) {
            const bool agentWorks = *handoff == TaskHandoff::working || *handoff == TaskHandoff::paused;
            return agentWorks ? TaskListGroup::agentsAreOnIt : TaskListGroup::needsYou;
        }
    }
    return task.reviewWaitingText() ? TaskListGroup::needsYou : TaskListGroup::open;
}

QList<TaskListGroupedTasks> TaskListSource::grouped(TaskSort order) const
{
    const QList<TaskItem> filtered = labelFiltered();
    QList<TaskListGroupedTasks> groups;
    for (const TaskListGroup group :
        {TaskListGroup::needsYou, TaskListGroup::agentsAreOnIt, TaskListGroup::open, TaskListGroup::done}) {
        QList<TaskItem> members;
        for (const TaskItem &task : filtered) {
            // Tasks pinned for today or this week show in their sections.
            if (taskPinTier(task, now) == 2 && groupOf(task) == group)
                members.append(task);
        }
        if (!members.isEmpty())
            groups.append({group, sorted(std::move(members), order)});
    }
    return groups;
}

QList<TaskItem> TaskListSource::pinned(TaskPinClassification classification, TaskSort order) const
{
    QList<TaskItem> members;
    for (const TaskItem &task : labelFiltered()) {
        if (classifyPin(task, now) == classification)
            members.append(task);
    }
    return sorted(std::move(members), order);
}

QList<TaskItem> TaskListSource::open(TaskStage stage, TaskSort order) const
{
    QList<TaskItem> members;
    for (const TaskItem &task : labelFiltered()) {
        if (!task.isDone() && boardStage(task) == stage)
            members.append(task);
    }
    return sorted(std::move(members), order);
}

QList<TaskItem> TaskListSource::done(TaskSort order) const
{
    QList<TaskItem> members;
    for (const TaskItem &task : labelFiltered()) {
        if (task.isDone())
            members.append(task);
    }
    return sorted(std::move(members), order);
}

} // namespace quorell
