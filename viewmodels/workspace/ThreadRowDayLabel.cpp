/*
 * Formats a thread's date for its row, using the calendar day count shared with the last-visit
 * phrase to choose between time, weekday and date.
 */
#include "viewmodels/workspace/ThreadRowDayLabel.h"

#include "base/time/LocaleDateFormat.h"
#include "viewmodels/workspace/LastHerePhrase.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QTimeZone>

namespace quorell {

QString threadRowDayLabel(const QDateTime &date, const QDateTime &now, const QLocale &locale, const QTimeZone &zone,
    QCalendar calendar)
{
    // An invalid date has to leave here, because its day count would be 0 and it would pass for
    // today.
    if (!date.isValid())
        return {};
    const QDateTime local = date.toTimeZone(zone);
    const qint64 days = calendarDaysBetween(date, now, zone);
    if (days == 0)
        return locale.toString(local.time(), shortTimeFormat(locale));
    // At 6 days the weekday is still unambiguous; at 7 it would repeat today's.
    if (days > 6) {
        const bool sameYear = local.date().year(calendar) == now.toTimeZone(zone).date().year(calendar);
        return locale.toString(local.date(), dayMonthFormat(locale, u"MMM", !sameYear), calendar);
    }
    return locale.toString(local.date(), QStringLiteral("ddd"), calendar);
}

} // namespace quorell
