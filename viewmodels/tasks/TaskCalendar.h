#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QTimeZone>

namespace quorell {

// The user's calendar as the task list reckons days and weeks: the zone days
// begin in and the weekday weeks begin on. Days are calendar days, so one
// that a clock change shortens or lengthens still ends at the next midnight.
struct TaskCalendar
{
    QTimeZone zone{QTimeZone::utc()};
    Qt::DayOfWeek firstWeekday{Qt::Monday};

    // The start of the day after the one at falls on.
    QDateTime startOfNextDay(const QDateTime &at) const;
    // The start of the week after the one at falls on.
    QDateTime startOfNextWeek(const QDateTime &at) const;

    friend bool operator==(const TaskCalendar &, const TaskCalendar &) = default;
};

} // namespace quorell
