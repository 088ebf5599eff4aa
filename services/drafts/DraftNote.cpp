/*
 * Words the note shown for a draft filled from the server. text joins the device words to age, age
 * adds "min ago", "at" or "on" to the result of relativeTime, and relativeTime picks the form. The
 * current time, locale, zone and calendar all come from the caller, so nothing here reads a clock.
 */
#include "services/drafts/DraftNote.h"

#include "base/time/LocaleDateFormat.h"

#include <QtCore/QLocale>
#include <QtCore/QTimeZone>

#include <algorithm>

namespace quorell {

QString DraftNote::deviceWords(DevicePlatform kind)
{
    switch (kind) {
    case DevicePlatform::iphone:
        return QStringLiteral("your iPhone");
    case DevicePlatform::ipad:
        return QStringLiteral("your iPad");
    case DevicePlatform::mac:
        break;
    }
    return QStringLiteral("your computer");
}

QString DraftNote::text(const QDateTime &now, const QLocale &locale, const QTimeZone &zone, QCalendar calendar) const
{
    return QStringLiteral("A different draft from ") + deviceWords(deviceKind) + QStringLiteral(", ")
        + age(typedAt, now, locale, zone, calendar) + QStringLiteral(".");
}

QString DraftNote::age(const QDateTime &typedAt, const QDateTime &now, const QLocale &locale, const QTimeZone &zone,
    QCalendar calendar)
{
    const RelativeTime when = relativeTime(typedAt, now, locale, zone, calendar);
    switch (when.kind) {
    case RelativeTime::Kind::minutes:
        return when.text + QStringLiteral(" min ago");
    case RelativeTime::Kind::time:
        return QStringLiteral("at ") + when.text;
    case RelativeTime::Kind::date:
        break;
    }
    return QStringLiteral("on ") + when.text;
}

// The tests run from nearest to farthest, and the hour test comes before the day test: typed at
// 23:50 and read at 00:20 gives 30 minutes, not a weekday.
DraftNote::RelativeTime DraftNote::relativeTime(const QDateTime &typedAt, const QDateTime &now, const QLocale &locale,
    const QTimeZone &zone, QCalendar calendar)
{
    using Kind = RelativeTime::Kind;
    const qint64 elapsedMs = typedAt.msecsTo(now);
    if (elapsedMs < 3600 * 1000) {
        // Whole minutes, rounded down: 90,000 ms gives 1 and 3,599,999 ms gives 59. Under a
        // minute, or a negative span from a time in the future, is raised to 1.
        const qint64 minutes = std::max<qint64>(elapsedMs / 60'000, 1);
        return {Kind::minutes, QString::number(minutes)};
    }
    // Both instants move to the same zone before their dates are taken, since the zone decides
    // where midnight falls.
    const QDateTime typedLocal = typedAt.toTimeZone(zone);
    const QDate typedDay = typedLocal.date();
    const QDate today = now.toTimeZone(zone).date();
    if (typedDay == today)
        return {Kind::time, locale.toString(typedLocal.time(), QLocale::ShortFormat)};
    const qint64 days = typedDay.daysTo(today);
    // Stops at six days because a draft seven days old would carry today's own weekday name.
    if (days < 7)
        return {Kind::date, locale.dayName(typedDay.dayOfWeek(calendar), QLocale::LongFormat)};
    // Years are compared in the given calendar, not by age: December 20 read on January 10 is 21
    // days old, yet shows its year.
    const bool sameYear = typedDay.year(calendar) == today.year(calendar);
    return {Kind::date, locale.toString(typedDay, dayMonthFormat(locale, u"MMM", !sameYear), calendar)};
}

} // namespace quorell
