#include "viewmodels/automations/AutomationDateLabels.h"

#include "base/time/Iso8601.h"
#include "base/time/LocaleDateFormat.h"
#include "models/tasks/ScheduledTask.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimeZone>

namespace quorell {

namespace {

// The locale's long date without its year (and a literal that follows it,
// as in "yyyy 'г'."), its full names abbreviated; then its short time
// without seconds.
QString automationLabelFormat(const QLocale &locale)
{
    static const QRegularExpression year(QStringLiteral("[,.\\s]*y+(\\s*'[^']*'\\.?)?"));
    QString date = locale.dateFormat(QLocale::LongFormat);
    date.remove(year);
    date.replace(QStringLiteral("dddd"), QStringLiteral("ddd"));
    date.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return date.trimmed() + QStringLiteral(", ") + shortTimeFormat(locale);
}

std::optional<QString> automationLabel(const std::optional<QDateTime> &instant, const QTimeZone &zone,
    const QLocale &locale)
{
    if (!instant)
        return std::nullopt;
    return locale.toString(instant->toTimeZone(zone), automationLabelFormat(locale));
}

} // namespace

std::optional<QString> formattedAutomationDate(QStringView iso8601, const QTimeZone &zone, const QLocale &locale)
{
    return automationLabel(iso8601::parse(iso8601), zone, locale);
}

std::optional<QString> automationNextRunLabel(const ScheduledTask &task, const QDateTime &now, const QTimeZone &zone,
    const QLocale &locale)
{
    return automationLabel(task.nextRun(now), zone, locale);
}

} // namespace quorell
