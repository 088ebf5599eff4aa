/*
 * Checks how the records of a finished turn are rebuilt from its loaded history, and how a latest
 * turn is reconciled with what has already ended here. A caller marks the turn as being rebuilt,
 * then a loader supplies the finished turn, and the rebuild either records its results or leaves
 * them out, clearing the mark either way. A stopped turn gets a stop line and a trace, a completed
 * one a trace and its artifacts. The state is checked again after the load, because the manager
 * may be gone or the turn recorded by then. The records also remember which turns need no further
 * reading.
 */
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/TurnStopper.h"

#include "tests/services/streaming/StreamingManagerFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quorell::test {
namespace {

// The agent name plays no part in the decision. It is there so that a comparison of whole values
// shows whether the turn came back unaltered.
LatestTurn latestTurnOf(const QString &turnId, const QString &status)
{
    LatestTurn latest;
    latest.turnId = turnId;
    latest.status = status;
    latest.agentName = QStringLiteral("Scout");
    return latest;
}

// A finished turn whose last snapshot has status, or none at all.
FinishedTurn finishedTurnEnding(const std::optional<QString> &status)
{
    FinishedTurn finished;
    if (status) {
        // Built as a running turn with just the status text replaced, so the cases differ in that
        // one field.
        TurnStateSnapshot last = terminalSessionSnapshot(sessionTurnA, "running");
        last.status = *status;
        finished.last = last;
    }
    return finished;
}

QString stopLinesAt(int seconds)
{
    // Times are whole seconds after a fixed UTC start of 03:10, so stopLinesAt(20) is 03:10:20.
    // The tests can then compute durations without a clock.
    return QDateTime(QDate(2024, 1, 2), QTime(3, 10), Qt::UTC).addSecs(seconds).toString(Qt::ISODate);
}

// Turn A, stopped 20 seconds into its run while it ran the tests.
FinishedTurn stoppedFinishedTurn()
{
    TurnStateSnapshot first = terminalSessionSnapshot(sessionTurnA, "running");
    first.runStartedAt = stopLinesAt(0);
    TurnStateSnapshot last = terminalSessionSnapshot(sessionTurnA, "cancelled");
    // The stop was asked for at 20 and the turn ended at 25. The two differ so that the stop line
    // shows which one it measures to.
    last.cancelRequestedAt = stopLinesAt(20);
    last.finishedAt = stopLinesAt(25);
    const auto fact = [](qint64 seq, int at, const char *kind, TurnFactPayload payload) {
        return TurnFact{.turnId = sessionTurnA,
            .seq = seq,
            .at = stopLinesAt(at),
            .kind = u8(kind),
            .payload = std::move(payload)};
    };
    FinishedTurn finished;
    finished.first = first;
    finished.last = last;
    TurnFactPayload tool;
    tool.tool = QStringLiteral("run_tests");
    TurnFactPayload outcome;
    outcome.outcome = QStringLiteral("cancelled");
    // The tool activity at 5 is the last one before the stop at 20, so it is what the agent was
    // doing when it was stopped.
    finished.facts = {fact(1, 5, "activity", tool), fact(2, 25, "terminal", outcome)};
    return finished;
}

// Turn A, completed after running the tests, with the pull request it opened.
FinishedTurn completedFinishedTurn()
{
    TurnStateSnapshot last = terminalSessionSnapshot(sessionTurnA, "completed");
    last.runStartedAt = stopLinesAt(0);
    last.finishedAt = stopLinesAt(30);
    last.state.artifacts = {RunArtifact{.artifactId = QStringLiteral("pr-1"), .kind = QStringLiteral("pull_request")}};
    TurnFactPayload tool;
    tool.tool = QStringLiteral("run_tests");
    TurnFactPayload outcome;
    outcome.outcome = QStringLiteral("completed");
    FinishedTurn finished;
    finished.last = last;
    // One activity and one terminal fact, so a trace that counted every fact as a tool would
    // report 2 instead of 1.
    finished.facts = {
        TurnFact{.turnId = sessionTurnA, .seq = 1, .at = stopLinesAt(5), .kind = u8("activity"), .payload = tool},
        TurnFact{.turnId = sessionTurnA, .seq = 2, .at = stopLinesAt(30), .kind = u8("terminal"), .payload = outcome}};
    return finished;
}

using FinishedTurnLoader = std::function<QCoro::Task<std::optional<FinishedTurn>>(QString turnId)>;

class ChatStreamingManagerStopLinesTest : public StreamingManagerFixture
{
protected:
    // Runs a rebuild of turn A's stop line as its caller starts it.
    void rebuild(ChatStreamingManager &streaming, FinishedTurnLoader loader)
    {
        // The caller sets this mark before starting the rebuild, and the rebuild removes it. The
        // tests check the removal, since a mark left behind would still show the turn as being
        // rebuilt.
        streaming.records().rebuildingStoppedTurnIds.insert(sessionTurnA);
        runTask(TurnStopper::rebuildStoppedTurn(QPointer<ChatStreamingManager>(&streaming), std::move(loader),
            sessionTurnA, sessionThread, std::nullopt, QStringLiteral("the agent")));
    }

    // Runs a rebuild of completed turn A's records as its caller starts it.
    void rebuildCompleted(ChatStreamingManager &streaming, FinishedTurnLoader loader)
    {
        // Completed turns have their own mark, apart from the one for stopped turns, and the
        // rebuild has to clear it on failure as well.
        streaming.records().rebuildingCompletedTurnIds.insert(sessionTurnA);
        runTask(TurnStopper::rebuildCompletedTurn(QPointer<ChatStreamingManager>(&streaming), std::move(loader),
            sessionTurnA, sessionThread, QStringLiteral("reply-a")));
    }

    static FinishedTurnLoader loading(std::optional<FinishedTurn> finished)
    {
        // Answers without suspending and hands out a copy, so the same loader can be called again
        // with the same result.
        return [finished](QString) -> QCoro::Task<std::optional<FinishedTurn>> {
            co_return std::optional<FinishedTurn>(finished);
        };
    }
};

// Only a history that ends as completed or failed proves that the turn was not stopped, and the
// turn is then remembered as such. A failed load, a missing snapshot or a turn still running
// proves nothing, so those leave it open to another try.
TEST_F(ChatStreamingManagerStopLinesTest, ARebuildWithoutAStopLineSaysWhetherToTryAgain)
{
    const struct
    {
        const char *name;
        FinishedTurnLoader loader;
        bool notStopped;
    } cases[] = {
        {"loader failed",
            [](QString) -> QCoro::Task<std::optional<FinishedTurn>> {
                // The co_return after the throw makes this a coroutine, so the error comes out of
                // the awaited load as a real failed request would.
                throw std::runtime_error("no history");
                co_return std::nullopt;
            },
            false},
        {"no finished turn", loading(std::nullopt), false},
        {"completed", loading(finishedTurnEnding(QStringLiteral("completed"))), true},
        {"failed", loading(finishedTurnEnding(QStringLiteral("failed"))), true},
        {"no terminal status", loading(finishedTurnEnding(QStringLiteral("running"))), false},
        {"no snapshot", loading(finishedTurnEnding(std::nullopt)), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new manager starts with empty records, so nothing one case remembered can decide the
        // next.
        ChatStreamingManager &streaming = makeManager();

        rebuild(streaming, c.loader);

        EXPECT_FALSE(streaming.records().rebuildingStoppedTurnIds.contains(sessionTurnA));
        EXPECT_EQ(streaming.records().turnIdsNotStopped.contains(sessionTurnA), c.notStopped);
        EXPECT_TRUE(streaming.records().stoppedTurnsForThread(sessionThread).isEmpty());
        EXPECT_TRUE(streaming.records().finishedTraces.isEmpty());
    }
}

TEST_F(ChatStreamingManagerStopLinesTest, AStoppedTurnGetsItsStopLineAndTrace)
{
    ChatStreamingManager &streaming = makeManager();
    int changes = 0;
    QObject::connect(&streaming, &ChatStreamingManager::changed, [&] { ++changes; });

    rebuild(streaming, loading(stoppedFinishedTurn()));

    const QList<StoppedTurn> stopped = streaming.records().stoppedTurnsForThread(sessionThread);
    ASSERT_EQ(stopped.size(), 1);
    EXPECT_EQ(stopped.first().turnId, sessionTurnA);
    // The 20 seconds run from the start of the run to the cancel request, not to the finish at 25.
    // The tool name run_tests is shown as "run tests", and "the agent" is the name passed in by
    // rebuild.
    EXPECT_EQ(stopped.first().line,
        QStringLiteral("You stopped this after 20 seconds while the agent was on \u201Crun tests\u201D. It may have "
                       "finished."));
    const QList<WorkTrace> traces = streaming.records().finishedTraces.value(sessionThread);
    ASSERT_EQ(traces.size(), 1);
    EXPECT_EQ(traces.first().turnId, sessionTurnA);
    // At least one signal is needed for listeners to notice the new line. The test does not fix
    // how many are sent.
    EXPECT_GE(changes, 1);
    EXPECT_FALSE(streaming.records().rebuildingStoppedTurnIds.contains(sessionTurnA));
    EXPECT_FALSE(streaming.records().turnIdsNotStopped.contains(sessionTurnA));
}

TEST_F(ChatStreamingManagerStopLinesTest, AStopLineThatAppearedMeanwhileIsNotRecordedTwice)
{
    ChatStreamingManager &streaming = makeManager();
    StoppedTurn live;
    live.turnId = sessionTurnA;
    live.turnIds = {sessionTurnA, QStringLiteral("user-message-1")};
    live.threadId = sessionThread;
    live.line = QStringLiteral("From the live session");

    // The live line is recorded while the history loads, so a check made only before the load
    // would miss it. The rebuild has to look again once the loader has answered.
    rebuild(streaming, [&](QString) -> QCoro::Task<std::optional<FinishedTurn>> {
        streaming.records().recordStoppedTurn(live, sessionThread);
        co_return stoppedFinishedTurn();
    });

    // The live line stays as it was, including the second id it covers, and the rebuilt trace is
    // dropped along with the rebuilt line.
    EXPECT_EQ(streaming.records().stoppedTurnsForThread(sessionThread), QList<StoppedTurn>{live});
    EXPECT_TRUE(streaming.records().finishedTraces.isEmpty());
    EXPECT_FALSE(streaming.records().rebuildingStoppedTurnIds.contains(sessionTurnA));
}

// The manager goes with its account's session: a history answered after
// that reaches nothing, for a stop line as for a completed turn.
TEST_F(ChatStreamingManagerStopLinesTest, ARebuildAnsweredAfterTheManagerWentDoesNothing)
{
    for (const bool completed : {false, true}) {
        SCOPED_TRACE(completed ? "completed turn" : "stop line");
        makeManager();
        // The guarded pointer becomes null when the manager is destroyed. The rebuild has to test
        // it after the load and before it touches the records.
        const QPointer<ChatStreamingManager> gone(manager.get());
        bool loaded = false;
        const FinishedTurnLoader loader = [&](QString) -> QCoro::Task<std::optional<FinishedTurn>> {
            loaded = true;
            manager.reset();
            // Both answers would have changed the records of a living manager: one adds a trace
            // and artifacts, the other marks the turn as not stopped.
            co_return completed ? completedFinishedTurn() : finishedTurnEnding(QStringLiteral("completed"));
        };
        runTask(completed ? TurnStopper::rebuildCompletedTurn(gone, loader, sessionTurnA, sessionThread,
                    QStringLiteral("reply-a"))
                          : TurnStopper::rebuildStoppedTurn(gone, loader, sessionTurnA, sessionThread, std::nullopt,
                              QStringLiteral("the agent")));
        // Shows that the loader ran and the manager went during the load. Without it the test
        // would also pass if the rebuild had returned early.
        EXPECT_TRUE(loaded);
        EXPECT_FALSE(gone);
    }
}

TEST_F(ChatStreamingManagerStopLinesTest, ACompletedTurnGetsItsTraceAndArtifactsBackAndTellsSo)
{
    ChatStreamingManager &streaming = makeManager();
    // Collects the field of every signal. The trace and the artifacts are two records, yet
    // listeners must be told once, with the field for completed turns.
    QList<ChatStreamingManager::Field> told;
    QObject::connect(&streaming, &ChatStreamingManager::changed,
        [&](ChatStreamingManager::Field field) { told.append(field); });

    rebuildCompleted(streaming, loading(completedFinishedTurn()));

    const QList<WorkTrace> traces = streaming.records().finishedTraces.value(sessionThread);
    ASSERT_EQ(traces.size(), 1);
    EXPECT_EQ(traces.first().turnId, sessionTurnA);
    // The id of the answer is not part of the loaded history. It is the one given to the rebuild,
    // and it ties the trace to its reply.
    EXPECT_EQ(traces.first().answerMessageId, QStringLiteral("reply-a"));
    EXPECT_EQ(traces.first().toolCount, 1);
    const QList<TurnArtifacts> artifacts = streaming.records().finishedArtifactsForThread(sessionThread);
    ASSERT_EQ(artifacts.size(), 1);
    EXPECT_EQ(artifacts.first().turnId, sessionTurnA);
    EXPECT_EQ(artifacts.first().artifacts.size(), 1);
    EXPECT_EQ(told, QList<ChatStreamingManager::Field>{ChatStreamingManager::Field::completedTurns})
        << "the screens learn of it";
    EXPECT_FALSE(streaming.records().rebuildingCompletedTurnIds.contains(sessionTurnA));
    // The turn is remembered as rebuilt once its records are in place.
    EXPECT_TRUE(streaming.records().rebuiltCompletedTurnIds.contains(sessionTurnA)) << "not read again";
}

TEST_F(ChatStreamingManagerStopLinesTest, ACompletedTurnsRebuildThatRecordsNothing)
{
    // A loader that throws leaves the turn to be read again later. A turn that proves not to be
    // completed, or that ended here during the load, counts as settled and is marked as rebuilt
    // although nothing was recorded.
    const struct
    {
        const char *name;
        // What happens while the history loads; the loader's result.
        std::function<void(ChatStreamingManager &)> meanwhile;
        FinishedTurnLoader loader;
        bool readAgainLater;
    } cases[] = {
        {"loader failed", {},
            [](QString) -> QCoro::Task<std::optional<FinishedTurn>> {
                throw std::runtime_error("no history");
                co_return std::nullopt;
            },
            true},
        {"not completed", {}, loading(stoppedFinishedTurn()), false},
        {"ended here meanwhile",
            [](ChatStreamingManager &streaming) { streaming.records().endedTurnIds.insert(sessionTurnA); },
            loading(completedFinishedTurn()), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ChatStreamingManager &streaming = makeManager();

        rebuildCompleted(streaming, [&](QString turnId) -> QCoro::Task<std::optional<FinishedTurn>> {
            // Two cases have no such step, and calling an empty std::function would throw. Where
            // there is one, it runs before the history is handed over, as if the turn had ended
            // during the request.
            if (c.meanwhile)
                c.meanwhile(streaming);
            co_return co_await c.loader(std::move(turnId));
        });

        EXPECT_TRUE(streaming.records().finishedTraces.isEmpty());
        EXPECT_TRUE(streaming.records().finishedArtifacts.isEmpty());
        EXPECT_FALSE(streaming.records().rebuildingCompletedTurnIds.contains(sessionTurnA));
        EXPECT_EQ(streaming.records().rebuiltCompletedTurnIds.contains(sessionTurnA), !c.readAgainLater);
    }
}

TEST_F(ChatStreamingManagerStopLinesTest, ALatestTurnThatEndedHereMayNotShowItRunning)
{
    // A turn that never ended here is kept whatever its status. One that did is dropped when the
    // received status says it is still under way, where an empty status counts as pending, and is
    // kept when the status is terminal in any spelling listed.
    const struct
    {
        const char *name;
        bool ended;
        QString status;
        bool kept;
    } cases[] = {
        {"never seen ending, running", false, QStringLiteral("running"), true},
        {"never seen ending, empty", false, QString(), true},
        {"running", true, QStringLiteral("running"), false},
        {"in progress", true, QStringLiteral("In-Progress"), false},
        {"empty counts as pending", true, QString(), false},
        {"completed", true, QStringLiteral("completed"), true},
        {"failed", true, QStringLiteral("failed"), true},
        {"cancelled", true, QStringLiteral("cancelled"), true},
        {"canceled", true, QStringLiteral("canceled"), true},
        {"letter case and white space", true, QStringLiteral(" Completed\n"), true},
    };
    ChatStreamingManager &streaming = makeManager();
    // Without a latest turn there is nothing to reconcile, and the result is empty too.
    EXPECT_EQ(TurnStopper::reconciledLatestTurn(streaming.records(), std::nullopt), std::nullopt);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one manager, so the ended turn of an earlier case has to be removed
        // before the next.
        streaming.records().endedTurnIds.clear();
        if (c.ended)
            streaming.records().endedTurnIds.insert(sessionTurnA);
        const LatestTurn latest = latestTurnOf(sessionTurnA, c.status);

        // Case and surrounding white space are ignored for the decision only. " Completed\n"
        // counts as completed, but the returned turn still holds that exact text.
        const SharedOptional<LatestTurn> reconciled = TurnStopper::reconciledLatestTurn(streaming.records(), latest);

        // What is kept is kept as received.
        EXPECT_EQ(reconciled, c.kept ? std::optional<LatestTurn>(latest) : std::nullopt);
    }
}

} // namespace
} // namespace quorell::test
