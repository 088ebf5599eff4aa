/*
 * Feeds an observation log from its three inputs, direct records, server snapshots and rendered
 * turn ends, and checks which calls add an entry. A snapshot that brings a new turn, status or
 * cancel request is news; one that repeats them just moves the time of last confirmation. The
 * fixture gives each test a fresh log and a clock that the tests move by hand, so times can be
 * compared exactly.
 */
#include "models/chat/TurnStateSnapshot.h"
#include "services/diagnostics/QAObservationLog.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;
using namespace std::chrono_literals;

namespace {

using Source = QAObservationLog::Source;

// Sets just the turn and status. A test that needs server times or a run id assigns them to the
// result.
TurnStateSnapshot snapshot(const char *turnId, const char *status)
{
    TurnStateSnapshot s;
    s.turnId = QString::fromUtf8(turnId);
    s.status = QString::fromUtf8(status);
    return s;
}

class QAObservationLogTest : public ::testing::Test
{
protected:
    // Must stay declared before the log, which is built from it: members are initialised in
    // declaration order. The log follows later advances of this clock.
    FakeClock clock;
    QAObservationLog log{clock, QStringLiteral("agent-1")};
};

} // namespace

TEST_F(QAObservationLogTest, KeepsTheNewestHundredEntries)
{
    // One record more than fits: "action 1" drops out at the old end, leaving "action 2" to
    // "action 101", which is 100 entries.
    for (int i = 1; i <= 101; ++i)
        log.record(Source::localAction, QStringLiteral("action %1").arg(i));
    ASSERT_EQ(log.entries().size(), QAObservationLog::entryLimit);
    EXPECT_EQ(log.entries().first().text, QStringLiteral("action 2"));
    EXPECT_EQ(log.entries().last().text, QStringLiteral("action 101"));
    EXPECT_EQ(log.entries().last().observedAt, clock.now());
}

TEST_F(QAObservationLogTest, RepeatedServerReportsOnlyConfirmTheStatus)
{
    // Taken before the first report. After two steps of 1 s, firstReceivedAt still equals this
    // time while lastConfirmedAt is 2 s later.
    const QDateTime first = clock.now();
    TurnStateSnapshot running = snapshot("t1", "running");
    running.updatedAt = QStringLiteral("2024-01-02T03:04:05.100Z");
    log.observeServerState(running);
    clock.advance(1s);
    log.observeServerState(running);
    clock.advance(1s);
    log.observeServerState(running);

    ASSERT_EQ(log.entries().size(), 1);
    EXPECT_EQ(log.entries()[0].source, Source::serverReported);
    EXPECT_EQ(log.entries()[0].text, QStringLiteral("turn t1 status running"));
    EXPECT_EQ(log.entries()[0].serverTimes, QStringList{QStringLiteral("updated_at 2024-01-02T03:04:05.100Z")});
    ASSERT_TRUE(log.lastServerStatus());
    EXPECT_EQ(log.lastServerStatus()->firstReceivedAt, first);
    EXPECT_EQ(log.lastServerStatus()->lastConfirmedAt, clock.now());

    // A cancel request newly present is news, with all its server times.
    TurnStateSnapshot cancelling = running;
    // The status stays "running", so the second entry does not come from a status change. Its
    // times are listed as updated, cancel requested, finished, in the text form they arrived in,
    // with or without milliseconds.
    cancelling.cancelRequestedAt = QStringLiteral("2024-01-02T03:04:07Z");
    cancelling.finishedAt = QStringLiteral("2024-01-02T03:04:08Z");
    log.observeServerState(cancelling);
    ASSERT_EQ(log.entries().size(), 2);
    EXPECT_EQ(log.entries()[1].serverTimes,
        (QStringList{QStringLiteral("updated_at 2024-01-02T03:04:05.100Z"),
            QStringLiteral("cancel_requested_at 2024-01-02T03:04:07Z"),
            QStringLiteral("finished_at 2024-01-02T03:04:08Z")}));

    // Another turn with the same status is news too; statuses compare exactly.
    log.observeServerState(snapshot("t2", "running"));
    // Differs from the line before in one capital letter, yet adds an entry: 2 so far, plus t2
    // "running", plus t2 "Running", makes 4.
    log.observeServerState(snapshot("t2", "Running"));
    EXPECT_EQ(log.entries().size(), 4);
    EXPECT_EQ(log.turnId(), QStringLiteral("t2"));
}

TEST_F(QAObservationLogTest, RunIdKeepsTheLastNonEmptyValue)
{
    TurnStateSnapshot s = snapshot("t1", "running");
    log.observeServerState(s);
    EXPECT_EQ(log.agentRunId(), std::nullopt);
    // An empty id counts as no id. It leaves the value unset here, and further down it does not
    // erase "run-7".
    s.agentRunId = QString();
    log.observeServerState(s);
    EXPECT_EQ(log.agentRunId(), std::nullopt);
    s.agentRunId = QStringLiteral("run-7");
    log.observeServerState(s);
    s.agentRunId = QString();
    log.observeServerState(s);
    EXPECT_EQ(log.agentRunId(), QStringLiteral("run-7"));
    EXPECT_EQ(log.entries().size(), 1) << "the run id alone is no news";
}

TEST_F(QAObservationLogTest, RenderedEndIsRecordedOncePerTurn)
{
    // Five calls give four entries. The second call repeats the first and is dropped. The server
    // report then names t1, so the same end is recorded once more for that turn, and "failed" is
    // recorded because it differs from the end before it.
    log.observeRendered(QStringLiteral("completed"));
    log.observeRendered(QStringLiteral("completed"));
    log.observeServerState(snapshot("t1", "completed"));
    log.observeRendered(QStringLiteral("completed"));
    log.observeRendered(QStringLiteral("failed"));

    QStringList texts;
    for (const auto &entry : log.entries())
        texts << QString(json::rawValue(entry.source)) + QStringLiteral(": ") + entry.text;
    EXPECT_EQ(texts,
        (QStringList{QStringLiteral("client rendered: completed turn"),
            QStringLiteral("server reported: turn t1 status completed"),
            QStringLiteral("client rendered: completed turn"), QStringLiteral("client rendered: failed turn")}));
}

TEST_F(QAObservationLogTest, SourceNamesParseBack)
{
    // The raw names are written with a space and must match exactly; a near miss gives nullopt,
    // not some default source.
    EXPECT_EQ(json::fromRawValue<Source>(u"request returned"), Source::requestReturned);
    EXPECT_EQ(json::fromRawValue<Source>(u"request_returned"), std::nullopt);
}
