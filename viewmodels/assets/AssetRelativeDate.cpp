/*
 * Turns a date into short local text, either relative to now or as a day and month with an
 * optional time. The dated forms share one rule for the order of day and month, and a dash stands
 * in for a missing date.
 */
#include "viewmodels/assets/AssetRelativeDate.h"

#include <QtCore/QLocale>

namespace quorell {

namespace {

const QString assetNoDateText = QStringLiteral("\u2014");

// Whether the locale writes the day before the month, read from its own
// short date pattern.
bool assetDateDayFirst(const QLocale &locale)
{
    const QString pattern = locale.dateFormat(QLocale::ShortFormat);
    // "M/d/yy" has the day at 2 and the month at 0, so the month goes first; "dd/MM/yyyy" gives 0
    // and 3, so the day does.
    const qsizetype day = pattern.indexOf(u'd');
    const qsizetype month = pattern.indexOf(u'M');
    return day >= 0 && month >= 0 && day < month;
}

// Whole days from `from` to `to` on the local calendar: the days added to
// `from` that stay at or before `to`.
qint64 assetElapsedDays(const QDateTime &from, const QDateTime &to)
{
    qint64 days = from.date().daysTo(to.date());
    // Monday 18:00 to Thursday 09:00 is 3 dates apart, but adding 3 days passes the end, so 2 are
    // counted.
    if (days > 0 && from.addDays(days) > to)
        --days;
    return days;
}

} // namespace

QString assetShortDateText(const QDate &date)
{
    const QLocale locale;
    return locale.toString(date, assetDateDayFirst(locale) ? QStringLiteral("d MMM") : QStringLiteral("MMM d"));
}

QString assetAbsoluteDateText(const std::optional<QDateTime> &date)
{
    if (!date)
        return assetNoDateText;
    const QLocale locale;
    return locale.toString(date->toLocalTime(),
        assetDateDayFirst(locale) ? QStringLiteral("d MMM, HH:mm") : QStringLiteral("MMM d, HH:mm"));
}

QString assetRelativeDateText(const std::optional<QDateTime> &date, const QDateTime &now)
{
    if (!date)
        return assetNoDateText;
    const QDateTime local = date->toLocalTime();
    const QDateTime localNow = now.toLocalTime();
    // Later dates leave here, so the seconds below cannot be negative.
    if (local > localNow)
        return assetShortDateText(local.date());
    const qint64 calendarDaysBack = local.date().daysTo(localNow.date());
    if (calendarDaysBack == 0) {
        const qint64 seconds = local.secsTo(localNow);
        if (seconds >= 3600)
            return QString::number(seconds / 3600) + QStringLiteral("h ago");
        if (seconds >= 60)
            return QString::number(seconds / 60) + QStringLiteral("m ago");
        return QStringLiteral("Just now");
    }
    // Goes by the date and not by hours: 23:59 seen at 00:01 is already yesterday.
    if (calendarDaysBack == 1)
        return QStringLiteral("Yesterday");
    const qint64 days = assetElapsedDays(local, localNow);
    // Seven dates back at a later clock time is 6 elapsed days and still reads "6 days".
    if (days > 6)
        return assetShortDateText(local.date());
    return QString::number(days) + QStringLiteral(" days");
}

} // namespace quorell
