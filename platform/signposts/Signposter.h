#pragma once

#include <QtCore/QString>

namespace quorell {

// The id of a signpost. Intervals that never overlap themselves share the
// exclusive id; overlapping ones take a fresh id each.
struct SignpostId
{
    quint64 value = 0;

    static constexpr SignpostId exclusive() { return {}; }
    friend bool operator==(SignpostId, SignpostId) = default;
};

// An open interval: what ending it needs.
struct SignpostInterval
{
    QString name;
    SignpostId id;
    qint64 beganAtNs = 0; // monotonic clock

    friend bool operator==(const SignpostInterval &, const SignpostInterval &) = default;
};

// Performance intervals and events of user journeys, for a profiler or a log.
// They change nothing else, and nothing reads them back. Thread-safe.
class Signposter
{
public:
    virtual ~Signposter() = default;

    // A new id, never handed out before by this signposter.
    virtual SignpostId freshId() = 0;
    virtual SignpostInterval beginInterval(const QString &name, SignpostId id) = 0;
    virtual void endInterval(const SignpostInterval &interval, const QString &message = {}) = 0;
    virtual void emitEvent(const QString &name, SignpostId id) = 0;
};

} // namespace quorell
