/*
 * Decides how a task's pin shows at a given time from its state, expiry and period.
 */
#include "viewmodels/tasks/TaskPinClassification.h"

#include "models/tasks/TaskItem.h"

namespace quorell {

TaskPinClassification classifyPin(const TaskItem &task, const QDateTime &at)
{
    using C = TaskPinClassification;
    if (task.isDone() || !task.pin)
        return C::none;
    const TaskPin &pin = *task.pin;
    // The expiry moment itself counts as over: a pin expiring at 18:00 has run out at 18:00.
    const bool ranOut = pin.state == TaskPinState::review || pin.expiresAt <= at;
    if (pin.period == TaskPinPeriod::today)
        return ranOut ? C::review : C::today;
    return ranOut ? C::none : C::week;
}

} // namespace quorell
