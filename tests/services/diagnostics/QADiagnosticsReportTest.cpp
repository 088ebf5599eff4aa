/*
 * Checks the text that qaDiagnosticsReport() makes from a plain input value, without app state or
 * clipboard, and the origin that apiOrigin() cuts out of a base URL. The tests start from one
 * complete input and change only the fields they are about. Reports are compared as whole text or
 * by their ending, so wording, order and line breaks are all fixed. Observations come from a log
 * driven by a fake clock, which makes each time stamp predictable.
 */
#include "models/chat/TurnStateSnapshot.h"
#include "services/diagnostics/QADiagnosticsReport.h"
#include "services/diagnostics/QAObservationLog.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;
using namespace std::chrono_literals;

namespace {

// A complete input with no thread, log or fallback agent. The hash carries spaces and a newline on
// purpose: the report must print it trimmed, as 9f8e7d6.
QADiagnosticsInput input()
{
    QADiagnosticsInput in;
    in.copiedAt = QDateTime(QDate(2025, 1, 31), QTime(9, 30, 0, 45), Qt::UTC);
    in.appVersion = QStringLiteral("1.4.0");
    in.build = QStringLiteral("212");
    in.sourceSha = QStringLiteral("  9f8e7d6\n");
    in.environment = AppEnvironment::development;
    in.apiBaseUrl = QStringLiteral("https://api.dev.example.test:8443/api/v1");
    return in;
}

} // namespace

TEST(QADiagnosticsReport, WithoutAThreadItEndsAfterSixLines)
{
    QADiagnosticsInput in = input();
    in.appVersion.reset();
    // Only white space, so nothing is left after trimming and the report treats it like a missing
    // hash.
    in.sourceSha = QStringLiteral(" \t\n");
    in.apiBaseUrl = QStringLiteral("not a url");
    EXPECT_EQ(qaDiagnosticsReport(in).toStdString(),
        "Quorell QA diagnostics\n"
        "Copied at: 2025-01-31T09:30:00.045Z (client clock)\n"
        "App: unknown (212), development\n"
        "Source SHA: not embedded in this build\n"
        "API origin: unknown\n"
        "Thread: none open");
}

TEST(QADiagnosticsReport, ThreadWithoutALogSaysNothingWasObserved)
{
    QADiagnosticsInput in = input();
    in.threadId = QStringLiteral("th-1");
    // Used because there is no log that could name an agent.
    in.fallbackAgentId = QStringLiteral("agent-from-record");
    EXPECT_EQ(qaDiagnosticsReport(in).toStdString(),
        "Quorell QA diagnostics\n"
        "Copied at: 2025-01-31T09:30:00.045Z (client clock)\n"
        "App: 1.4.0 (212), development\n"
        "Source SHA: 9f8e7d6\n"
        "API origin: https://api.dev.example.test:8443\n"
        "Thread: th-1\n"
        "Agent: agent-from-record\n"
        "Transport: unknown\n"
        "Turn: none observed for this thread since launch\n"
        "Run: none observed for this thread since launch");
}

TEST(QADiagnosticsReport, ThreadWithItsObservations)
{
    // Runs half an hour behind copiedAt. The "Copied at" line comes from the input, the times of
    // the observations from this clock.
    FakeClock clock(QDateTime(QDate(2025, 1, 31), QTime(9, 0, 0), Qt::UTC));
    QAObservationLog log(clock, QStringLiteral("agent-7"));
    log.record(QAObservationLog::Source::localAction, QStringLiteral("Send"));
    clock.advance(250ms);
    log.record(QAObservationLog::Source::requestReturned, QStringLiteral("Start request returned turn t1"));
    TurnStateSnapshot state;
    state.turnId = QStringLiteral("t1");
    state.status = QStringLiteral("running");
    // The server's times are text and are printed as received: the single decimal in 00.2Z is not
    // padded to three as client times are.
    state.updatedAt = QStringLiteral("2025-01-31T09:00:00.2Z");
    state.cancelRequestedAt = QStringLiteral("2025-01-31T09:00:01Z");
    state.finishedAt = QStringLiteral("2025-01-31T09:00:02Z");
    state.agentRunId = QStringLiteral("run-3");
    // The clock now stands at 09:00:01.250 (250 ms + 1 s), the time of the first receipt.
    clock.advance(1s);
    log.observeServerState(state);
    clock.advance(2s);
    // The same state again, two seconds later, adds no fourth observation. It only moves "last
    // confirmed" to 09:00:03.250, while "first received" stays at 01.250.
    log.observeServerState(state);

    QADiagnosticsInput in = input();
    in.threadId = QStringLiteral("th-1");
    // Must not show up in the report, since the log names agent-7 itself.
    in.fallbackAgentId = QStringLiteral("agent-from-record");
    in.apiBaseUrl = QStringLiteral("https://api.example.test/api/v1");
    // Set after the last observation, so the report covers everything recorded above.
    in.log = log;
    EXPECT_EQ(qaDiagnosticsReport(in).toStdString(),
        "Quorell QA diagnostics\n"
        "Copied at: 2025-01-31T09:30:00.045Z (client clock)\n"
        "App: 1.4.0 (212), development\n"
        "Source SHA: 9f8e7d6\n"
        "API origin: https://api.example.test\n"
        "Thread: th-1\n"
        "Agent: agent-7\n"
        "Transport: unknown\n"
        "Turn: t1\n"
        "Run: run-3\n"
        "Last server status: running, first received 2025-01-31T09:00:01.250Z, last confirmed 2025-01-31T09:00:03.250Z (client clock)\n"
        "\n"
        "Observations for thread th-1, oldest first (client clock; at most 100, this launch only):\n"
        "2025-01-31T09:00:00.000Z  local action: Send\n"
        "2025-01-31T09:00:00.250Z  request returned: Start request returned turn t1\n"
        "2025-01-31T09:00:01.250Z  server reported: turn t1 status running [server updated_at 2025-01-31T09:00:00.2Z, "
        "cancel_requested_at 2025-01-31T09:00:01Z, finished_at 2025-01-31T09:00:02Z]");
}

TEST(QADiagnosticsReport, EmptyLogStillHasItsHeading)
{
    FakeClock clock;
    // Neither the log nor the input names an agent, so that line reads "unknown".
    QAObservationLog log(clock, std::nullopt);
    QADiagnosticsInput in = input();
    in.threadId = QStringLiteral("th-2");
    in.log = log;
    // An empty log differs from no log: turn and run are "not yet known" rather than "none
    // observed", and the status line and the heading still appear. The text ends right after the
    // heading's colon, without a line break.
    EXPECT_TRUE(qaDiagnosticsReport(in).endsWith(
        QStringLiteral("Agent: unknown\n"
                       "Transport: unknown\n"
                       "Turn: not yet known\n"
                       "Run: not yet known\n"
                       "Last server status: none received yet\n"
                       "\n"
                       "Observations for thread th-2, oldest first (client clock; at most 100, this launch only):")));
}

TEST(QADiagnosticsReport, ApiOriginOfABaseUrl)
{
    const std::pair<const char *, std::optional<QString>> cases[] = {
        {"https://api.example.test/api/v1", QStringLiteral("https://api.example.test")},
        {"http://127.0.0.1:8080/api/v1", QStringLiteral("http://127.0.0.1:8080")},
        {"https://api.example.test:443", QStringLiteral("https://api.example.test:443")},
        // Scheme and host are printed as written.
        {"HTTPS://Api.Example.TEST:8443/api/v1", QStringLiteral("HTTPS://Api.Example.TEST:8443")},
        {"http://[::1]:8080/api/v1", QStringLiteral("http://[::1]:8080")},
        {"http://127.1/api/v1", QStringLiteral("http://127.1")},
        {"http://user:pw@host.test:81/?q=1", QStringLiteral("http://host.test:81")},
        {"https://host.test#top", QStringLiteral("https://host.test")},
        {"api.example.test/api/v1", std::nullopt},
        {"localhost:8080", std::nullopt},
        {"https://", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &[url, expected] : cases) {
        // The cases share one pair of checks, so the trace names the URL that failed.
        SCOPED_TRACE(url);
        EXPECT_EQ(apiOrigin(QString::fromUtf8(url)), expected);
    }
}
