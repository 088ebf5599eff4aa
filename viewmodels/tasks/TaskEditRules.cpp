/*
 * Holds the rules for building requests from a person's edits and for merging the answers into the
 * tasks on show. The functions keep no state: the merging ones take the answer by value, overwrite
 * its pin and reminder where the list's own copy counts, and return it.
 */
#include "viewmodels/tasks/TaskEditRules.h"

#include <QtCore/QTimeZone>

namespace quorell {

TaskStage currentTaskStage(const TaskItem &task)
{
    const std::optional<QString> &stage = task.payload.stage;
    // A missing stage equals neither text and falls through to the backlog. The comparison is
    // exact, so "Review" ends there too.
    if (stage == QLatin1StringView("in_progress"))
        return TaskStage::inProgress;
    if (stage == QLatin1StringView("review"))
        return TaskStage::review;
    return TaskStage::backlog;
}

std::optional<TaskChange> taskMoveChange(const TaskItem &task, TaskStage target)
{
    const bool finished = task.isDone();
    // A finished task gets a change even for its own column: done in review and moved to review,
    // it is sent as stage review with status "open".
    if (!finished && currentTaskStage(task) == target)
        return std::nullopt;
    TaskChange change;
    change.stage = target;
    if (finished)
        change.status = QStringLiteral("open");
    return change;
}

TaskItem taskAfterPatch(TaskItem updated, const std::optional<TaskItem> &current)
{
    const bool keepsOwn = !updated.isDone() && current;
    // Closing hid the pin from the list until the next load; the backend
    // kept the one the person set, and a task reopened before that load
    // shows it again.
    const bool pinHidden = keepsOwn && current->isDone() && !current->pin;
    // With the pin hidden, updated.pin stays as the answer brought it. If current is done without
    // a pin and the answer is open with one, that pin is shown, while the reminder still comes
    // from current.
    if (!pinHidden)
        updated.pin = keepsOwn ? current->pin : std::nullopt;
    updated.reminder = keepsOwn ? current->reminder : std::nullopt;
    return updated;
}

TaskItem taskAfterDueChange(TaskItem updated, const std::optional<TaskItem> &current, bool dueDateGiven)
{
    updated.pin = current ? current->pin : std::nullopt;
    // Without a due date the reminder is dropped, whether it was set by preset or by moment.
    updated.reminder = current && dueDateGiven ? current->reminder : std::nullopt;
    return updated;
}

bool dueChangeMovesReminder(const TaskItem &task, bool dueDateGiven)
{
    // A reminder without a preset is not tied to the due date, so a new date leaves it where it
    // is.
    return dueDateGiven && task.reminder && task.reminder->preset;
}

std::optional<TaskReminderRequest> taskReminderRequest(std::optional<TaskReminderPreset> preset,
    std::optional<QDateTime> at, const QTimeZone &zone)
{
    if (!preset && !at)
        return std::nullopt;
    TaskReminderRequest request;
    request.preset = preset;
    request.at = std::move(at);
    request.timeZone = QString::fromUtf8(zone.id());
    return request;
}

} // namespace quorell
