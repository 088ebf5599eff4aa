/*
 * Puts a past visit into words by counting calendar days in one zone and choosing the phrase from
 * that count.
 */
#include "viewmodels/workspace/LastHerePhrase.h"

#include "base/time/LocaleDateFormat.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QTimeZone>

namespace quorell {

qint64 calendarDaysBetween(const QDateTime &from, const QDateTime &to, const QTimeZone &zone)
{
    // Both times move to the zone before the time of day is dropped, so 23:50 to 00:10 the next
    // day counts as 1 although only twenty minutes passed.
    const QDate fromDay = from.toTimeZone(zone).date();
    const QDate toDay = to.toTimeZone(zone).date();
    if (!fromDay.isValid() || !toDay.isValid())
        return 0;
    return fromDay.daysTo(toDay);
}

QString lastHerePhrase(const QDateTime &visit, const QDateTime &now, const QLocale &locale, const QTimeZone &zone,
    QCalendar calendar)
{
    const qint64 days = calendarDaysBetween(visit, now, zone);
    if (days <= 0)
        return QStringLiteral("earlier today");
    if (days == 1)
        return QStringLiteral("yesterday");
    const QDate visitDay = visit.toTimeZone(zone).date();
    // Seven days back falls on today's own weekday, so from there on a date is needed.
    if (days < 7)
        return QStringLiteral("on ") + locale.toString(visitDay, QStringLiteral("dddd"), calendar);
    const bool sameYear = visitDay.year(calendar) == now.toTimeZone(zone).date().year(calendar);
    return QStringLiteral("on ") + locale.toString(visitDay, dayMonthFormat(locale, u"MMMM", !sameYear), calendar);
}

} // namespace quorell
