/*
 * Defines the two logging categories that the analytics and crash-report log clients write to.
 */
#include "platform/analytics/AnalyticsLogging.h"

#include "platform/logging/LoggingCategory.h"

namespace quorell {

QUORELL_LOGGING_CATEGORY(lcAnalytics, "analytics")
QUORELL_LOGGING_CATEGORY(lcCrashReports, "crashreports")

} // namespace quorell
