#pragma once

#include "services/analytics/AnalyticsService.h"
#include "tests/support/FakeInfoDictionary.h"
#include "tests/support/RecordingAnalyticsClient.h"
#include "tests/support/RecordingCrashReportClient.h"

#include <QtCore/QList>

namespace quorell::test {

// The real analytics service over a recording client, on the test's clock,
// for the signed-in "uid-1": the AI connection screens' events and open
// setup attempts as they would be sent.
class RecordedSetupAnalytics
{
public:
    explicit RecordedSetupAnalytics(Clock &clock)
        : m_analytics({
            .client = client,
            .crashReports = m_crashReports,
            .currentAccount = [] { return std::optional<QString>(QStringLiteral("uid-1")); },
            .info = m_info,
            .clock = clock,
            .detectBuildChannel = [] { return QStringLiteral("sandbox"); },
        })
    {
    }

    AnalyticsService &service() { return m_analytics; }

    // The events sent under the name, in order.
    QList<RecordingAnalyticsClient::Event> sent(const char *name) const
    {
        return client.named(QString::fromUtf8(name));
    }

    RecordingAnalyticsClient client;

private:
    FakeInfoDictionary m_info;
    RecordingCrashReportClient m_crashReports;
    AnalyticsService m_analytics;
};

} // namespace quorell::test
