/*
 * Reports the end of a feature attempt to analytics, reading the outcome from whether an exception
 * was captured. A failure category is worked out only when there is one, so a success carries
 * none.
 */
#include "viewmodels/workspace/FinishedAttempt.h"

#include "services/analytics/AnalyticsService.h"
#include "services/analytics/FailureCategory.h"

#include <optional>

namespace quorell {

void finishAttempt(AnalyticsService &analytics, const FeatureAttempt &attempt, const std::exception_ptr &failure)
{
    if (!failure) {
        analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::success, std::nullopt);
        return;
    }
    analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::failure,
        analyticsFailureCategory(failure));
}

} // namespace quorell
