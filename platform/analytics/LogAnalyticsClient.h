#pragma once

#include "platform/analytics/AnalyticsClient.h"

namespace quorell {

// There is no analytics backend on this platform yet: each event becomes one
// debug line of "quorell.analytics" (off by default; turn it on with
// QT_LOGGING_RULES="quorell.analytics.debug=true"):
//   event {"event":"screen_view","parameters":{"screen_name":"Threads",...}}
// Values are JSON-escaped and the line is redacted, so a stray secret in a
// free text never reaches the log.
class LogAnalyticsClient final : public AnalyticsClient
{
public:
    void logEvent(const QString &name, const AnalyticsParameters &parameters) override;
    // This client keeps no user id.
    void clearUserId() override {}

    static QString formatLine(const QString &name, const AnalyticsParameters &parameters);
};

} // namespace quorell
