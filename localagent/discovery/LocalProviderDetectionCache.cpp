#include "localagent/discovery/LocalProviderDetectionCache.h"

#include "base/async/TaskHandle.h"

namespace quorell {

bool LocalProviderDetectionCache::keptAnswers() const
{
    if (!m_cached)
        return false;
    return !m_cached->isEmpty() || m_clock.monotonicNow() - *m_cachedAt < emptyResultLifetime;
}

QCoro::Task<LocalProviderDetectionCache::Detections> LocalProviderDetectionCache::detectedProviders(bool forceRefresh)
{
    if (!forceRefresh && keptAnswers())
        co_return *m_cached;
    // A caller that joins a discovery never writes what is kept: its starter does.
    const Flight flight = !forceRefresh && m_inFlight ? *m_inFlight : startFlight();
    co_return co_await flight.result.wait();
}

LocalProviderDetectionCache::Flight LocalProviderDetectionCache::startFlight()
{
    // A flight replaced by a forced one runs on for its own callers only.
    const Flight flight{.number = ++m_flightsStarted};
    m_inFlight = flight;
    startTaskLater(
        [this, flight, probe = m_probe, lifetime = m_lifetime.token()](CancellationToken) -> QCoro::Task<void> {
            Detections found;
            try {
                found = co_await probe(lifetime);
            } catch (...) {
                // Callers wait for an answer whatever the probe did: nothing found.
            }
            // A cancelled lifetime: the cache is gone.
            if (!lifetime.isCancelled() && m_inFlight && m_inFlight->number == flight.number) {
                m_inFlight.reset();
                m_cached = found;
                m_cachedAt = m_clock.monotonicNow();
            }
            SharedCompletion<Detections> result = flight.result;
            result.finish(std::move(found));
        });
    return flight;
}

} // namespace quorell
