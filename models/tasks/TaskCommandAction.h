#pragma once

#include "base/json/RawValue.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <array>

namespace quorell {

// What the Tasks menu can do to the selected task. Identified by its raw value.
enum class TaskCommandAction { pinToday, pinWeek, unpin, keepToday, notToday, setDueDate, remindAtDue, removeReminder };

constexpr auto rawValues(TaskCommandAction)
{
    using A = TaskCommandAction;
    return std::to_array<json::RawValue<A>>({
        {A::pinToday, "pinToday"},
        {A::pinWeek, "pinWeek"},
        {A::unpin, "unpin"},
        {A::keepToday, "keepToday"},
        {A::notToday, "notToday"},
        {A::setDueDate, "setDueDate"},
        {A::remindAtDue, "remindAtDue"},
        {A::removeReminder, "removeReminder"},
    });
}

QString menuTitle(TaskCommandAction action);

// The due-date actions a task offers: none for a done task, else setting the
// due date followed by the reminder actions asked for.
QList<TaskCommandAction> dueActions(bool includeRemindAtDue, bool includeRemoveReminder, bool isDone);

} // namespace quorell
