#include "models/timeline/ElapsedPhrase.h"

#include <QtCore/QStringList>

#include <algorithm>
#include <cmath>

namespace quorell {
namespace {

QString counted(qint64 count, const char *singular, const char *plural)
{
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? singular : plural));
}

} // namespace

QString elapsedPhrase(double seconds)
{
    if (std::isnan(seconds))
        return {};
    if (seconds < 60) {
        const qint64 whole = std::max<qint64>(1, std::llround(seconds));
        return counted(whole, "second", "seconds");
    }
    // Too large for any count of minutes (infinity included): nothing to say.
    if (seconds >= 9.0e15)
        return {};
    const qint64 minutes = std::llround(seconds / 60.0);
    const qint64 hours = minutes / 60;
    const qint64 restMinutes = minutes % 60;
    // Zero-valued units are left out, as a full-style formatter does.
    QStringList parts;
    if (hours > 0)
        parts.append(counted(hours, "hour", "hours"));
    if (restMinutes > 0)
        parts.append(counted(restMinutes, "minute", "minutes"));
    return parts.join(QStringLiteral(", "));
}

} // namespace quorell
