#pragma once

#include "models/tasks/TaskItem.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

// What a row of "Still on today?" shows of its task.
struct TaskReviewRowFields
{
    TaskItem task{};
    // Only on the "On me" page.
    std::optional<QString> wyrleName{};
    // Where the task came from, for the viewer.
    QString source{};
    bool isSaving = false;

    friend bool operator==(const TaskReviewRowFields &, const TaskReviewRowFields &) = default;
};

// The rows of tasks, in their order. wyrleName names a task's wyrle on the
// "On me" page and gives none on a single wyrle's.
QList<TaskReviewRowFields> taskReviewRows(const QList<TaskItem> &tasks, const QSet<QString> &savingTaskIds,
    const std::optional<QString> &viewerId,
    const std::function<std::optional<QString>(const TaskItem &task)> &wyrleName);

// Whether "Keep all" and "Clear" are inert: some listed task saves.
bool anyReviewRowSaving(const QList<TaskReviewRowFields> &rows);

} // namespace quorell
