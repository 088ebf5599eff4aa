#pragma once

#include <exception>

namespace quorell {

class AnalyticsService;
struct FeatureAttempt;

// Ends the attempt as a success when there is no failure, else as a failure
// of the failure's own category.
void finishAttempt(AnalyticsService &analytics, const FeatureAttempt &attempt, const std::exception_ptr &failure);

} // namespace quorell
