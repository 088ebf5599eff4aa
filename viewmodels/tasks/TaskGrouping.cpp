/*
 * Arranges the task list for its views: grouped by who has to act, by pin, by board column, or
 * done. Each view first applies the label filter, then picks its members, then passes them to
 * sorted, which puts pins for today and this week ahead of the chosen order. The results depend on
 * the fields of TaskListSource, among them now, so one source gives the same answer each time.
 */
#include "viewmodels/tasks/TaskGrouping.h"

#include <algorithm>
#include <array>
#include <vector>

namespace quorell {

namespace {

// 0 for a pin for today, 1 for this week, 2 for anything else.
int taskPinTier(const TaskItem &task, const QDateTime &now)
{
    // Review pins share the last tier with unpinned tasks, so they get no lead in sorted and stay
    // in the groups of grouped.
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

// The date the order compares after any due date: the creation for newest
// and oldest, the last update otherwise.
QDateTime taskOrderStamp(const TaskItem &task, TaskSort order)
{
    return order == TaskSort::newest || order == TaskSort::oldest ? task.sourceCreatedAt() : task.sourceUpdatedAt();
}

// Whether a, of that stamp, comes before b in the order; false for a tie.
bool precedesInTaskOrder(const TaskItem &a, const QDateTime &stampA, const TaskItem &b, const QDateTime &stampB,
    TaskSort order)
{
    switch (order) {
    case TaskSort::dueDate: {
        const std::optional<TaskDueDate> &dueA = a.payload.dueDate;
        const std::optional<TaskDueDate> &dueB = b.payload.dueDate;
        // Tasks with a due date come before those without. Past this test both have one or neither
        // has, which is why testing dueA alone is enough below.
        if (dueA.has_value() != dueB.has_value())
            return dueA.has_value();
        if (dueA && *dueA != *dueB)
            return *dueA < *dueB;
        // Same day, or no day on either: the later update comes first. Due 3 May, 5 May and none
        // sort in that order, and two tasks due 3 May go by their update.
        return stampA > stampB;
    }
    case TaskSort::recentlyUpdated:
    case TaskSort::newest:
        return stampA > stampB;
    // Equal stamps must give false here as above, since std::stable_sort needs a strict order and
    // treats "neither comes first" as a tie.
    case TaskSort::oldest:
        return stampA < stampB;
    }
    return false;
}

bool carriesTaskLabel(const TaskItem &task, const QString &label)
{
    // A task without a gathered item or without labels never passes a label filter. Names are
    // compared exactly, including case.
    const std::optional<TaskGatheredItem> &item = task.payload.item;
    if (!item || !item->labels)
        return false;
    return std::any_of(item->labels->cbegin(), item->labels->cend(),
        [&](const TaskLabel &carried) { return carried.name == label; });
}

} // namespace

TaskStage boardStage(const TaskItem &task)
{
    // A stage text that doesn't convert to a TaskStage puts the task in the backlog, so it still
    // has a column on the board.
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
    // Each task's tier and date are read once and the places sorted, so a
    // task moves once, not at every step of the sort.
    struct Ranked
    {
        int tier;
        QDateTime stamp;
        qsizetype index;
    };
    // A const view of list for the sort to read. Indexing through it doesn't detach the list, and
    // its tasks stay whole until the moves below, which begin after the sort has ended.
    const QList<TaskItem> &given = list;
    std::vector<Ranked> ranked;
    ranked.reserve(size_t(given.size()));
    for (qsizetype index = 0; index < given.size(); ++index)
        ranked.push_back({taskPinTier(given[index], now), taskOrderStamp(given[index], order), index});
    // Stable, so that ties keep their order in the given list.
    std::stable_sort(ranked.begin(), ranked.end(), [&given, order](const Ranked &a, const Ranked &b) {
        // The tier outranks the order: under newest, an old task pinned for today still stands
        // before one created a minute ago without a pin.
        if (a.tier != b.tier)
            return a.tier < b.tier;
        return precedesInTaskOrder(given[a.index], a.stamp, given[b.index], b.stamp, order);
    });
    QList<TaskItem> result;
    result.reserve(qsizetype(ranked.size()));
    // Each index occurs once in ranked, so no task is read after it has been moved out.
    for (const Ranked &entry : ranked)
        result.append(std::move(list[entry.index]));
    return result;
}

TaskListGroup TaskListSource::groupOf(const TaskItem &task) const
{
    // Done is tested first, so a finished task leaves the other groups even if its handoff is
    // still listed as working.
    if (task.isDone())
        return TaskListGroup::done;
    if (const std::optional<QString> &turnId = task.payload.handoffTurnId) {
        // A session streaming here knows better than the backend's last word.
        std::optional<TaskHandoff> handoff;
        // The live state wins for the same turn: live working and server finished gives
        // agentsAreOnIt. The server's is used only when no live entry exists.
        if (const auto live = liveHandoffs.constFind(*turnId); live != liveHandoffs.cend())
            handoff = *live;
        else if (const auto server = serverHandoffs.constFind(*turnId); server != serverHandoffs.cend())
            handoff = *server;
        // A turn that neither map knows decides nothing, and the task is grouped as if it had no
        // handoff.
        if (handoff) {
            // Only working and paused leave the task with the agent; any other handoff, finished
            // included, asks for the person.
            const bool agentWorks = *handoff == TaskHandoff::working || *handoff == TaskHandoff::paused;
            return agentWorks ? TaskListGroup::agentsAreOnIt : TaskListGroup::needsYou;
        }
    }
    return task.reviewWaitingText() ? TaskListGroup::needsYou : TaskListGroup::open;
}

QList<TaskListGroupedTasks> TaskListSource::grouped(TaskSort order) const
{
    constexpr std::array<TaskListGroup, 4> displayOrder{TaskListGroup::needsYou, TaskListGroup::agentsAreOnIt,
        TaskListGroup::open, TaskListGroup::done};
    // The group's enum value is the index into this array, so the values have to run from 0 to 3.
    // A new group needs a place in displayOrder as well, which sets the size and the order shown.
    std::array<QList<TaskItem>, displayOrder.size()> members;
    const QList<TaskItem> filtered = labelFiltered();
    for (const TaskItem &task : filtered) {
        // Tasks pinned for today or this week show in their sections.
        if (taskPinTier(task, now) == 2)
            members[size_t(groupOf(task))].append(task);
    }
    QList<TaskListGroupedTasks> groups;
    for (const TaskListGroup group : displayOrder) {
        QList<TaskItem> &tasks = members[size_t(group)];
        // Empty groups are left out, so callers can't count on four entries. The members are all
        // of tier 2, which leaves the chosen order to decide alone.
        if (!tasks.isEmpty())
            groups.append({group, sorted(std::move(tasks), order)});
    }
    return groups;
}

QList<TaskItem> TaskListSource::pinned(TaskPinClassification classification, TaskSort order) const
{
    QList<TaskItem> members;
    const QList<TaskItem> filtered = labelFiltered();
    for (const TaskItem &task : filtered) {
        // The match is exact, so the members share one tier and sorted goes by order only.
        if (classifyPin(task, now) == classification)
            members.append(task);
    }
    return sorted(std::move(members), order);
}

QList<TaskItem> TaskListSource::open(TaskStage stage, TaskSort order) const
{
    QList<TaskItem> members;
    const QList<TaskItem> filtered = labelFiltered();
    for (const TaskItem &task : filtered) {
        // Pinned tasks are not taken out here as they are in grouped: they stay in their column,
        // and sorted lifts those for today and this week to its top.
        if (!task.isDone() && boardStage(task) == stage)
            members.append(task);
    }
    return sorted(std::move(members), order);
}

QList<TaskItem> TaskListSource::done(TaskSort order) const
{
    QList<TaskItem> members;
    const QList<TaskItem> filtered = labelFiltered();
    for (const TaskItem &task : filtered) {
        // The stage plays no part, so finished tasks from every column come together in this list.
        if (task.isDone())
            members.append(task);
    }
    return sorted(std::move(members), order);
}

} // namespace quorell
