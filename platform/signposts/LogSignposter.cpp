/*
 * Turns intervals and events into debug log lines. The interval returned at the beginning carries
 * its own name, id and start time, so ending it needs no table of open ones; the atomic id counter
 * is the only shared state.
 */
#include "platform/signposts/LogSignposter.h"

#include "platform/logging/PlatformLogging.h"

#include <chrono>

namespace quorell {

namespace {

qint64 monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

SignpostId LogSignposter::freshId()
{
    // Increments first, so ids start at 1 and never equal the exclusive id 0 before the counter
    // wraps.
    return {++m_lastId};
}

SignpostInterval LogSignposter::beginInterval(const QString &name, SignpostId id)
{
    qCDebug(lcSignpost).noquote() << "begin" << name << id.value;
    return {name, id, monotonicNs()};
}

void LogSignposter::endInterval(const SignpostInterval &interval, const QString &message)
{
    // Skips the clock and the formatting while the category is off.
    if (!lcSignpost().isDebugEnabled())
        return;
    const double ms = double(monotonicNs() - interval.beganAtNs) / 1e6;
    qCDebug(lcSignpost).noquote() << "end" << interval.name << interval.id.value
                                  << QStringLiteral("%1 ms").arg(ms, 0, 'f', 1) << message;
}

void LogSignposter::emitEvent(const QString &name, SignpostId id)
{
    qCDebug(lcSignpost).noquote() << "event" << name << id.value;
}

} // namespace quorell
