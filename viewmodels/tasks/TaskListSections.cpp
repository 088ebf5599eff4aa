/*
 * Builds the task list's sections from lists that are already filtered and sorted, and supplies
 * the texts and widths of the list's and board's controls. Pinned tasks come first, then the
 * unfinished groups, looked up by group value; finished tasks stay out of the sections and are
 * fetched through doneTasks. Nothing is stored, so a change shows only when the caller asks again.
 */
#include "viewmodels/tasks/TaskListSections.h"

#include "base/json/RawValue.h"
#include "viewmodels/tasks/BoardColumn.h"

#include <algorithm>

namespace quorell::tasklist {

namespace {

QList<TaskItem> groupTasks(const QList<TaskListGroupedTasks> &grouped, TaskListGroup group)
{
    const auto found = std::find_if(grouped.begin(), grouped.end(),
        [group](const TaskListGroupedTasks &entry) { return entry.group == group; });
    // A group without tasks may have no entry at all, so not found means empty.
    return found == grouped.end() ? QList<TaskItem>{} : found->tasks;
}

} // namespace

QList<Section> sections(const SectionInput &input)
{
    QList<Section> shown;
    if (!input.pinnedToday.isEmpty())
        shown.append(
            Section{.key = QStringLiteral("today"), .title = QStringLiteral("Today"), .tasks = input.pinnedToday});
    if (!input.pinnedThisWeek.isEmpty())
        shown.append(Section{.key = QStringLiteral("week"),
            .title = QStringLiteral("This week"),
            .tasks = input.pinnedThisWeek});
    const bool offersNewTask = input.isWyrleScope && input.hasLoaded;
    // This order decides the display, whatever order the grouped list has.
    for (const TaskListGroup group : {TaskListGroup::needsYou, TaskListGroup::agentsAreOnIt, TaskListGroup::open}) {
        const bool isOpen = group == TaskListGroup::open;
        QList<TaskItem> tasks = groupTasks(input.grouped, group);
        if (tasks.isEmpty() && !(isOpen && offersNewTask))
            continue;
        // The heading doubles as the section's key, so rewording a group also changes its
        // section's identity.
        const QString heading = json::rawValue(group).toString();
        shown.append(Section{.key = heading,
            .title = heading,
            .tasks = std::move(tasks),
            .showsNewTaskLine = isOpen && offersNewTask});
    }
    return shown;
}

QList<TaskItem> doneTasks(const QList<TaskListGroupedTasks> &grouped)
{
    return groupTasks(grouped, TaskListGroup::done);
}

std::optional<QString> emptyDescription(bool isWyrleScope, bool hasLoaded, bool hasTasks)
{
    // Before the load an empty list proves nothing, so no text is given yet.
    if (!hasLoaded || hasTasks)
        return std::nullopt;
    return isWyrleScope ? QStringLiteral("Add one with New task, or ask Ombry in a thread.")
                        : QStringLiteral("Tasks from your threads in every wyrle show here.");
}

QString doneToggleText(qsizetype count)
{
    return QStringLiteral("Done · ") + QString::number(count);
}

QString doneToggleAccessibleName(qsizetype count)
{
    return QStringLiteral("Done, ") + QString::number(count);
}

QString doneToggleValue(bool showsDone)
{
    return showsDone ? QStringLiteral("Shown") : QStringLiteral("Hidden");
}

QString doneToggleHint()
{
    return QStringLiteral("Shows or hides the finished tasks");
}

double boardColumnWidth(double boardWidth)
{
    if (boardWidth <= 0)
        return 240;
    // The 36 comes off before the split: a board of 1036 gives 250, while 836 gives 200 and is
    // raised to 220.
    return std::max(220.0, (boardWidth - 36) * 0.25);
}

QString boardColumnAccessibleName(const BoardColumn &column, qsizetype count)
{
    return column.title() + QStringLiteral(", ") + QString::number(count)
        + (count == 1 ? QStringLiteral(" task") : QStringLiteral(" tasks"));
}

} // namespace quorell::tasklist
