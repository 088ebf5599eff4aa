#pragma once

#include "services/analytics/AnalyticsService.h"
#include "tests/support/FakeInfoDictionary.h"
#include "tests/support/RecordingAnalyticsClient.h"
#include "tests/support/RecordingCrashReportClient.h"

#include <QtCore/QStringList>

namespace quorell::test {

// A real analytics service, signed in as "uid", whose events the test reads
// back from its recording client.
struct RecordedAnalytics
{
    explicit RecordedAnalytics(Clock &clock)
        : service({
            .client = client,
            .crashReports = crashReports,
            .currentAccount = [] { return std::optional<QString>(QStringLiteral("uid")); },
            .info = info,
            .clock = clock,
        })
    {
    }

    // The outcomes of the finished feature attempts, in order ("failure",
    // "cancelled", ...).
    QStringList outcomes() const
    {
        QStringList result;
        for (const RecordingAnalyticsClient::Event &event : client.named(QStringLiteral("action_result")))
            result.append(event[QStringLiteral("outcome")].toPlainText());
        return result;
    }

    FakeInfoDictionary info;
    RecordingAnalyticsClient client;
    RecordingCrashReportClient crashReports;
    AnalyticsService service;
};

} // namespace quorell::test
