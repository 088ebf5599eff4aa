#pragma once

#include <QtCore/QLoggingCategory>

namespace quorell {

// "quorell.analytics": analytics events (debug, off by default) and the
// analytics service's own notices.
Q_DECLARE_LOGGING_CATEGORY(lcAnalytics)
// "quorell.crashreports": non-fatal error reports (warnings).
Q_DECLARE_LOGGING_CATEGORY(lcCrashReports)

} // namespace quorell
