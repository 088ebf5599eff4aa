#pragma once

#include <QtCore/QTimeZone>

namespace quorell {

// The user's calendar as the task list reckons days and weeks: the zone days
// begin in and the weekday weeks begin on.
struct TaskCalendar
{
    QTimeZone zone{QTimeZone::utc()};
    Qt::DayOfWeek firstWeekday{Qt::Monday};

    friend bool operator==(const TaskCalendar &, const TaskCalendar &) = default;
};

} // namespace quorell
