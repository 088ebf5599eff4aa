#pragma once

#include <QtCore/QDateTime>

namespace quorell {

struct TaskItem;

// How a task's pin shows: pinned for today, for this week, a day pin waiting
// for the user to keep or clear it, or nothing to show.
enum class TaskPinClassification { today, week, review, none };

// The classification at the given time. Only day pins are offered for
// review: a week pin that ran out, or that the backend put up for review,
// counts as no pin, and so does any pin of a finished task.
TaskPinClassification classifyPin(const TaskItem &task, const QDateTime &at);

} // namespace quorell
