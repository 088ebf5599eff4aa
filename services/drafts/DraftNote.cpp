#include "services/drafts/DraftNote.h"

#include "base/time/LocaleDateFormat.h"

#include <QtCore/QLocale>
#include <QtCore/QTimeZone>

#include <algorithm>

namespace quorell {

namespace {

QString draftDeviceWords(DevicePlatform kind)
{
    switch (kind) {
    case DevicePlatform::iphone:
        return QStringLiteral("your iPhone");
    case DevicePlatform::ipad:
        return QStringLiteral("your iPad");
    case DevicePlatform::mac:
        break;
    }
    return QStringLiteral("your Mac");
}

} // namespace

QString DraftNote::text(const QDateTime &now, const QLocale &locale, const QTimeZone &zone, QCalendar calendar) const
{
    return QStringLiteral("A different draft from ") + draftDeviceWords(deviceKind) + QStringLiteral(", ")
        + age(typedAt, now, locale, zone, calendar) + QStringLiteral(".");
}

QString DraftNote::age(const QDateTime &typedAt, const QDateTime &now, const QLocale &locale, const QTimeZone &zone,
    QCalendar calendar)
{
    const qint64 elapsedMs = typedAt.msecsTo(now);
    if (elapsedMs < 3600 * 1000) {
        const qint64 minutes = std::max<qint64>(elapsedMs / 60'000, 1);
        return QString::number(minutes) + QStringLiteral(" min ago");
    }
    const QDateTime typedLocal = typedAt.toTimeZone(zone);
    const QDate typedDay = typedLocal.date();
    const QDate today = now.toTimeZone(zone).date();
    if (typedDay == today)
        return QStringLiteral("at ") + locale.toString(typedLocal.time(), QLocale::ShortFormat);
    const qint64 days = typedDay.daysTo(today);
    if (days < 7)
        return QStringLiteral("on ") + locale.dayName(typedDay.dayOfWeek(calendar), QLocale::LongFormat);
    const bool sameYear = typedDay.year(calendar) == today.year(calendar);
    return QStringLiteral("on ") + locale.toString(typedDay, dayMonthFormat(locale, u"MMM", !sameYear), calendar);
}

} // namespace quorell
