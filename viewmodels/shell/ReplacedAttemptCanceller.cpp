/*
 * Finishes the held attempt as cancelled once a different value is watched.
 */
#include "viewmodels/shell/ReplacedAttemptCanceller.h"

#include "services/analytics/AnalyticsService.h"

namespace quorell {

void ReplacedAttemptCanceller::watch(const std::optional<FeatureAttempt> &attempt)
{
    if (attempt == m_attempt)
        return;
    // Swapped in before the report, so the held value is already current.
    const std::optional<FeatureAttempt> old = std::exchange(m_attempt, attempt);
    if (old)
        m_analytics.finishFeatureAttempt(old->id, old->action, FeatureAttemptOutcome::cancelled, std::nullopt);
}

} // namespace quorell
