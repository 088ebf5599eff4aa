/*
 * Finds where the next day and the next week begin, reckoned in the calendar's own zone.
 */
#include "viewmodels/tasks/TaskCalendar.h"

namespace quorell {

QDateTime TaskCalendar::startOfNextDay(const QDateTime &at) const
{
    // Adds a day to the date, not 24 hours to the time, so days of 23 or 25 hours still end at
    // their own boundary.
    return at.toTimeZone(zone).date().addDays(1).startOfDay(zone);
}

QDateTime TaskCalendar::startOfNextWeek(const QDateTime &at) const
{
    const QDate today = at.toTimeZone(zone).date();
    // Adding 7 keeps the remainder from going negative. With weeks from Sunday (7), a Monday (1)
    // gives (1 - 7 + 7) % 7 = 1, so the next week is 6 days off; the first weekday itself gives 0
    // and so a full 7 days.
    const int daysIntoWeek = (today.dayOfWeek() - firstWeekday + 7) % 7;
    return today.addDays(7 - daysIntoWeek).startOfDay(zone);
}

} // namespace quorell
