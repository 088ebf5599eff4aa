#pragma once

#include "base/async/Cancellation.h"
#include "base/async/SharedCompletion.h"
#include "base/time/Clock.h"
#include "localagent/discovery/DetectedLocalProvider.h"

#include <QtCore/QList>
#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quorell {

// The process's answer to "which local providers run here": one discovery
// at a time, shared by the callers that arrive while it runs, and kept, so
// that opening the connection sheets again does not probe again. A list
// with detections is kept until a forced refresh; an empty one for a
// minute. Nothing is saved. Main thread only.
class LocalProviderDetectionCache
{
public:
    using Detections = QList<DetectedLocalProvider>;
    // One full discovery; it ends early when the token fires.
    using Probe = std::function<QCoro::Task<Detections>(CancellationToken)>;

    static constexpr std::chrono::seconds emptyResultLifetime{60};

    // The clock must outlive the cache.
    LocalProviderDetectionCache(Probe probe, const Clock &clock)
        : m_probe(std::move(probe))
        , m_clock(clock)
    {
    }
    // Discoveries still running end early; their callers get what they found.
    ~LocalProviderDetectionCache() { m_lifetime.cancel(); }
    LocalProviderDetectionCache(const LocalProviderDetectionCache &) = delete;
    LocalProviderDetectionCache &operator=(const LocalProviderDetectionCache &) = delete;

    // Ascending by port. Forced, a new discovery starts whatever is kept or
    // running, and only the newest one started is kept. Never throws.
    QCoro::Task<Detections> detectedProviders(bool forceRefresh);

private:
    struct Flight
    {
        quint64 number = 0;
        SharedCompletion<Detections> result{};
    };

    // What is kept answers an ordinary call.
    bool keptAnswers() const;
    Flight startFlight();

    Probe m_probe;
    const Clock &m_clock;
    // Written together.
    std::optional<Clock::Instant> m_cachedAt{};
    std::optional<Detections> m_cached{};
    std::optional<Flight> m_inFlight{};
    quint64 m_flightsStarted = 0;
    // Ends the discoveries and, through its token, tells them the cache went.
    CancellationSource m_lifetime{};
};

} // namespace quorell
