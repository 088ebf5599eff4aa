#pragma once

#include "services/analytics/AnalyticsVocabulary.h"

#include <exception>

namespace quorell {

// The category of any error, as the error gives it; never fails, unknown for
// anything but an area error.
AnalyticsFailureCategory analyticsFailureCategory(const std::exception_ptr &error);
// The category of a provider health check or key probe, by its status and
// details.
AnalyticsFailureCategory failureCategoryForHealthStatus(const QString &status, const TextMap &details);

} // namespace quorell
