#pragma once

#include "base/time/Clock.h"

#include <QtCore/QDateTime>

#include <chrono>

namespace quorell {

// How one read of a KeyedFreshRequestCache may be served.
struct Freshness
{
    // A successful result is served again while it is younger than this.
    // Zero stores nothing: the cache then only joins requests in flight.
    std::chrono::milliseconds maxAge{0};
    // Starts a new request, replacing an unforced one in flight (its callers
    // get Cancelled), and drops the cached result.
    bool forceRefresh = false;
    // Skips the cached result without dropping it; a request already in
    // flight is still joined.
    bool bypassCache = false;
};

// A value and the wall time at which the request that produced it started
// (for a cached value, the request that stored it).
template <typename Value>
struct FreshValue
{
    Value value;
    QDateTime startedAt;
};

// Lets a value obtained elsewhere be stored later, unless the key has moved
// on meanwhile: see KeyedFreshRequestCache::storeFill.
struct FillTicket
{
    qint64 generation = 0;
    QDateTime issuedAt;          // wall time, stored as the value's startedAt
    Clock::Instant issuedAtTick; // monotonic time, to compare with fetches
};

} // namespace quorell
