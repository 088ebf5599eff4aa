#pragma once

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>

#include <cmath>

namespace quorell {

// The time before every read and every piece of evidence.
inline QDateTime readinessDistantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

// Evidence times are kept as seconds since 1970-01-01 UTC, with fractions.
inline double readinessSecondsSince1970(const QDateTime &at)
{
    return static_cast<double>(at.toMSecsSinceEpoch()) / 1000.0;
}

// A value no date can have (a damaged settings file) reads as the distant past.
inline QDateTime readinessDateFromSeconds(double seconds)
{
    if (!std::isfinite(seconds) || std::abs(seconds) > 1e13)
        return readinessDistantPast();
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(seconds * 1000.0)), Qt::UTC);
}

} // namespace quorell
