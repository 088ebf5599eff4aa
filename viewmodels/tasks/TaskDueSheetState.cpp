/*
 * Converts between a task's stored due date and time and the values the due-date sheet edits. The
 * state is filled from the task once, and dueDate and dueTime turn the edited values back into the
 * stored form.
 */
#include "viewmodels/tasks/TaskDueSheetState.h"

#include "models/tasks/TaskItem.h"
#include "viewmodels/tasks/TaskDueLabel.h"

namespace quorell {

TaskDueSheetState TaskDueSheetState::of(const TaskItem &task, const QDateTime &now, const TaskCalendar &calendar)
{
    TaskDueSheetState state;
    const std::optional<TaskDueDate> &due = task.payload.dueDate;
    const QDateTime dueStart = due ? due->date(calendar.zone) : QDateTime();
    state.day = dueStart.isValid() ? dueStart.toTimeZone(calendar.zone).date() : now.toTimeZone(calendar.zone).date();
    state.hasTime = due.has_value() && task.payload.dueTime.has_value();
    if (state.hasTime) {
        // When the stored time can't be read, hasTime stays on and time keeps its default: "25:00"
        // shows as 09:00.
        if (const std::optional<QDateTime> at = dueTimeDate(task.payload.dueTime, dueStart, calendar))
            state.time = at->toTimeZone(calendar.zone).time();
    }
    return state;
}

TaskDueDate TaskDueSheetState::dueDate() const
{
    // A QDate from the sheet's picker is always a real day.
    return *TaskDueDate::fromText(day.toString(QStringLiteral("yyyy-MM-dd")));
}

std::optional<QString> TaskDueSheetState::dueTime() const
{
    if (!hasTime)
        return std::nullopt;
    // Padded to two digits, so 9:05 becomes "09:05"; seconds are dropped.
    return QString::asprintf("%02d:%02d", time.hour(), time.minute());
}

QDateTime initialReminderMoment(const std::optional<QDateTime> &reminder, const QDateTime &now)
{
    // A reminder exactly at now no longer lies ahead and gives now plus 3600 seconds.
    if (reminder && *reminder > now)
        return *reminder;
    return now.addSecs(3600);
}

} // namespace quorell
