/*
 * Estimates the clock difference by taking the server's date as the time at the middle of the
 * request. Writes and reads of the sample share one lock, so they may come from different threads.
 */
#include "api/client/ServerClock.h"

#include "base/time/HTTPDate.h"

#include <cmath>

namespace quorell {

namespace {

constexpr double kAlwaysAcceptedRoundTrip = 2.0;

double secondsBetween(const QDateTime &from, const QDateTime &to)
{
    return static_cast<double>(from.msecsTo(to)) / 1000.0;
}

} // namespace

void ServerClock::observe(const std::optional<QString> &dateHeader, const QDateTime &start, const QDateTime &end)
{
    if (!dateHeader)
        return;
    double roundTrip = secondsBetween(start, end);
    // A device clock set back during the request gives a negative trip; it counts as 0, which
    // makes the midpoint the start.
    if (!(roundTrip >= 0) || !std::isfinite(roundTrip))
        roundTrip = 0;
    const QMutexLocker locker(&m_lock);
    // After a kept trip of 5 s, one of 4 s is taken and one of 6 s is not. The initial infinity
    // lets the first sample in.
    if (roundTrip > kAlwaysAcceptedRoundTrip && roundTrip > m_keptRoundTrip)
        return;
    const std::optional<QDateTime> serverTime = parseHttpDate(*dateHeader);
    if (!serverTime)
        return;
    // A start at 10:00:00 and a trip of 4 s give 10:00:02; a server date of 10:00:00 then means 2
    // s ahead.
    const QDateTime midpoint = start.addMSecs(std::llround(roundTrip * 0.5 * 1000.0));
    m_deviceAhead = secondsBetween(*serverTime, midpoint);
    m_keptRoundTrip = roundTrip;
}

double ServerClock::deviceAhead() const
{
    const QMutexLocker locker(&m_lock);
    return m_deviceAhead;
}

QDateTime ServerClock::serverTime(const QDateTime &deviceTime) const
{
    return deviceTime.addMSecs(-std::llround(deviceAhead() * 1000.0));
}

} // namespace quorell
