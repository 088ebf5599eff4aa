#pragma once

#include "models/tasks/TaskItem.h"
#include "viewmodels/tasks/BoardColumn.h"
#include "viewmodels/tasks/TaskMenuItems.h"
#include "viewmodels/tasks/TaskPinClassification.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// What a board card reads off its task.

// The title, "Untitled" when the task has none.
QString taskCardTitle(const TaskItem &task);
// Every column but the task's own, in board order: always three.
QList<BoardColumn> taskCardMoveTargets(const TaskItem &task);
// The pin a context line names: today or this week; none for a review or no pin.
std::optional<TaskPinPeriod> taskCardPinPeriod(TaskPinClassification classification);
// "Today" or "This week", none otherwise.
std::optional<QString> taskCardPinWord(TaskPinClassification classification);
// The pin word and the own column's title: "Today, In progress", "Done".
QString taskCardAccessibleValue(const TaskItem &task, TaskPinClassification classification);
// The card's accessible actions, in order: "Details", the pins, the moves,
// then "Open thread" or "Talk it through" unless the thread is another's.
QList<TaskMenuItem> taskCardAccessibleActions(const TaskMenuActions &actions);

} // namespace quorell
