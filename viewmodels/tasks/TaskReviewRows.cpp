/*
 * Turns the tasks up for review into row data and tells whether one of those rows is being saved.
 */
#include "viewmodels/tasks/TaskReviewRows.h"

#include <algorithm>

namespace quorell {

QList<TaskReviewRowFields> taskReviewRows(const QList<TaskItem> &tasks, const QSet<QString> &savingTaskIds,
    const std::optional<QString> &viewerId,
    const std::function<std::optional<QString>(const TaskItem &task)> &wyrleName)
{
    QList<TaskReviewRowFields> rows;
    rows.reserve(tasks.size());
    for (const TaskItem &task : tasks) {
        // wyrleName is called for each task without a check, so it must be set: an empty
        // std::function throws.
        rows.append({.task = task,
            .wyrleName = wyrleName(task),
            .source = task.originText(viewerId),
            .isSaving = savingTaskIds.contains(task.id)});
    }
    return rows;
}

bool anyReviewRowSaving(const QList<TaskReviewRowFields> &rows)
{
    return std::any_of(rows.cbegin(), rows.cend(), [](const TaskReviewRowFields &row) { return row.isSaving; });
}

} // namespace quorell
