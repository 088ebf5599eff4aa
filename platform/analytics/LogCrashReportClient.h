#pragma once

#include "platform/analytics/CrashReportClient.h"

namespace quorell {

// There is no crash-report service on this platform yet: each non-fatal error
// becomes one warning line of "quorell.crashreports":
//   non-fatal {"code":-1,"domain":"QuorellError","user_info":{...}}
// Values are JSON-escaped and the line is redacted.
class LogCrashReportClient final : public CrashReportClient
{
public:
    void recordNonFatal(const NonFatalError &error) override;

    static QString formatLine(const NonFatalError &error);
};

} // namespace quorell
