// The fact step: live facts and replayed batches applied once per turn in a
// run, counted as progress, and the finish they may call for.

#include "services/turnstream/TurnRunner.h"

#include "tests/services/TurnRunnerFixture.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

TurnFact stepFact(const char *turnId, qint64 seq, const char *kind, const char *delta = nullptr)
{
    TurnFact fact;
    fact.turnId = QString::fromUtf8(turnId);
    fact.seq = seq;
    fact.kind = QString::fromUtf8(kind);
    if (delta)
        fact.payload.delta = QString::fromUtf8(delta);
    return fact;
}

TurnFact stepTerminal(const char *turnId, qint64 seq, const char *outcome)
{
    TurnFact fact = stepFact(turnId, seq, "terminal");
    fact.payload.outcome = QString::fromUtf8(outcome);
    return fact;
}

TurnRunner::ConnectionState stepConnection(const char *streamTurnId)
{
    TurnRunner::ConnectionState connection;
    connection.streamTurnId = QString::fromUtf8(streamTurnId);
    return connection;
}

// A run that has waited: progress shows as both counters back at 0.
void stepStall(TurnRunner::RunState &run)
{
    run.terminalSnapshotEnds = 1;
    run.policy.retryDelayAfterNoProgress();
}

bool stepProgressed(const TurnRunner::RunState &run)
{
    return run.terminalSnapshotEnds == 0 && run.policy.consecutiveNoProgressRetries() == 0;
}

FactCursor stepCursor(const char *turnId, qint64 lastSeq, bool ownsAnswer = false)
{
    FactCursor cursor = FactCursor::startingOn(QString::fromUtf8(turnId));
    cursor.lastSeq = lastSeq;
    cursor.ownsAnswer = ownsAnswer;
    return cursor;
}

} // namespace

TEST(TurnRunnerFacts, LiveFactsApplyOnceAndCountAsProgress)
{
    test::TurnRunnerFixture fixture;
    TurnRunner::RunState run = fixture.runState(QStringLiteral("t1"), QStringLiteral("th1"));
    const TurnRunner::ConnectionState connection = stepConnection("t1");

    stepStall(run);
    EXPECT_FALSE(TurnRunner::applyFactBatch({stepFact("t1", 1, "text", "Hello")}, false, run, connection));
    EXPECT_FALSE(TurnRunner::applyFactBatch({stepFact("t1", 3, "text", " world")}, false, run, connection));
    EXPECT_TRUE(stepProgressed(run));
    EXPECT_EQ(fixture.calls, test::callLines({"owner t1", "reset", "answer Hello", "answer  world"}));

    // A duplicate is no progress.
    fixture.calls.clear();
    stepStall(run);
    TurnRunner::applyFactBatch({stepFact("t1", 3, "text", "again")}, false, run, connection);
    EXPECT_TRUE(fixture.calls.isEmpty());
    EXPECT_FALSE(stepProgressed(run));

    // A live fact of another turn moves the cursor there for good: the next
    // connection asks for that turn.
    TurnRunner::applyFactBatch({stepFact("t2", 1, "text", "Next")}, false, run, connection);
    EXPECT_TRUE(stepProgressed(run));
    EXPECT_EQ(run.cursor, stepCursor("t2", 1, true));
    EXPECT_EQ(fixture.calls, test::callLines({"owner t2", "reset", "answer Next"}));
}

TEST(TurnRunnerFacts, ReplayBatchOfTheStreamsTurnLeavesTheCursorWhereItsLastFactPutIt)
{
    test::TurnRunnerFixture fixture;
    TurnRunner::RunState run = fixture.runState(QStringLiteral("t1"), QStringLiteral("th1"));
    stepStall(run);

    EXPECT_FALSE(TurnRunner::applyFactBatch({stepFact("t1", 1, "text", "A"), stepFact("t1", 2, "text", "B")}, true, run,
        stepConnection("t1")));
    EXPECT_EQ(fixture.calls, test::callLines({"owner t1", "reset", "answer A", "answer B"}));
    EXPECT_EQ(run.cursor, stepCursor("t1", 2, true));
    EXPECT_TRUE(stepProgressed(run));
}

TEST(TurnRunnerFacts, ReplayBatchEndingOnAnotherTurnClearsTheAnswerAndReturnsToTheStreamsTurn)
{
    test::TurnRunnerFixture fixture;
    TurnRunner::RunState run = fixture.runState(QStringLiteral("t1"), QStringLiteral("th1"));
    stepStall(run);

    TurnRunner::applyFactBatch({stepFact("t2", 1, "text", "X"), stepTerminal("t1", 2, "completed")}, true, run,
        stepConnection("t1"));
    // The terminal fact of the stream's turn does not decide where the batch
    // ended, and it counts as progress while the other turn's fact does not...
    EXPECT_EQ(fixture.calls, test::callLines({"owner t2", "reset", "answer X", "reset"}));
    EXPECT_TRUE(stepProgressed(run));

    fixture.calls.clear();
    stepStall(run);
    TurnRunner::applyFactBatch({stepFact("t2", 2, "text", "Y")}, true, run, stepConnection("t1"));
    EXPECT_EQ(fixture.calls, test::callLines({"owner t2", "reset", "answer Y", "reset"}));
    EXPECT_FALSE(stepProgressed(run));
    // ...and the cursor comes back to the stream's turn, after its facts.
    EXPECT_EQ(run.cursor, stepCursor("t1", 2));

    // A last non-terminal fact of the stream's turn ends the batch there: no
    // extra reset, though the cursor still comes back.
    fixture.calls.clear();
    TurnRunner::applyFactBatch({stepFact("t1", 3, "update", "Thinking"), stepTerminal("t3", 1, "failed")}, true, run,
        stepConnection("t1"));
    EXPECT_EQ(fixture.calls, test::callLines({"owner t1", "reset", "update Thinking t1"}));
    EXPECT_EQ(run.cursor, stepCursor("t1", 3));
}

TEST(TurnRunnerFacts, AReconnectReplayingTheSameFactsAppliesNoneTwice)
{
    test::TurnRunnerFixture fixture;
    TurnRunner::RunState run = fixture.runState(QStringLiteral("t1"), QStringLiteral("th1"));
    const QList<TurnFact> replay{stepFact("t1", 1, "text", "A"), stepFact("t1", 2, "text", "B"),
        stepFact("t2", 1, "text", "C")};

    TurnRunner::applyFactBatch(replay, true, run, stepConnection("t1"));
    EXPECT_EQ(fixture.calls,
        test::callLines({"owner t1", "reset", "answer A", "answer B", "owner t2", "reset", "answer C", "reset"}));
    // The next request resumes after what was applied of the stream's turn.
    EXPECT_EQ(run.cursor, stepCursor("t1", 2));

    // The server replays the same facts on the next connection: only the
    // closing reset of a replay that ends on another turn is left.
    fixture.calls.clear();
    stepStall(run);
    TurnRunner::applyFactBatch(replay, true, run, stepConnection("t1"));
    EXPECT_EQ(fixture.calls, test::callLines({"reset"}));
    EXPECT_FALSE(stepProgressed(run));
    EXPECT_EQ(run.cursor, stepCursor("t1", 2));

    // What is new on either turn still applies, live as well.
    fixture.calls.clear();
    TurnRunner::ConnectionState live = stepConnection("t1");
    live.replayDone = true;
    TurnRunner::applyFactBatch({stepFact("t1", 3, "text", "D"), stepFact("t2", 1, "text", "C")}, false, run, live);
    TurnRunner::applyFactBatch({stepFact("t2", 2, "text", "E")}, false, run, live);
    EXPECT_EQ(fixture.calls, test::callLines({"owner t1", "reset", "answer D", "owner t2", "reset", "answer E"}));
}

TEST(TurnRunnerFacts, CancellationCutsAReplayBatchShortButTheCursorStillComesBack)
{
    test::TurnRunnerFixture fixture;
    CancellationSource source;
    TurnRunner::RunState run = fixture.runState(QStringLiteral("t1"), QStringLiteral("th1"), source.token());
    run.progress.onAnswerDelta = [&](const QString &text) {
        fixture.calls << QStringLiteral("answer ") + text;
        if (text == QLatin1String("X"))
            source.cancel();
    };

    TurnRunner::applyFactBatch(
        {stepFact("t1", 1, "text", "A"), stepFact("t2", 1, "text", "X"), stepFact("t2", 2, "text", "dropped")}, true,
        run, stepConnection("t1"));
    EXPECT_EQ(fixture.calls, test::callLines({"owner t1", "reset", "answer A", "owner t2", "reset", "answer X"}));
    EXPECT_EQ(run.cursor, stepCursor("t1", 1));

    // A cancelled run applies no live fact either.
    fixture.calls.clear();
    TurnRunner::applyFactBatch({stepFact("t1", 2, "text", "late")}, false, run, stepConnection("t1"));
    EXPECT_TRUE(fixture.calls.isEmpty());
    EXPECT_EQ(run.cursor.lastSeq, 1);
}

TEST(TurnRunnerFacts, FinishesOnceATerminalFactAndATerminalSnapshotAreBothKnown)
{
    test::TurnRunnerFixture fixture;
    TurnRunner::RunState run = fixture.runState(QStringLiteral("t1"), QStringLiteral("th1"));
    TurnRunner::ConnectionState connection = stepConnection("t1");

    // A terminal fact alone is for the run to judge when the stream ends.
    EXPECT_FALSE(TurnRunner::applyFactBatch({stepTerminal("t1", 1, "completed")}, true, run, connection));
    EXPECT_EQ(run.cursor.terminalOutcome, QStringLiteral("completed"));

    // Any batch, an empty one too, finishes once a terminal snapshot is held;
    // the cursor stays on the turn the terminal fact named.
    TurnStateSnapshot snapshot;
    snapshot.status = QStringLiteral("completed");
    connection.lastSnapshot = snapshot;
    EXPECT_TRUE(TurnRunner::applyFactBatch({}, false, run, connection));

    TurnRunner::RunState other = fixture.runState(QStringLiteral("t1"), QStringLiteral("th1"));
    EXPECT_TRUE(TurnRunner::applyFactBatch({stepFact("t2", 1, "text", "X"), stepTerminal("t2", 2, "completed")}, true,
        other, connection));
    EXPECT_EQ(other.cursor.turnId, QStringLiteral("t2"));
}
