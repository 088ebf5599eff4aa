#include "viewmodels/automations/AutomationDateLabels.h"

#include "base/time/Iso8601.h"
#include "models/tasks/ScheduledTask.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QTimeZone>

namespace quorell {

namespace {

// The locale's own order of day and month, and its clock (12 or 24 hours),
// without seconds.
QString automationDateLabel(const QDateTime &instant, const QTimeZone &zone, const QLocale &locale)
{
    const QDateTime local = instant.toTimeZone(zone);
    const bool monthFirst = locale.dateFormat(QLocale::ShortFormat).trimmed().startsWith(QLatin1Char('M'));
    const QString day = locale.toString(local.date(), monthFirst ? QStringLiteral("ddd, MMM d") : QStringLiteral("ddd, d MMM"));
    const bool twelveHours = locale.timeFormat(QLocale::ShortFormat).contains(QLatin1String("ap"), Qt::CaseInsensitive);
    return day + QStringLiteral(", ")
        + locale.toString(local.time(), twelveHours ? QStringLiteral("h:mm AP") : QStringLiteral("HH:mm"));
}

} // namespace

std::optional<QString> automationNextRunLabel(const ScheduledTask &task, const QTimeZone &zone, const QLocale &locale)
{
    return formattedAutomationDate(task.nextFireAt, zone, locale);
}

std::optional<QString> formattedAutomationDate(QStringView iso8601, const QTimeZone &zone, const QLocale &locale)
{
    const std::optional<QDateTime> instant = iso8601::parse(iso8601);
    if (!instant)
        return std::nullopt;
    return automationDateLabel(*instant, zone, locale);
}

} // namespace quorell
