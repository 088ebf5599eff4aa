#pragma once

#include <QtCore/QCalendar>
#include <QtCore/QString>

class QDateTime;
class QLocale;
class QTimeZone;

namespace quorell {

// Whole calendar days from the start of from's day to the start of to's day,
// the days beginning in zone; negative when from lies after to, 0 when either
// time is invalid.
qint64 calendarDaysBetween(const QDateTime &from, const QDateTime &to, const QTimeZone &zone);

// What follows "You were last here ": "earlier today" (0 days or fewer, a
// visit after now included), "yesterday", "on " and the weekday within six
// days, else "on " and the day and full month, with the year only when the
// visit lies in another year than now. Days are counted in zone; names and
// their order come from locale.
QString lastHerePhrase(const QDateTime &visit, const QDateTime &now, const QLocale &locale, const QTimeZone &zone,
    QCalendar calendar = QCalendar());

} // namespace quorell
