/*
 * Gives tests an analytics service wired to recording clients, a fake clock and settable app info.
 * The service is built on the first call of service(), so what a test puts into the fakes before
 * that call is there during construction.
 */
#pragma once

#include "platform/analytics/ApplicationActivity.h"
#include "services/analytics/AnalyticsService.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeInfoDictionary.h"
#include "tests/support/RecordingAnalyticsClient.h"
#include "tests/support/RecordingCrashReportClient.h"

#include <gtest/gtest.h>

#include <memory>

namespace quorell::test {

// An analytics service over recording clients, a fake clock and a
// lifecycle the test drives; the signed-in account is `account`.
class AnalyticsTest : public ::testing::Test
{
protected:
    AnalyticsTest()
    {
        info.set(QStringLiteral("APP_ENV"), QStringLiteral("Staging"));
        info.setBuildNumber(QStringLiteral("42"));
    }

    AnalyticsService &service()
    {
        if (!m_service)
            m_service = makeService();
        return *m_service;
    }

    std::unique_ptr<AnalyticsService> makeService()
    {
        // Each call builds a new service over the same fakes, while service() keeps one for the
        // whole test.
        return std::make_unique<AnalyticsService>(AnalyticsService::Dependencies{
            .client = client,
            .crashReports = crashReports,
            .currentAccount = [this] { return account; },
            .info = info,
            .clock = clock,
            .activity = activity,
            .detectBuildChannel = [] { return QStringLiteral("sandbox"); },
        });
    }

    static QString text(const AnalyticsValue &value) { return value.toPlainText(); }

    FakeClock clock;
    FakeInfoDictionary info;
    RecordingAnalyticsClient client;
    RecordingCrashReportClient crashReports;
    ApplicationActivity activity;
    // The service asks for it through a lambda, so a test can change it after the service is
    // built.
    std::optional<QString> account;

private:
    // Declared last, so it is destroyed before the fakes it was given.
    std::unique_ptr<AnalyticsService> m_service;
};

} // namespace quorell::test
