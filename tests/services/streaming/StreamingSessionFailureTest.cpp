// Ending a session's turn from outside its event stream: a local failure and
// turn state snapshots loaded by restore and reconcile.

#include "services/streaming/StreamingSession.h"

#include "base/async/TaskHandle.h"
#include "models/chat/TurnStateSnapshot.h"
#include "tests/services/streaming/StreamingSessionFixture.h"
#include "tests/support/Async.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

using StreamingSessionFailureTest = StreamingSessionFixture;

// Checks how a turn ends or catches up without its event stream: `failLocally` closes it on the
// client, and `applyStateSnapshot` merges a state loaded from the server. A local failure builds a
// completed message from the answer received so far unless a final message already exists. For
// snapshots, the deciding question is whether `streamingTask` is still live. A live stream keeps
// its answer and refuses an ending from a snapshot, while a session without one takes the missing
// text from the snapshot.
const QString failureWorkerLost = QStringLiteral("worker_lost");

// A task that has not run yet: live until the events are pumped.
TaskHandle pendingStreamTask()
{
    return startTaskLater([](CancellationToken) -> QCoro::Task<void> { co_return; });
}

TurnStateSnapshot loadedSnapshot(const QString &turnId, const char *status)
{
    // The given status decides whether the snapshot ends the turn, so the same helper also serves
    // "running". The two texts differ from the "Deplo" the tests put in the buffer, which makes a
    // replay visible.
    TurnStateSnapshot snapshot = terminalSessionSnapshot(turnId, status);
    snapshot.state.answer = QStringLiteral("Deployed.");
    snapshot.state.scratchpad = QStringLiteral("Check the build");
    return snapshot;
}

// How often the end of the turn was rendered.
std::shared_ptr<int> countTerminalRenders(StreamingSession &session)
{
    // The counter is shared with the callback, so it stays valid whichever of the session and the
    // test's local variable goes first.
    auto count = std::make_shared<int>(0);
    session.onTerminalRendered = [count](StreamingSession &) { ++*count; };
    return count;
}

} // namespace

TEST_F(StreamingSessionFailureTest, FailingLocallyLeavesAFailureMessageThatKeepsWhatTheUserSaw)
{
    // A lost worker discards the partial answer and shows the error text instead. For another code
    // the rendered text wins over the shorter buffered "Half", and loses its thought block and
    // outer whitespace, giving "Half an answer". A buffer of just whitespace counts as no answer.
    const struct
    {
        const char *name;
        std::optional<QString> errorCode;
        std::optional<QString> userId;
        std::optional<QString> runId;
        const char *buffer;
        const char *rendered;
        const char *content;
    } cases[] = {
        {"lost worker", failureWorkerLost, QStringLiteral("user-1"), QStringLiteral("run-1"), "Half an answer", "",
            "This reply timed out. Please send again."},
        {"other code keeps the longer answer, cleaned", QStringLiteral("provider_error"), std::nullopt, std::nullopt,
            "Half", "  <thought>hmm</thought>Half an answer\n", "Half an answer"},
        {"no answer", std::nullopt, std::nullopt, std::nullopt, " \n", "", "This reply timed out. Please send again."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto session = makeSession();
        session->adoptTurnId(sessionTurnA);
        session->cancelRequested = true;
        session->terminalErrorCode = c.errorCode;
        session->terminalUserId = c.userId;
        session->logicalAgentRunId = c.runId;
        // The partial answer can sit in the buffer, in the renderer state or in both, so both are
        // filled from the row.
        session->answerBuffer = test::u8(c.buffer);
        editRenderer(*session, [&c](TurnRendererState &renderer) { renderer.answer = test::u8(c.rendered); });
        const auto renders = countTerminalRenders(*session);
        const auto changes = countSessionChanges(*session);

        // The reason is a code here and comes out as a readable sentence in `error()`; the next
        // test passes a sentence, which is kept as it is.
        session->failLocally(sessionThread, sessionTurnA, QStringLiteral("turn_runtime_timeout"));
        EXPECT_EQ(*changes, 1);
        EXPECT_EQ(*renders, 1);
        EXPECT_FALSE(session->isSending);
        EXPECT_FALSE(session->cancelRequested);
        EXPECT_EQ(session->error(), QStringLiteral("This reply timed out. Please send again."));
        // Has to be an `ASSERT`, because the next line dereferences the optional.
        ASSERT_TRUE(session->completedMessage());
        const ChatMessage &message = *session->completedMessage();
        EXPECT_EQ(message.id, QStringLiteral("failed-") + sessionTurnA);
        EXPECT_EQ(message.threadId, sessionThread);
        EXPECT_EQ(message.role, QStringLiteral("assistant"));
        EXPECT_EQ(message.content, test::u8(c.content));
        EXPECT_EQ(message.createdAt, clock.now());
        EXPECT_EQ(message.isEncrypted, false);
        EXPECT_EQ(message.tokenUsage, std::nullopt);
        EXPECT_TRUE(message.metadataFlag(QStringLiteral("is_local_failure")));
        // The local failure flag is set in all rows, but `is_error` is true just for the lost
        // worker, the row whose content is the error text by rule and not for lack of an answer.
        EXPECT_EQ(message.metadataFlag(QStringLiteral("is_error")), c.errorCode == failureWorkerLost);
        EXPECT_EQ(message.metadataText(QStringLiteral("turn_id")), sessionTurnA);
        // Without a logical run id the turn id stands in, so this key is always filled.
        EXPECT_EQ(message.metadataText(QStringLiteral("agent_run_id")), c.runId.value_or(sessionTurnA));
        EXPECT_EQ(message.metadataText(QStringLiteral("invoker_user_id")), c.userId);
        EXPECT_EQ(message.metadataText(QStringLiteral("error_code")), c.errorCode);
        // Four keys are always present, and an unknown user or error code leaves its key out
        // instead of storing an empty value. The rows therefore give 6, 5 and 4 entries.
        EXPECT_EQ(message.metadata->size(), 4 + (c.userId ? 1 : 0) + (c.errorCode ? 1 : 0));
    }
}

TEST_F(StreamingSessionFailureTest, FailingLocallyAfterTheFinalMessageKeepsIt)
{
    const auto session = makeSession();
    session->adoptTurnId(sessionTurnA);
    ChatMessage reply;
    reply.id = QStringLiteral("reply-1");
    reply.role = QStringLiteral("assistant");
    reply.content = QStringLiteral("Done");
    session->setCompletedMessage(reply);
    const auto renders = countTerminalRenders(*session);

    // The final message wins over a failure message, but the failure still sets the error, stops
    // sending and renders the end once.
    session->failLocally(sessionThread, sessionTurnA, QStringLiteral("The agent run failed. Please try again."));
    EXPECT_EQ(session->completedMessage(), reply);
    EXPECT_EQ(session->error(), QStringLiteral("The agent run failed. Please try again."));
    EXPECT_FALSE(session->isSending);
    EXPECT_EQ(*renders, 1);
}

TEST_F(StreamingSessionFailureTest, ALiveStreamKeepsTheEndAndTheAnswerToItself)
{
    const auto session = makeSession();
    session->adoptTurnId(sessionTurnA);
    session->answerBuffer = QStringLiteral("Deplo");
    // The events are not pumped in this test, so the task stays live until it is cancelled below.
    session->streamingTask = pendingStreamTask();
    const TurnSessionStore store = session->turnSessionStore();
    const auto changes = countSessionChanges(*session);

    // The stream will report the end itself. Taking it from the snapshot could close the turn
    // before the rest of the answer arrives, so the whole snapshot is refused and the store stays
    // equal to its copy.
    EXPECT_FALSE(session->applyStateSnapshot(loadedSnapshot(sessionTurnA, "failed")));
    EXPECT_EQ(session->turnSessionStore(), store);
    EXPECT_EQ(*changes, 0);

    // A running snapshot is accepted and moves the store to version 3, yet its answer and
    // scratchpad are not replayed, since the stream is still writing those texts.
    EXPECT_TRUE(session->applyStateSnapshot(loadedSnapshot(sessionTurnA, "running")));
    EXPECT_EQ(session->turnSessionStore().rendererState().version, 3);
    EXPECT_EQ(session->answerBuffer, QStringLiteral("Deplo"));
    EXPECT_EQ(session->turnSessionStore().rendererState().planning, QString());
    EXPECT_EQ(*changes, 1);

    // Requesting cancellation is enough; the task does not have to finish first. The same kind of
    // snapshot that was refused above now ends the turn.
    session->streamingTask->cancel();
    EXPECT_TRUE(session->applyStateSnapshot(loadedSnapshot(sessionTurnA, "failed")))
        << "a cancelled stream is no longer live";
    EXPECT_TRUE(session->turnSessionStore().terminalState());
}

TEST_F(StreamingSessionFailureTest, WithoutAStreamAnAppliedSnapshotReplaysWhatTheStreamDidNotBring)
{
    // The snapshot's answer replaces the buffer unless it is empty or facts already own the answer
    // of this same turn. Two spaces do replace "Deplo", because the test is for emptiness and not
    // for blank text. Owning the answer does not hold back the scratchpad, which still becomes the
    // planning text.
    const struct
    {
        const char *name;
        const char *status;
        std::optional<QString> factAnswerTurnId;
        const char *answer;
        const char *scratchpad;
        const char *answerAfter;
        const char *planningAfter;
    } cases[] = {
        {"running", "running", std::nullopt, "Deployed.", "Check the build", "Deployed.", "Check the build"},
        {"facts own the answer", "running", sessionTurnA, "Deployed.", "Check the build", "Deplo", "Check the build"},
        {"another turn's facts", "running", sessionTurnB, "Deployed.", "", "Deployed.", ""},
        {"blanks count", "running", std::nullopt, "  ", "", "  ", ""},
        {"nothing to replay", "running", std::nullopt, "", "", "Deplo", ""},
        // The ended store takes the scratchpad from the snapshot itself.
        {"ended", "completed", std::nullopt, "Deployed.", "Check the build", "Deployed.", "Check the build"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto session = makeSession();
        session->adoptTurnId(sessionTurnA);
        session->answerBuffer = QStringLiteral("Deplo");
        session->factAnswerTurnId = c.factAnswerTurnId;
        TurnStateSnapshot snapshot = loadedSnapshot(sessionTurnA, c.status);
        snapshot.state.answer = test::u8(c.answer);
        snapshot.state.scratchpad = test::u8(c.scratchpad);
        const auto changes = countSessionChanges(*session);

        EXPECT_TRUE(session->applyStateSnapshot(snapshot));
        // Storing the state and replaying both texts are announced together as one change.
        EXPECT_EQ(*changes, 1);
        EXPECT_EQ(session->answerBuffer, test::u8(c.answerAfter));
        EXPECT_EQ(session->turnSessionStore().rendererState().planning, test::u8(c.planningAfter));
    }

    const auto session = makeSession();
    session->adoptTurnId(sessionTurnA);
    TurnStateSnapshot otherThread = loadedSnapshot(sessionTurnA, "running");
    // Turn and status would be accepted, so the foreign thread is the sole reason for the refusal.
    otherThread.threadId = sessionUuid(0xb1);
    EXPECT_FALSE(session->applyStateSnapshot(otherThread));
    EXPECT_EQ(session->answerBuffer, QString()) << "a refused snapshot replays nothing";
}
