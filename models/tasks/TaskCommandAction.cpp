/*
 * Gives each task command its menu text and picks the due-date commands a task offers.
 */
#include "models/tasks/TaskCommandAction.h"

namespace quorell {

QString menuTitle(TaskCommandAction action)
{
    switch (action) {
    case TaskCommandAction::pinToday:
        return QStringLiteral("Pin for today");
    case TaskCommandAction::pinWeek:
        return QStringLiteral("Pin for this week");
    case TaskCommandAction::unpin:
        return QStringLiteral("Unpin");
    case TaskCommandAction::keepToday:
        return QStringLiteral("Keep for today");
    case TaskCommandAction::notToday:
        return QStringLiteral("Not today");
    case TaskCommandAction::setDueDate:
        return QStringLiteral("Set Due Date\u2026");
    case TaskCommandAction::remindAtDue:
        return QStringLiteral("Remind Me at the Due Time");
    case TaskCommandAction::removeReminder:
        return QStringLiteral("No Reminder");
    }
    // Reached only by a value outside the enum; with no default case, a compiler that checks
    // switches can point out an enumerator left without a title.
    return {};
}

QList<TaskCommandAction> dueActions(bool includeRemindAtDue, bool includeRemoveReminder, bool isDone)
{
    // Done outweighs both flags: a done task gets an empty list even when both reminder actions
    // are asked for.
    if (isDone)
        return {};
    QList<TaskCommandAction> actions{TaskCommandAction::setDueDate};
    if (includeRemindAtDue)
        actions.append(TaskCommandAction::remindAtDue);
    if (includeRemoveReminder)
        actions.append(TaskCommandAction::removeReminder);
    return actions;
}

} // namespace quorell
