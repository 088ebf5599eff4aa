#pragma once

#include "models/tasks/TaskDueDate.h"
#include "viewmodels/tasks/TaskCalendar.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTime>

#include <optional>

namespace quorell {

struct TaskItem;

// What the due-date sheet edits: a day, and a time of day when it has one.
struct TaskDueSheetState
{
    QDate day{};
    bool hasTime{false};
    QTime time{9, 0};

    // The task's day (today in the calendar without one or for a malformed
    // one) and its time; a day without a time starts at 09:00 on the clock,
    // also on a day a clock change shortens.
    static TaskDueSheetState of(const TaskItem &task, const QDateTime &now, const TaskCalendar &calendar);

    // The due day as stored and the time as "HH:mm", none with the time off.
    TaskDueDate dueDate() const;
    std::optional<QString> dueTime() const;

    friend bool operator==(const TaskDueSheetState &, const TaskDueSheetState &) = default;
};

// Where the reminder-time sheet starts: the reminder while it lies ahead,
// otherwise one hour from now.
QDateTime initialReminderMoment(const std::optional<QDateTime> &reminder, const QDateTime &now);

} // namespace quorell
