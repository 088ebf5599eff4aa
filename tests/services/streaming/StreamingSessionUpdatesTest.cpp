// How a turn's progress and server state reach its streaming session, and
// the session's turn tasks.

#include "services/streaming/StreamingSession.h"

#include "base/async/SharedCompletion.h"
#include "models/chat/TurnStateSnapshot.h"
#include "models/workspace/Thread.h"
#include "platform/runloop/RunLoopObservers.h"
#include "services/diagnostics/QAObservationLog.h"
#include "services/journeys/ChunkClaim.h"
#include "services/journeys/Journeys.h"
#include "tests/services/streaming/StreamingSessionFixture.h"
#include "tests/support/Async.h"
#include "tests/support/RecordingSignposter.h"
#include "tests/support/RunLoopPasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace quorell;
using namespace quorell::test;
using namespace std::chrono_literals;

namespace {

using SignpostCall = RecordingSignposter::Call;
using SignpostKind = RecordingSignposter::Kind;

// Test times are offsets from this fixed UTC instant, so the expected start and finish times are
// exact and don't depend on when the test runs.
const QDateTime updatesStart = QDateTime::fromString(QStringLiteral("2026-03-01T10:00:00Z"), Qt::ISODate);

// A negative offset gives a time before the session's start: updatesAt(-5) is 09:59:55 UTC.
QDateTime updatesAt(int seconds)
{
    return updatesStart.addSecs(seconds);
}

// The same instant as the text a snapshot carries: updatesIso(40) is "2026-03-01T10:00:40.000Z".
// Comparing it with updatesAt(40) therefore also checks that the session parses it.
QString updatesIso(int seconds)
{
    return updatesAt(seconds).toString(Qt::ISODateWithMs);
}

class StreamingSessionUpdatesTest : public StreamingSessionFixture
{
protected:
    // The clock is set before a test body makes its first session. The run start test relies on
    // this, as it expects a new session to have started at updatesAt(0).
    StreamingSessionUpdatesTest() { clock.setNow(updatesAt(0)); }

    // A session whose store runs sessionTurnA.
    std::unique_ptr<StreamingSession> runningSession()
    {
        auto session = makeSession();
        // The session's own turn id and the turn its store runs are separate state. Both must name
        // sessionTurnA here, because the snapshots and continuations in the tests are matched
        // against that turn.
        session->setTurnId(sessionTurnA);
        session->setTurnSessionStore(
            TurnSessionStore::startingTurn(sessionTurnA, QStringLiteral("Deploy"), sessionThread));
        return session;
    }

    // Reads the answer kept in the store's renderer state. The session holds the text a second
    // time in answerBuffer, and the two can differ once the turn has ended, so tests check them
    // separately.
    static const QString &storedAnswer(const StreamingSession &session)
    {
        return session.turnSessionStore().rendererState().answer;
    }
};

// With journeys recorded in signposts.
class StreamingSessionJourneysTest : public StreamingSessionUpdatesTest
{
protected:
    // The constructor body runs after the members below are built, so recordedJourneys is complete
    // when it is assigned. The assignment also comes before the test body makes its session.
    StreamingSessionJourneysTest() { journeys = recordedJourneys; }

    // Gives one message per recorded end of that name, in call order. The size of the list
    // therefore tells how often the interval ended, and an empty list means that it is still open
    // or never began.
    QList<QString> endedWith(const QString &name) const
    {
        QList<QString> messages;
        for (const SignpostCall &call : signposts.calls()) {
            if (call.kind == SignpostKind::end && call.name == name)
                messages.append(call.message);
        }
        return messages;
    }
    bool began(const QString &name) const
    {
        return std::any_of(signposts.calls().cbegin(), signposts.calls().cend(),
            [&](const SignpostCall &call) { return call.kind == SignpostKind::begin && call.name == name; });
    }

    // Long enough to be shown while the turn runs.
    const QString shownText = QString(200, QLatin1Char('a'));
    // signposts and runLoop are passed to recordedJourneys, so they must stay declared above it:
    // members are built in declaration order and destroyed in reverse.
    RecordingSignposter signposts;
    RunLoopObservers runLoop;
    // The callback supplies the thread id that the claim test expects to find in a claimed chunk.
    Journeys recordedJourneys{signposts, runLoop, [] { return std::optional<QString>(sessionThread); }};
};

} // namespace

// Follows the streamed text in both places that hold it, the session's buffer and the store, and
// counts the change notices along the way.
TEST_F(StreamingSessionUpdatesTest, AnswerChunksGrowTheBufferAndTheStoreUntilTheTurnEnds)
{
    const auto session = runningSession();
    const auto changes = countSessionChanges(*session);
    session->appendAnswerDelta(QStringLiteral("Hel"));
    session->appendAnswerDelta(QString());
    session->appendAnswerDelta(QStringLiteral("lo"));
    EXPECT_EQ(session->answerBuffer, QStringLiteral("Hello"));
    EXPECT_EQ(storedAnswer(*session), QStringLiteral("Hello"));
    EXPECT_EQ(*changes, 3); // the empty chunk notifies too

    endStore(*session);
    // A copy by value, so the comparisons below would show a later change to the session's store.
    const TurnSessionStore ended = session->turnSessionStore();
    *changes = 0;
    // A late delta is dropped before it reaches the buffer and gives no notice. This differs from
    // replaceAnswer, which still rewrites the buffer after the end.
    session->appendAnswerDelta(QStringLiteral(" late"));
    EXPECT_EQ(session->answerBuffer, QStringLiteral("Hello"));
    EXPECT_EQ(session->turnSessionStore(), ended);
    EXPECT_EQ(*changes, 0);

    // Progress events take another path than answer deltas: the ended store ignores the event, yet
    // the session still sends its notice. The count was reset to 0 after the end and the late
    // delta added nothing, so it is exactly 1.
    session->applyProgress({progress::PlanningDelta{QStringLiteral("plan")}});
    EXPECT_EQ(session->turnSessionStore(), ended);
    EXPECT_EQ(*changes, 1); // dropped events still notify
}

// A replacement overwrites the text instead of adding to it. While the turn runs, buffer and store
// change together; after the end the store is frozen and the buffer alone takes the new text.
TEST_F(StreamingSessionUpdatesTest, ReplacedAnswerStartsOverAndAfterTheEndOnlyTheBufferChanges)
{
    const auto session = runningSession();
    session->appendAnswerDelta(QStringLiteral("draft"));
    session->replaceAnswer(QStringLiteral("final"));
    EXPECT_EQ(session->answerBuffer, QStringLiteral("final"));
    EXPECT_EQ(storedAnswer(*session), QStringLiteral("final"));

    endStore(*session);
    const TurnSessionStore ended = session->turnSessionStore();
    const auto changes = countSessionChanges(*session);
    session->replaceAnswer(QStringLiteral("rewritten"));
    EXPECT_EQ(session->answerBuffer, QStringLiteral("rewritten"));
    EXPECT_EQ(session->turnSessionStore(), ended);
    // The buffer did change, so observers are told even though the store stayed as it was.
    EXPECT_EQ(*changes, 1);
}

// Sends three chunks, each under its own claim scope. The claim is filled and the reply begun only
// once the answer has text that can be shown, not when the first chunk arrives.
TEST_F(StreamingSessionJourneysTest, FirstVisibleAnswerTextBeginsTheReplyAndClaimsTheChunk)
{
    const auto session = runningSession();
    session->sendIntervals = recordedJourneys.beginSend();
    // Declared outside the scopes so that its content can be read after each one closes. The same
    // claim is reused, which shows that the first two chunks left it empty.
    ChunkClaim claim;
    {
        const ChunkClaimScope scope(claim);
        session->appendAnswerDelta(QString());
    }
    EXPECT_FALSE(claim.threadId);
    EXPECT_FALSE(began(QStringLiteral("Reply")));

    {
        const ChunkClaimScope scope(claim);
        session->appendAnswerDelta(QStringLiteral("Hi")); // too short to show yet
    }
    EXPECT_FALSE(claim.threadId);
    EXPECT_FALSE(began(QStringLiteral("Reply")));

    {
        const ChunkClaimScope scope(claim);
        // The buffer now holds 202 characters, "Hi" and the 200 of shownText, which is enough to
        // be shown, so this chunk is the one that gets claimed.
        session->appendAnswerDelta(shownText);
    }
    EXPECT_EQ(claim.threadId, sessionThread);
    EXPECT_TRUE(session->sendIntervals.reply);
    // The reply takes over from the send: the session lets go of the send interval in the same
    // call that opens the reply interval.
    EXPECT_FALSE(session->sendIntervals.send);
    // The recorded end of the send is looked for after one run loop pass, since the signpost may
    // be written later than the interval is let go.
    runLoopPasses(1);
    EXPECT_EQ(endedWith(QStringLiteral("Send")).size(), 1);
}

// Covers two ways for a rendered turn to close its intervals. A send that never got visible text
// ends at once with a reason, while a reply that was begun ends only after the next run loop pass.
TEST_F(StreamingSessionJourneysTest, RenderedEndClosesTheReplyAfterThePassAndAnUnansweredSend)
{
    // Set before the session is made, because the test reads the entries of the session's QA log.
    environment = AppEnvironment::development;
    const auto session = runningSession();
    int renderedCalls = 0;
    session->onTerminalRendered = [&](StreamingSession &) { ++renderedCalls; };
    session->sendIntervals = recordedJourneys.beginSend();
    session->noteTerminalRendered();
    EXPECT_EQ(renderedCalls, 1);
    // No run loop pass is needed here, unlike for the reply below. The message tells this end
    // apart from a send that ended because text appeared.
    EXPECT_EQ(endedWith(QStringLiteral("Send")), QList<QString>{QStringLiteral("ended before streamed text")});
    ASSERT_FALSE(session->qaLog->entries().isEmpty());
    // Called without a status, noteTerminalRendered logs the turn as completed. With "failed"
    // further down, the entry reads "failed turn".
    EXPECT_EQ(session->qaLog->entries().last().text, QStringLiteral("completed turn"));

    // A second send on the same session, this time with visible text, so that there is an open
    // reply when the end is rendered.
    session->sendIntervals = recordedJourneys.beginSend();
    session->appendAnswerDelta(shownText);
    session->noteTerminalRendered(QStringLiteral("failed"));
    EXPECT_FALSE(session->sendIntervals.reply);
    // The session has already dropped its reply interval, but the end signpost waits for the run
    // loop. Checking before and after the pass proves that order.
    EXPECT_TRUE(endedWith(QStringLiteral("Reply")).isEmpty());
    runLoopPasses(1);
    EXPECT_EQ(endedWith(QStringLiteral("Reply")).size(), 1);
    EXPECT_EQ(session->qaLog->entries().last().text, QStringLiteral("failed turn"));
}

// The waits, the error and the approval versions are first given values that differ from their
// cleared state, so the test can see that the end resets them.
TEST_F(StreamingSessionUpdatesTest, TerminalSnapshotEndsTheTurnOnceAndResetsTheWaits)
{
    environment = AppEnvironment::development;
    const auto session = runningSession();
    session->consumedApprovalEvidenceVersion = 4;
    session->answeringApprovalEvidenceVersion = 4;
    session->liveQuestion = QStringLiteral("Which branch?");
    session->approvalFailureEvidenceVersion = 4;
    session->setError(QStringLiteral("Approval could not be resolved."));
    // Earlier than the snapshot's finish time of 40 seconds. Were it preferred, finishedAt would
    // come out as updatesAt(30).
    session->lastHeardAt = updatesAt(30);

    TurnStateSnapshot snapshot = terminalSessionSnapshot(sessionTurnA, "failed");
    snapshot.state.errorCode = QStringLiteral("worker_lost");
    snapshot.state.answer = QStringLiteral("Partial answer");
    // The run id is wrapped in spaces and a line break on purpose: the session must store it
    // trimmed, or later comparisons of run ids would fail.
    snapshot.agentRunId = QStringLiteral("  ") + sessionUuid(0xa3) + QStringLiteral("\n");
    snapshot.finishedAt = updatesIso(40);
    // Counting starts after the setup, so the single notice covers the whole end: status, answer,
    // error and waits change under one notification.
    const auto changes = countSessionChanges(*session);
    ASSERT_TRUE(session->applyTerminalState(snapshot));
    EXPECT_EQ(*changes, 1);
    EXPECT_EQ(session->turnSessionStore().terminalState()->kind, SessionStoreEnd::failed);
    EXPECT_EQ(session->turnStatus, QStringLiteral("failed"));
    EXPECT_EQ(session->observedTerminalStatus, QStringLiteral("failed"));
    EXPECT_EQ(session->terminalErrorCode, QStringLiteral("worker_lost"));
    EXPECT_EQ(session->terminalUserId, snapshot.userId);
    EXPECT_EQ(session->logicalAgentRunId, sessionUuid(0xa3));
    EXPECT_EQ(session->finishedAt, updatesAt(40));
    EXPECT_EQ(session->answerBuffer, QStringLiteral("Partial answer"));
    // The consumed version goes back to 0 with the turn. While a turn runs, applying approval
    // state only raises it.
    EXPECT_EQ(session->consumedApprovalEvidenceVersion, 0);
    EXPECT_FALSE(session->answeringApprovalEvidenceVersion);
    EXPECT_FALSE(session->liveQuestion);
    EXPECT_FALSE(session->error());
    EXPECT_FALSE(session->approvalFailureEvidenceVersion);
    EXPECT_EQ(session->qaLog->lastServerStatus()->status, QStringLiteral("failed"));

    // The first end stays, its finish time included.
    const TurnSessionStore ended = session->turnSessionStore();
    // Differs from the first snapshot in status, time and answer, so whichever part leaked through
    // would be noticed.
    TurnStateSnapshot second = terminalSessionSnapshot(sessionTurnA, "completed");
    second.finishedAt = updatesIso(90);
    second.state.answer = QStringLiteral("Other");
    // False tells the caller that nothing was applied. The notice count stays at 1 as well, so a
    // repeated end does not make observers refresh.
    EXPECT_FALSE(session->applyTerminalState(second));
    EXPECT_EQ(session->turnSessionStore(), ended);
    EXPECT_EQ(session->finishedAt, updatesAt(40));
    EXPECT_EQ(session->answerBuffer, QStringLiteral("Partial answer"));
    EXPECT_EQ(*changes, 1);
}

// The server's final answer normally wins over the streamed text. It must not overwrite an answer
// built from facts, and a blank one must not wipe what the user has already read.
TEST_F(StreamingSessionUpdatesTest, TerminalAnswerReplacesTheBufferOnlyWhenNotFromFactsAndNotBlank)
{
    struct Case
    {
        const char *name;
        bool fromFacts;
        QString serverAnswer;
        QString expectedBuffer;
    };
    // The blank case holds a space, a line break and a tab, so a plain check for an empty string
    // would not be enough to keep "Streamed".
    const QList<Case> cases{
        {"server answer", false, QStringLiteral("Server"), QStringLiteral("Server")},
        {"answer from facts", true, QStringLiteral("Server"), QStringLiteral("Streamed")},
        {"blank server answer", false, QStringLiteral(" \n\t"), QStringLiteral("Streamed")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto session = runningSession();
        session->appendAnswerDelta(QStringLiteral("Streamed"));
        // The answer counts as built from facts when this id names the session's turn.
        if (c.fromFacts)
            session->factAnswerTurnId = sessionTurnA;
        TurnStateSnapshot snapshot = terminalSessionSnapshot(sessionTurnA, "completed");
        snapshot.state.answer = c.serverAnswer;
        ASSERT_TRUE(session->applyTerminalState(snapshot));
        EXPECT_EQ(session->answerBuffer, c.expectedBuffer);
        if (c.fromFacts) {
            // With facts, the server's text must stay out of the store too, not just out of the
            // buffer.
            EXPECT_EQ(storedAnswer(*session), QStringLiteral("Streamed"));
        }
    }
}

// The order of preference is a finish time already set, then the snapshot's, then the time last
// heard from the server, then the clock.
TEST_F(StreamingSessionUpdatesTest, FinishTimeFallsBackToLastHeardThenNow)
{
    struct Case
    {
        const char *name;
        std::optional<QString> snapshotFinish;
        std::optional<QDateTime> lastHeard;
        std::optional<QDateTime> alreadyFinished;
        QDateTime expected;
    };
    // The four candidate times are 20, 30, 40 and 50 seconds, all different, so the result shows
    // which source was used. Text that cannot be parsed counts as no time: "yesterday" falls
    // through to 30.
    const QList<Case> cases{
        {"snapshot", updatesIso(40), updatesAt(30), std::nullopt, updatesAt(40)},
        {"unparsable snapshot time", QStringLiteral("yesterday"), updatesAt(30), std::nullopt, updatesAt(30)},
        {"last heard", std::nullopt, updatesAt(30), std::nullopt, updatesAt(30)},
        {"now", std::nullopt, std::nullopt, std::nullopt, updatesAt(50)},
        {"already finished", updatesIso(40), updatesAt(30), updatesAt(20), updatesAt(20)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clock.setNow(updatesAt(50));
        const auto session = runningSession();
        session->lastHeardAt = c.lastHeard;
        // Set before the end is applied. In the last case the value 20 survives although the
        // snapshot says 40.
        session->finishedAt = c.alreadyFinished;
        TurnStateSnapshot snapshot = terminalSessionSnapshot(sessionTurnA, "completed");
        snapshot.finishedAt = c.snapshotFinish;
        ASSERT_TRUE(session->applyTerminalState(snapshot));
        EXPECT_EQ(session->finishedAt, c.expected);
    }
}

// A snapshot can carry two starts. startedAt may only move the session's start earlier, while
// runStartedAt is taken as it is and closes the matter.
TEST_F(StreamingSessionUpdatesTest, ServerRunStartIsFinalAndOtherStartsOnlyMoveEarlier)
{
    const auto session = runningSession();
    const auto changes = countSessionChanges(*session);
    TurnStateSnapshot snapshot = terminalSessionSnapshot(sessionTurnA, "running");

    snapshot.startedAt = updatesIso(10); // later than the device start
    session->adoptRunStart(snapshot);
    EXPECT_EQ(session->startedAt, updatesAt(0));
    EXPECT_FALSE(session->startedAtIsKnown);
    // Text that is no time is ignored in the same way as a later start: no flag is set and no
    // notice is sent.
    snapshot.startedAt = QStringLiteral("not a time");
    session->adoptRunStart(snapshot);
    EXPECT_EQ(*changes, 0);

    // Five seconds before the device's own start, so it is adopted and marked as known server
    // time. It is still not authoritative, which leaves room for the run start below.
    snapshot.startedAt = updatesIso(-5);
    session->adoptRunStart(snapshot);
    EXPECT_EQ(session->startedAt, updatesAt(-5));
    EXPECT_TRUE(session->startedAtIsKnown);
    EXPECT_TRUE(session->startedAtIsServerTime);
    EXPECT_FALSE(session->hasAuthoritativeRunStart);
    EXPECT_EQ(*changes, 1);

    // Two seconds before the device start is later than the -5 already adopted, yet it replaces
    // it: runStartedAt does not follow the rule that starts only move earlier.
    snapshot.runStartedAt = updatesIso(-2);
    session->adoptRunStart(snapshot);
    EXPECT_EQ(session->startedAt, updatesAt(-2));
    EXPECT_TRUE(session->hasAuthoritativeRunStart);
    EXPECT_EQ(*changes, 2);

    // Without runStartedAt this snapshot offers -60, which would win by being earlier. The
    // authoritative start blocks it, and no notice is sent.
    snapshot.runStartedAt.reset();
    snapshot.startedAt = updatesIso(-60);
    session->adoptRunStart(snapshot);
    EXPECT_EQ(session->startedAt, updatesAt(-2));
    EXPECT_EQ(*changes, 2);
}

// A match needs the same thread, the same turn and the status spelled exactly as the store's end
// kind. Case is not folded and spaces are not trimmed.
TEST_F(StreamingSessionUpdatesTest, TerminalStateMatchesOnlyItsThreadTurnAndExactStatus)
{
    const auto session = runningSession();
    endStore(*session, SessionStoreEnd::completed);
    struct Case
    {
        const char *status;
        QString threadId;
        QString turnId;
        bool matches;
    };
    // Only the first row agrees in all three parts. Each other row changes one part, so a failure
    // points at the comparison that is wrong.
    const QList<Case> cases{
        {"completed", sessionThread, sessionTurnA, true},
        {"Completed", sessionThread, sessionTurnA, false},
        {" completed", sessionThread, sessionTurnA, false},
        {"complete", sessionThread, sessionTurnA, false},
        {"failed", sessionThread, sessionTurnA, false},
        {"completed", sessionUuid(0xb1), sessionTurnA, false},
        {"completed", sessionThread, sessionTurnB, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        TurnStateSnapshot snapshot = terminalSessionSnapshot(c.turnId, c.status);
        snapshot.threadId = c.threadId;
        EXPECT_EQ(session->matchesTerminalState(snapshot), c.matches);
    }
}

// Finishing locally sets a missing finish time, from the time last heard or else the clock, but it
// does not turn a failed turn into a completed one.
TEST_F(StreamingSessionUpdatesTest, FinishAsCompletedKeepsAnEarlierEnd)
{
    clock.setNow(updatesAt(50));
    const auto session = runningSession();
    endStore(*session, SessionStoreEnd::failed);
    session->finishAsCompleted();
    // Nothing was heard from the server in this session, so the clock's 50 seconds is used. The
    // second session heard something at 45 and takes that instead.
    EXPECT_EQ(session->finishedAt, updatesAt(50));
    EXPECT_EQ(session->turnSessionStore().terminalState()->kind, SessionStoreEnd::failed);

    const auto running = runningSession();
    running->lastHeardAt = updatesAt(45);
    running->finishAsCompleted();
    EXPECT_EQ(running->finishedAt, updatesAt(45));
    EXPECT_EQ(running->turnSessionStore().terminalState()->kind, SessionStoreEnd::completed);
}

TEST_F(StreamingSessionUpdatesTest, ContinuationMovesTheSessionToTheNextSliceOfTheRun)
{
    const auto session = runningSession();
    // The next slice runs as turn B and names turn A both as its root and as the turn it
    // continues.
    TurnStateSnapshot next = terminalSessionSnapshot(sessionTurnB, "running");
    next.rootTurnId = sessionTurnA;
    next.continuesFromTurnId = sessionTurnA;
    next.sliceIndex = 1;

    const auto changes = countSessionChanges(*session);
    // The second argument is the turn the caller believes to be running. It must match the
    // store's, so a continuation that arrives for some other turn changes nothing.
    EXPECT_FALSE(session->adoptContinuation(next, sessionUuid(0xc1))); // not the turn the store runs
    EXPECT_EQ(session->turnId(), sessionTurnA);
    EXPECT_EQ(*changes, 0);

    ASSERT_TRUE(session->adoptContinuation(next, sessionTurnA));
    EXPECT_EQ(session->turnId(), sessionTurnB);
    // The old turn id is kept, so the session still recognises turn A as its own after moving on
    // to turn B.
    EXPECT_EQ(session->earlierTurnIds, QStringList{sessionTurnA});
    EXPECT_EQ(session->turnSessionStore().activeTurnId(), sessionTurnB);
    EXPECT_EQ(session->logicalAgentRunId, sessionUuid(0xa3));
    EXPECT_FALSE(session->terminalErrorCode);
    EXPECT_EQ(*changes, 1);
}

// Starting a task makes it the session's current one, and a watcher clears the field when the task
// ends. The watcher must clear only its own task, or the second would be lost while still running.
TEST_F(StreamingSessionUpdatesTest, LaterStreamingTaskIsNotClearedByTheEarlierOnesWatcher)
{
    const auto session = runningSession();
    SharedCompletion<void> first;
    SharedCompletion<void> second;
    // Builds a task body that does nothing but wait for its gate, so the test decides when each
    // task ends.
    const auto body = [](SharedCompletion<void> gate) {
        return [gate](CancellationToken) -> QCoro::Task<void> { co_await gate.wait(); };
    };
    session->startStreamingTask(body(first));
    session->startStreamingTask(body(second));
    const TaskHandle secondTask = session->streamingTask.value();

    first.finish();
    // Lets the first task's watcher run. Without this the check below could pass simply because
    // the watcher had not had its turn.
    pumpEvents();
    EXPECT_EQ(session->streamingTask, secondTask);

    second.finish();
    EXPECT_TRUE(pumpUntil([&] { return !session->streamingTask; }));
}

// The session is destroyed while its task is still waiting, so the watcher wakes up with no
// session left to update.
TEST_F(StreamingSessionUpdatesTest, StreamingTaskWatcherLeavesAReleasedSessionAlone)
{
    auto session = runningSession();
    SharedCompletion<void> gate;
    session->startStreamingTask([gate](CancellationToken) -> QCoro::Task<void> { co_await gate.wait(); });
    // The handle is copied out first, as it cannot be read from the session after the reset.
    const TaskHandle task = session->streamingTask.value();
    // Lets the task reach its wait before the session goes away.
    pumpEvents();
    session.reset();
    gate.finish();
    EXPECT_TRUE(pumpUntil([&] { return task.isFinished(); }));
    // Gives the watcher time to run after the task has finished. There is no expectation here: the
    // test passes if nothing reaches for the destroyed session.
    pumpEvents();
}

// Each step removes the source that won the one before, so the names come out in order of
// preference: shown name, role, the thread's latest turn, the thread's agent, then a general
// wording.
TEST_F(StreamingSessionUpdatesTest, AnsweringAgentIsNamedFromTheSessionThenTheStoredThread)
{
    const Role ada{.id = QStringLiteral("role-1"), .name = QStringLiteral("Ada")};
    Thread thread;
    thread.id = sessionThread;
    thread.agentName = QStringLiteral("Thread agent");
    LatestTurn latest;
    latest.agentName = QStringLiteral("Latest agent");

    auto session = makeSession(QStringLiteral("role-1"), {ada});
    session->setTurnId(sessionTurnA);
    // Setting a second turn id makes turn A an earlier turn of the session, which the latest turn
    // check below depends on.
    session->setTurnId(sessionTurnB);
    session->agentDisplayName = QStringLiteral("Shown name");
    EXPECT_EQ(session->answeringAgentName(thread), QStringLiteral("Shown name"));
    session->agentDisplayName.reset();
    EXPECT_EQ(session->answeringAgentName(thread), QStringLiteral("Ada"));

    session->roleId.reset();      // matches no role
    latest.turnId = sessionTurnA; // an earlier turn of the session
    thread.latestTurn = latest;
    // The latest turn's name counts because turn A belongs to this session, even though turn B is
    // now the current one.
    EXPECT_EQ(session->answeringAgentName(thread), QStringLiteral("Latest agent"));
    latest.turnId = sessionUuid(0xc1); // another turn
    thread.latestTurn = latest;
    // The latest turn is now foreign to the session, so its agent may be someone else and the
    // thread's own name is used.
    EXPECT_EQ(session->answeringAgentName(thread), QStringLiteral("Thread agent"));
    thread.agentName.reset();
    EXPECT_EQ(session->answeringAgentName(thread), QStringLiteral("the agent"));
    // A missing thread is allowed and gives the same wording as a thread without names.
    EXPECT_EQ(session->answeringAgentName(std::nullopt), QStringLiteral("the agent"));
}
