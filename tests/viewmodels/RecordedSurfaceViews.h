#pragma once

#include "services/analytics/AnalyticsService.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeInfoDictionary.h"
#include "tests/support/RecordingAnalyticsClient.h"
#include "tests/support/RecordingCrashReportClient.h"

#include <QtCore/QStringList>

namespace quorell::test {

// An analytics service over a recording client; the test reads the
// "surface_view" events it sent as "surface entry_point" lines.
class RecordedSurfaceViews
{
public:
    RecordedSurfaceViews()
    {
        info.set(QStringLiteral("APP_ENV"), QStringLiteral("Staging"));
        info.setBuildNumber(QStringLiteral("42"));
    }

    AnalyticsService &service() { return analytics; }

    // In the order sent.
    QStringList lines() const
    {
        QStringList lines;
        for (const RecordingAnalyticsClient::Event &event : client.named(QStringLiteral("surface_view")))
            lines << event[QStringLiteral("surface")].toPlainText() + QLatin1Char(' ')
                    + event[QStringLiteral("entry_point")].toPlainText();
        return lines;
    }

    // The outcomes of the "action_result" events sent for the attempt, a
    // failure with its category ("failure not_ready").
    QStringList attemptResults(const FeatureAttempt &attempt) const
    {
        QStringList outcomes;
        for (const RecordingAnalyticsClient::Event &event : client.named(QStringLiteral("action_result"))) {
            if (event[QStringLiteral("attempt_id")].toPlainText() != attempt.id)
                continue;
            QString outcome = event[QStringLiteral("outcome")].toPlainText();
            if (event.parameters.contains(QStringLiteral("failure_category"))
                && event[QStringLiteral("failure_category")].toPlainText() != QStringLiteral("none"))
                outcome += QLatin1Char(' ') + event[QStringLiteral("failure_category")].toPlainText();
            outcomes.append(outcome);
        }
        return outcomes;
    }

    // Every attempt event in order: "intent <feature> <action> <entry_point>"
    // and "result <outcome>", a failure with its category.
    QStringList attemptLines() const
    {
        QStringList lines;
        for (const RecordingAnalyticsClient::Event &event : client.events()) {
            const auto text = [&event](const char *key) { return event[QLatin1StringView(key)].toPlainText(); };
            if (event.name == QStringLiteral("action_intent")) {
                lines.append(QStringLiteral("intent ") + text("feature") + QLatin1Char(' ') + text("action")
                    + QLatin1Char(' ') + text("entry_point"));
            } else if (event.name == QStringLiteral("action_result")) {
                QString line = QStringLiteral("result ") + text("outcome");
                if (text("failure_category") != QStringLiteral("none"))
                    line += QLatin1Char(' ') + text("failure_category");
                lines.append(line);
            }
        }
        return lines;
    }

    // How many events of that name were sent.
    qsizetype countOf(const QString &name) const { return client.named(name).size(); }
    // The plain events of that name, in the order sent.
    QList<RecordingAnalyticsClient::Event> named(const QString &name) const { return client.named(name); }

    // The lines sent since the last call.
    QStringList take()
    {
        QStringList taken = lines().mid(m_taken);
        m_taken += taken.size();
        return taken;
    }

private:
    FakeClock clock;
    FakeInfoDictionary info;
    RecordingAnalyticsClient client;
    RecordingCrashReportClient crashReports;
    AnalyticsService analytics{{
        .client = client,
        .crashReports = crashReports,
        .currentAccount = [] { return std::optional<QString>(QStringLiteral("uid-1")); },
        .info = info,
        .clock = clock,
        .detectBuildChannel = [] { return QStringLiteral("sandbox"); },
    }};
    qsizetype m_taken = 0;
};

} // namespace quorell::test
