// The end of a streamed turn: its final reply, its failure text and the
// snapshots its stream brings.

#include "services/streaming/ChatStreamingManager.h"

#include "models/turn/TurnRendererState.h"
#include "tests/services/TurnStreamTestEvents.h"
#include "tests/services/streaming/ChatStreamingManagerTestSeam.h"
#include "tests/services/streaming/StreamingManagerFixture.h"
#include "tests/support/Async.h"

#include <gtest/gtest.h>

#include <memory>

namespace quorell::test {
namespace {

using StreamEndSignpostKind = RecordingSignposter::Kind;

// The tests judge an end by the session's own fields, by the `rendered` list and by the fixture's
// `calls` log. `session` starts as the registry's current session; a test makes it stale by
// storing another one over it, while this member still keeps the old one alive for inspection.
class ChatStreamingManagerStreamEndTest : public StreamingManagerFixture
{
protected:
    // A stored session that streams sessionTurnA; rendered ends are written
    // into `rendered`.
    void SetUp() override
    {
        // The fixture and the session's send intervals both draw on the runner's journeys, so the
        // snapshot test can count their events in `runner.signposter`.
        journeys = runner.journeys;
        makeManager();
        session = makeSession();
        session->sendIntervals = runner.journeys.beginSend();
        session->adoptTurnId(sessionTurnA);
        // Captures `this` and reads the member, since a callback holding the shared pointer itself
        // would make the session own itself. The entry is the status observed when the end
        // renders, so a render before any terminal snapshot would add an empty optional.
        session->onTerminalRendered = [this](StreamingSession &) { rendered << session->observedTerminalStatus; };
        manager->registry().storeSession(session);
    }

    // The stream's terminal snapshot, applied as the runner applies it first.
    TurnStateSnapshot ended(const char *status)
    {
        const TurnStateSnapshot snapshot = terminalSessionSnapshot(sessionTurnA, status);
        // finishStreamedTurn compares the snapshot it is given with what the session has already
        // observed, so this must come first. A non-fatal expectation is used because gtest's
        // ASSERT macros cannot return from a function that yields a value.
        EXPECT_TRUE(runTask(manager->applyStreamSnapshot(session, sessionThread, snapshot)));
        return snapshot;
    }

    // With the defaults the reply fits the session's thread and turn; passing one other argument
    // breaks exactly that one match.
    static ChatMessage reply(const QString &threadId = sessionThread, const QString &turnId = sessionTurnA)
    {
        return agentReply(QStringLiteral("reply-1"), threadId, turnId, QStringLiteral("All deployed."));
    }

    // Reconciliation through the optional operation, answering settled.
    void reconcileAnswering(bool settled)
    {
        // The logged thread id is the proof that a test reached reconciliation. `threadId` is
        // taken by value, so the coroutine frame owns its copy.
        ChatStreamingManagerTestSeam::operations(*manager).completedTurnReconciliationOperation =
            [this, settled](QString threadId) -> QCoro::Task<bool> {
            calls << QStringLiteral("reconcile ") + threadId;
            co_return settled;
        };
    }

    std::shared_ptr<StreamingSession> session;
    QList<std::optional<QString>> rendered;
};

// The streamed "All depl" is a cut-off prefix of the reply's "All deployed.", so the buffer check
// shows that the stored content replaces what was streamed.
TEST_F(ChatStreamingManagerStreamEndTest, ACompletedTurnTakesItsReplyOnce)
{
    session->answerBuffer = QStringLiteral("All depl");
    const TurnStateSnapshot snapshot = ended("completed");
    // Set after the snapshot was applied, so it is the finish itself that has to clear the error.
    session->setError(QStringLiteral("stale"));
    runTask(manager->finishStreamedTurn(session, reply(), snapshot));
    EXPECT_FALSE(session->isSending);
    // The lines below dereference the optional, so the test must stop here if it is empty.
    ASSERT_TRUE(session->completedMessage());
    EXPECT_EQ(session->completedMessage()->id, QStringLiteral("reply-1"));
    EXPECT_EQ(session->answerBuffer, QStringLiteral("All deployed."));
    EXPECT_EQ(session->error(), std::nullopt);
    EXPECT_EQ(session->turnSessionStore().terminalState()->kind, SessionStoreEnd::completed);
    EXPECT_EQ(rendered, (QList<std::optional<QString>>{QStringLiteral("completed")}));

    // Thread, turn and role still match; only the id and content differ. What keeps this reply out
    // is therefore the message the session already holds, not a mismatch.
    ChatMessage second = reply();
    second.id = QStringLiteral("reply-2");
    second.content = QStringLiteral("Again");
    runTask(manager->finishStreamedTurn(session, second, snapshot));
    EXPECT_EQ(session->completedMessage()->id, QStringLiteral("reply-1"));
    EXPECT_EQ(session->answerBuffer, QStringLiteral("All deployed."));
    EXPECT_EQ(rendered.size(), 1);
    EXPECT_TRUE(calls.isEmpty()) << "nothing to reconcile";
}

// Four ways for a completed turn to lack a usable reply. The last three each break one property of
// a fitting reply: its thread, its turn or its role.
TEST_F(ChatStreamingManagerStreamEndTest, ACompletedTurnWithoutItsReplyReconcilesTheThread)
{
    ChatMessage fromUser = reply();
    fromUser.role = QStringLiteral("user");
    const struct
    {
        const char *name;
        std::optional<ChatMessage> message;
    } cases[] = {
        {"no reply", std::nullopt},
        {"another thread", reply(sessionUuid(0xb1))},
        {"another turn", reply(sessionThread, sessionTurnB)},
        {"not an agent reply", fromUser},
    };
    // One end serves all cases, because none of them leaves a completed message behind that would
    // change the next pass.
    const TurnStateSnapshot snapshot = ended("completed");
    reconcileAnswering(true);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        // The pass before has cleared this flag; without setting it again the check below would
        // hold even if the finish did nothing.
        session->isSending = true;
        runTask(manager->finishStreamedTurn(session, c.message, snapshot));
        EXPECT_EQ(calls, QStringList{QStringLiteral("reconcile ") + sessionThread});
        EXPECT_FALSE(session->isSending);
        EXPECT_EQ(session->completedMessage(), std::nullopt);
    }
    // The injected operation answers settled without bringing a message, so there was nothing to
    // render an end with.
    EXPECT_TRUE(rendered.isEmpty());
}

// An answer of false hands the turn to the delayed run. The test looks only at the scheduled task
// and its turn id and does not pass the waits that follow.
TEST_F(ChatStreamingManagerStreamEndTest, AnUnsettledCompletedTurnIsLeftToTheTerminalReconciliation)
{
    const TurnStateSnapshot snapshot = ended("completed");
    reconcileAnswering(false);
    runTask(manager->finishStreamedTurn(session, std::nullopt, snapshot));
    EXPECT_EQ(session->terminalReconciliationTurnId, sessionTurnA);
    EXPECT_TRUE(session->terminalReconciliationTask);
}

// The session is current when the finish starts and stale when the awaited operation returns, so
// currency has to be checked again after the await. Neither the old session nor its replacement
// may get a run.
TEST_F(ChatStreamingManagerStreamEndTest, AReconciliationThatOutlivedItsSessionSchedulesNothing)
{
    const TurnStateSnapshot snapshot = ended("completed");
    const std::shared_ptr<StreamingSession> replacement = makeSession();
    ChatStreamingManagerTestSeam::operations(*manager).completedTurnReconciliationOperation =
        [this, replacement](QString) -> QCoro::Task<bool> {
        // Swapping inside the operation places the change exactly between the finish's start and
        // its use of the answer.
        manager->registry().storeSession(replacement);
        co_return false;
    };
    runTask(manager->finishStreamedTurn(session, std::nullopt, snapshot));
    EXPECT_FALSE(session->terminalReconciliationTask);
    EXPECT_FALSE(replacement->terminalReconciliationTask);
}

TEST_F(ChatStreamingManagerStreamEndTest, AFailureTextAfterACompletedEndReportsTheMissingReply)
{
    const QString text =
        QStringLiteral("The agent finished, but its reply could not be saved. Please send the request again.");
    // The store now holds a completed end. That end decides the outcome below: the text becomes
    // the session's error, but no local failure message is made and the end stays completed.
    ended("completed");
    manager->reportStreamFailure(session, sessionTurnB, text, sessionThread);
    // The report works in a task of its own, so its effects appear once the event loop has run.
    pumpEvents();
    EXPECT_FALSE(session->isSending);
    EXPECT_EQ(session->error(), text);
    EXPECT_EQ(session->completedMessage(), std::nullopt) << "the turn ran; it is not failed locally";
    EXPECT_EQ(session->turnSessionStore().terminalState()->kind, SessionStoreEnd::completed);
}

// Three refusals: a snapshot of another turn, one whose status differs from the observed end, and
// a session that is no longer current. `isSending` staying true shows that the finish backed out
// before touching anything.
TEST_F(ChatStreamingManagerStreamEndTest, AnEndThatIsNotTheSessionsChangesNothing)
{
    const TurnStateSnapshot snapshot = ended("completed");
    TurnStateSnapshot otherTurn = snapshot;
    otherTurn.turnId = sessionTurnB;
    TurnStateSnapshot otherStatus = snapshot;
    otherStatus.status = QStringLiteral("failed");
    runTask(manager->finishStreamedTurn(session, reply(), otherTurn));
    runTask(manager->finishStreamedTurn(session, reply(), otherStatus));
    EXPECT_TRUE(session->isSending);

    const std::shared_ptr<StreamingSession> replaced = makeSession();
    manager->registry().storeSession(replaced);
    // Reply and snapshot both fit here, so the replaced registry entry is the one reason left to
    // refuse.
    runTask(manager->finishStreamedTurn(session, reply(), snapshot));
    EXPECT_TRUE(session->isSending);
    EXPECT_EQ(session->completedMessage(), std::nullopt);
    EXPECT_TRUE(rendered.isEmpty());
}

// Unlike a completed turn, a failed one takes the reply as its message but leaves the streamed
// text in the buffer. A pending stop request is cleared along with the sending flag.
TEST_F(ChatStreamingManagerStreamEndTest, AFailedTurnKeepsItsStreamedAnswerBesideItsReply)
{
    session->appendAnswerDelta(QStringLiteral("Half an answer"));
    session->cancelRequested = true;
    const TurnStateSnapshot snapshot = ended("failed");
    runTask(manager->finishStreamedTurn(session, reply(), snapshot));
    EXPECT_FALSE(session->isSending);
    EXPECT_FALSE(session->cancelRequested);
    EXPECT_EQ(session->completedMessage()->id, QStringLiteral("reply-1"));
    EXPECT_EQ(session->answerBuffer, QStringLiteral("Half an answer"));
    EXPECT_EQ(rendered, (QList<std::optional<QString>>{QStringLiteral("failed")}));
}

TEST_F(ChatStreamingManagerStreamEndTest, AFailedTurnWithoutAReplyFailsLocally)
{
    const struct
    {
        const char *name;
        std::optional<QString> errorCode;
        const char *error;
    } cases[] = {
        {"no code", std::nullopt, "The agent run failed. Please try again."},
        {"unknown code", QStringLiteral("mystery"), "The agent run failed. Please try again."},
        {"known code", QStringLiteral("turn_runtime_timeout"), "This reply timed out. Please send again."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The first end applied to a session stays, so each case needs a new manager and session.
        // SetUp does not empty `rendered`, hence the clear after it.
        SetUp();
        rendered.clear();
        // `ended` is not used, because the error code has to be in the snapshot before it is
        // applied.
        TurnStateSnapshot snapshot = terminalSessionSnapshot(sessionTurnA, "failed");
        snapshot.state.errorCode = c.errorCode;
        ASSERT_TRUE(runTask(manager->applyStreamSnapshot(session, sessionThread, snapshot)));
        // A reply from another thread counts as none, so the turn gets a local message with the id
        // "failed-" plus the turn id.
        runTask(manager->finishStreamedTurn(session, reply(sessionUuid(0xb1)), snapshot));
        EXPECT_FALSE(session->isSending);
        EXPECT_EQ(session->error(), u8(c.error));
        ASSERT_TRUE(session->completedMessage());
        EXPECT_EQ(session->completedMessage()->id, QStringLiteral("failed-") + sessionTurnA);
        EXPECT_EQ(rendered, (QList<std::optional<QString>>{QStringLiteral("failed")}));
    }
}

TEST_F(ChatStreamingManagerStreamEndTest, ACancelledTurnRendersItsEndWithoutTheReply)
{
    const TurnStateSnapshot snapshot = ended("cancelled");
    // The reply fits the turn in every respect, yet a cancelled end leaves it out.
    runTask(manager->finishStreamedTurn(session, reply(), snapshot));
    EXPECT_FALSE(session->isSending);
    EXPECT_EQ(session->completedMessage(), std::nullopt);
    EXPECT_EQ(rendered, (QList<std::optional<QString>>{QStringLiteral("cancelled")}));
}

TEST_F(ChatStreamingManagerStreamEndTest, AFailureTextFailsTheTurnLocallyInATaskOfItsOwn)
{
    // A session that has no turn id yet takes the watch's.
    const std::shared_ptr<StreamingSession> unstarted = makeSession();
    manager->registry().storeSession(unstarted);
    manager->reportStreamFailure(unstarted, sessionTurnB, QStringLiteral("The stream broke."), sessionThread);
    // Nothing may happen inside the call itself; the error shows up only after the events are
    // pumped.
    EXPECT_EQ(unstarted->error(), std::nullopt);
    pumpEvents();
    EXPECT_EQ(unstarted->error(), QStringLiteral("The stream broke."));
    EXPECT_FALSE(unstarted->isSending);
    // The id ends in turn B, which shows that the session took over the turn id passed with the
    // failure.
    EXPECT_EQ(unstarted->completedMessage()->id, QStringLiteral("failed-") + sessionTurnB);
}

TEST_F(ChatStreamingManagerStreamEndTest, SnapshotsGoToTheRunningOrTheTerminalUpdate)
{
    TurnStateSnapshot running = terminalSessionSnapshot(sessionTurnA, "running");
    // The status inside `state` is set as well, and version 2 lets the renderer check below tell
    // that this snapshot was taken.
    running.state.status = QStringLiteral("running");
    running.version = 2;
    EXPECT_TRUE(runTask(manager->applyStreamSnapshot(session, sessionThread, running)));
    EXPECT_EQ(session->turnSessionStore().terminalState(), std::nullopt);
    EXPECT_EQ(session->turnSessionStore().rendererState().version, 2);

    EXPECT_TRUE(runTask(
        manager->applyStreamSnapshot(session, sessionThread, terminalSessionSnapshot(sessionTurnA, "completed"))));
    EXPECT_EQ(session->turnSessionStore().terminalState()->kind, SessionStoreEnd::completed);
    EXPECT_EQ(session->observedTerminalStatus, QStringLiteral("completed"));
    // Refused with false: a second, different end cannot overwrite the completed one.
    EXPECT_FALSE(
        runTask(manager->applyStreamSnapshot(session, sessionThread, terminalSessionSnapshot(sessionTurnA, "failed"))))
        << "the first end stays";

    // Three snapshots went in, two of them accepted. The comparison adds 1 or 0 per signpost call,
    // and the total of 1 shows that the first-event mark is not repeated.
    int firstEvents = 0;
    for (const RecordingSignposter::Call &call : runner.signposter.calls())
        firstEvents += call.kind == StreamEndSignpostKind::event && call.name == QStringLiteral("FirstStreamEvent");
    EXPECT_EQ(firstEvents, 1);
}

TEST_F(ChatStreamingManagerStreamEndTest, SnapshotsOfAReplacedSessionAreRefused)
{
    const std::shared_ptr<StreamingSession> replaced = makeSession();
    manager->registry().storeSession(replaced);
    EXPECT_FALSE(runTask(
        manager->applyStreamSnapshot(session, sessionThread, terminalSessionSnapshot(sessionTurnA, "completed"))));
    EXPECT_EQ(session->turnSessionStore().terminalState(), std::nullopt);
    // A refused snapshot must not count as the first stream event either, or the send's timing
    // would be marked by a stream that no longer belongs to the thread.
    EXPECT_FALSE(session->sendIntervals.sawStreamEvent);
}

} // namespace
} // namespace quorell::test
