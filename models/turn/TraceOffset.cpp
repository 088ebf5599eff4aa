/*
 * Splits whole seconds into hours, minutes and seconds by integer division and prints them as a
 * clock.
 */
#include "models/turn/TraceOffset.h"

namespace quorell {

QString formatTraceOffset(double seconds)
{
    // NaN fails this test too and reads as "0:00".
    const qint64 whole = seconds > 0 ? qint64(seconds) : 0;
    const qint64 hours = whole / 3600;
    const qint64 minutes = whole % 3600 / 60;
    const qint64 rest = whole % 60;
    if (hours == 0)
        return QString::asprintf("%lld:%02lld", minutes, rest);
    return QString::asprintf("%lld:%02lld:%02lld", hours, minutes, rest);
}

} // namespace quorell
