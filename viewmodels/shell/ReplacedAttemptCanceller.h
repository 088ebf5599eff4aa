#pragma once

#include "services/analytics/AttemptVocabulary.h"

#include <optional>

namespace quorell {

class AnalyticsService;

// Watches the attempt of a sheet or confirmation: whenever the watched value
// changes away from a set attempt, that attempt is finished as cancelled. The
// analytics service ignores the cancel of an attempt that was committed or
// has already ended, so only one dismissed or replaced while still open
// counts. The first value is taken as it is, without a report.
class ReplacedAttemptCanceller
{
public:
    explicit ReplacedAttemptCanceller(AnalyticsService &analytics)
        : m_analytics(analytics)
    {
    }

    void watch(const std::optional<FeatureAttempt> &attempt);
    // The watching view goes away: a set attempt is cancelled as if cleared.
    void disappear() { watch(std::nullopt); }

private:
    AnalyticsService &m_analytics;
    std::optional<FeatureAttempt> m_attempt;
};

} // namespace quorell
