#pragma once

#include "models/tasks/TaskItem.h"
#include "models/tasks/TaskRequests.h"

#include <QtCore/QDateTime>

#include <optional>

class QTimeZone;

namespace quorell {

// How the task list folds the backend's answers to its changes into the
// tasks it shows. The list keeps pins and reminders itself: those in an
// answer to a patch or a due change are never taken.

// The board column a task stands in: its payload's stage, the backlog for no
// stage or a text that is none of the three.
TaskStage currentTaskStage(const TaskItem &task);
// The patch that moves task to target: the stage, and status "open" for a
// finished task (it is reopened in that column); none when an unfinished task
// already stands there.
std::optional<TaskChange> taskMoveChange(const TaskItem &task, TaskStage target);

// updated as the list keeps it after a patch: a finished task has neither pin
// nor reminder, any other keeps those of current (none without it), except
// that a reopened task whose pin the list hid takes the one the backend kept.
TaskItem taskAfterPatch(TaskItem updated, const std::optional<TaskItem> &current);
// updated as the list keeps it after a due change: current's pin, and
// current's reminder unless the due date was cleared.
TaskItem taskAfterDueChange(TaskItem updated, const std::optional<TaskItem> &current, bool dueDateGiven);
// Whether the backend moved task's reminder along with its new due date: a
// reminder set relative to the due date, when a date was given.
bool dueChangeMovesReminder(const TaskItem &task, bool dueDateGiven);

// The reminder to set, in the zone of the user's calendar; none when neither
// a preset nor a moment is given, which removes the reminder.
std::optional<TaskReminderRequest> taskReminderRequest(std::optional<TaskReminderPreset> preset,
    std::optional<QDateTime> at, const QTimeZone &zone);

} // namespace quorell
