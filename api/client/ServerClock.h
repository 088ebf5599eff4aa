#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QMutex>
#include <QtCore/QString>

#include <limits>
#include <optional>

namespace quorell {

// How far the device clock runs ahead of the server's, from the "Date"
// headers of API replies. One per process, made by the composition root and
// given to each API client; screens that compare server times with now read
// it. The latest accepted sample wins outright: no smoothing.
class ServerClock
{
public:
    // One reply: its "Date" header (absent when there is none) and the
    // request's wall-clock start and end. A sample is taken when its round
    // trip is at most 2 s or no slower than the last one taken; a header
    // that does not parse changes nothing.
    void observe(const std::optional<QString> &dateHeader, const QDateTime &start, const QDateTime &end);

    // Seconds; positive when the device runs ahead. 0 until a sample.
    double deviceAhead() const;
    // A device time as the server's clock would show it.
    QDateTime serverTime(const QDateTime &deviceTime) const;

private:
    mutable QMutex m_lock;
    double m_deviceAhead = 0;
    double m_keptRoundTrip = std::numeric_limits<double>::infinity();
};

} // namespace quorell
