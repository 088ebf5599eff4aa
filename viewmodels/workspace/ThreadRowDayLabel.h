#pragma once

#include <QtCore/QCalendar>
#include <QtCore/QString>

class QDateTime;
class QLocale;
class QTimeZone;

namespace quorell {

// The short date at the end of a thread row: the time alone, in hours and
// minutes, on now's day, the day and abbreviated month (with the year when
// it is another year's) for a date more than six days back, else the
// abbreviated weekday (also for yesterday and for a date after now). Days
// are counted in zone; words, order and the time's form come from locale.
// Empty for an invalid date.
QString threadRowDayLabel(const QDateTime &date, const QDateTime &now, const QLocale &locale, const QTimeZone &zone,
    QCalendar calendar = QCalendar());

} // namespace quorell
