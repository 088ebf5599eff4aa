#pragma once

#include "viewmodels/tasks/TaskCalendar.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QString>

#include <optional>

namespace quorell {

struct TaskItem;

// What a task's due date reads as wherever it shows, and whether to stress
// it: an open task whose day lies before today is overdue.
struct TaskDueLabel
{
    QString text{};
    bool isOverdue{false};

    friend bool operator==(const TaskDueLabel &, const TaskDueLabel &) = default;
};

// None without a due day or with a malformed one. The words are English;
// the date and time follow locale. Reads no clock: now and the calendar are
// the caller's.
std::optional<TaskDueLabel> dueLabel(const TaskItem &task, const QDateTime &now, const TaskCalendar &calendar,
    const QLocale &locale = QLocale());

// The stored time of day "HH:mm" on the day that starts at day, in the
// calendar's zone; none without a time, for a text that is not two numbers,
// or a time the day cannot hold.
std::optional<QDateTime> dueTimeDate(const std::optional<QString> &dueTime, const QDateTime &day,
    const TaskCalendar &calendar);

} // namespace quorell
