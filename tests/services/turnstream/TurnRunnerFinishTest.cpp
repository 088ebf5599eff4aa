// Finishing a turn: the final state applied once more, a failure sentence or
// the agent's saved reply, and onFinished only for the user the run was for.

#include "services/turnstream/TurnRunner.h"

#include "tests/services/TurnRunnerFixture.h"
#include "tests/support/Async.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::callLines;
using test::u8;

namespace {

const QString finishTurnId = QStringLiteral("6f1c2b9e-3a4d-4e5f-8a9b-0c1d2e3f4a5b");
const QString finishOtherTurnId = QStringLiteral("0b6c1a27-58f1-4b8e-9d7e-2f4a6c8e0a1b");
const QString finishThreadId = QStringLiteral("th1");
const QString savedSentence =
    QStringLiteral("The agent finished, but its reply could not be saved. Please send the request again.");

TurnStateSnapshot finalSnapshot(const char *status, const char *answer = "", const QString &turnId = finishTurnId)
{
    TurnStateSnapshot snapshot;
    snapshot.turnId = turnId;
    snapshot.threadId = finishThreadId;
    snapshot.userId = QStringLiteral("u1");
    snapshot.status = u8(status);
    snapshot.state.status = snapshot.status;
    snapshot.state.answer = u8(answer);
    return snapshot;
}

// An agent's reply in the thread; turnId, when given, goes into its metadata.
ChatMessage savedReply(const char *id, const std::optional<QString> &turnId = std::nullopt)
{
    ChatMessage message{
        .id = u8(id),
        .threadId = finishThreadId,
        .role = QStringLiteral("assistant"),
        .content = QStringLiteral("Saved answer"),
    };
    if (turnId)
        message.metadata = QMap<QString, AnyCodable>{{QStringLiteral("turn_id"), AnyCodable{*turnId}}};
    return message;
}

ChatMessage userPost(const char *id)
{
    ChatMessage message = savedReply(id);
    message.role = QStringLiteral("user");
    return message;
}

struct FinishFixture : test::TurnRunnerFixture
{
    TurnRunner runner = TurnRunnerFixture::runner();
    TurnRunner::RunState run = runState(finishTurnId, finishThreadId);

    void finish(const TurnStateSnapshot &snapshot) { test::runTask(runner.finishTurn(snapshot, run)); }

    std::optional<ChatMessage> loadReply(const TurnStateSnapshot &snapshot, const std::optional<QString> &messageId,
        const QString &turnId = finishTurnId)
    {
        return test::runTask(runner.loadFinalReply(finishThreadId, snapshot, turnId, messageId, {}));
    }
};

} // namespace

TEST(TurnRunnerFinish, AppliesTheFinalStateThenReportsTheReply)
{
    FinishFixture f;
    f.gate = true;
    f.run = f.runState(finishTurnId, finishThreadId);
    f.threadMessages[finishThreadId] = {savedReply("m1", finishTurnId)};

    // No earlier snapshot: the whole answer replaces what was shown.
    f.finish(finalSnapshot("completed", "Hello"));
    EXPECT_EQ(f.calls,
        callLines({"gate completed", "reset", "answer Hello", "tasks 0", "final completed", "load messages th1 5",
            "finished m1 completed"}));

    // On top of an applied state only the added words come, with their space.
    f.calls.clear();
    f.finish(finalSnapshot("completed", "Hello world"));
    EXPECT_EQ(f.calls,
        callLines(
            {"gate completed", "answer  world", "final completed", "load messages th1 5", "finished m1 completed"}));

    // Once the facts own the answer, the snapshot leaves it alone.
    f.calls.clear();
    f.run.cursor.ownsAnswer = true;
    f.finish(finalSnapshot("completed", "Something else"));
    EXPECT_EQ(f.calls,
        callLines({"gate completed", "final completed", "load messages th1 5", "finished m1 completed"}));
}

TEST(TurnRunnerFinish, ARefusedGateStopsEverything)
{
    FinishFixture f;
    f.gate = false;
    f.run = f.runState(finishTurnId, finishThreadId);
    f.finish(finalSnapshot("completed", "Hello"));
    EXPECT_EQ(f.calls, callLines({"gate completed"}));
    EXPECT_FALSE(f.run.previousCatchUpState);
}

TEST(TurnRunnerFinish, ShowsAFailureSentenceInPlaceOfAReply)
{
    // The facts failed the turn that the snapshot calls completed.
    {
        FinishFixture f;
        f.run.cursor.terminalOutcome = QStringLiteral("failed");
        f.finish(finalSnapshot("completed"));
        EXPECT_EQ(f.calls,
            QStringList({QStringLiteral("tasks 0"), QStringLiteral("final completed"),
                QStringLiteral("failure ") + savedSentence}));
    }
    // Without a place to show it, the reply is looked up after all.
    {
        FinishFixture f;
        f.run.cursor.terminalOutcome = QStringLiteral("failed");
        f.run.callbacks.onFailureText = {};
        f.finish(finalSnapshot("completed"));
        EXPECT_EQ(f.calls, callLines({"tasks 0", "final completed", "load messages th1 5", "finished - completed"}));
    }
    // A known failure code with no stored message: its sentence, nothing loaded.
    {
        FinishFixture f;
        TurnStateSnapshot failed = finalSnapshot("failed");
        failed.state.errorCode = QStringLiteral("claude_error");
        f.finish(failed);
        EXPECT_EQ(f.calls,
            callLines(
                {"tasks 0", "final failed", "failure Claude couldn't answer this message. You can send it again."}));
    }
    // With a stored message the sentence is dropped and the message looked up.
    {
        FinishFixture f;
        TurnStateSnapshot failed = finalSnapshot("failed");
        failed.state.errorCode = QStringLiteral("claude_error");
        f.run.cursor.terminalMessageId = QStringLiteral("m9");
        f.messagesById[QStringLiteral("m9")] = savedReply("m9", finishTurnId);
        f.finish(failed);
        EXPECT_EQ(f.calls,
            callLines({"tasks 0", "final failed", "load messages th1 5", "load message m9", "finished m9 failed"}));
    }
}

TEST(TurnRunnerFinish, ACancelledTurnFinishesWithoutLookingForAReply)
{
    FinishFixture f;
    f.run.cursor.terminalMessageId = QStringLiteral("m1");
    f.finish(finalSnapshot("cancelled"));
    EXPECT_EQ(f.calls, callLines({"tasks 0", "final cancelled", "finished - cancelled"}));
}

// The run's token fires as its account's session ends.
TEST(TurnRunnerFinish, ReportsNothingOnceTheRunWasCancelled)
{
    FinishFixture f;
    CancellationSource source;
    f.run = f.runState(finishTurnId, finishThreadId, source.token());
    source.cancel();
    f.finish(finalSnapshot("completed"));
    EXPECT_EQ(f.calls, callLines({"tasks 0", "final completed", "load messages th1 5"}));
}

TEST(TurnRunnerFinish, LoadsNoReplyForAnotherThreadOrAnUnfinishedTurn)
{
    FinishFixture f;
    f.threadMessages[finishThreadId] = {savedReply("m1", finishTurnId)};
    TurnStateSnapshot elsewhere = finalSnapshot("completed");
    elsewhere.threadId = QStringLiteral("th2");
    EXPECT_EQ(f.loadReply(elsewhere, QStringLiteral("m1")), std::nullopt);
    // A failure without a stored message has no reply either.
    EXPECT_EQ(f.loadReply(finalSnapshot("failed"), std::nullopt), std::nullopt);
    EXPECT_EQ(f.loadReply(finalSnapshot("running"), QStringLiteral("m1")), std::nullopt);
    EXPECT_TRUE(f.calls.isEmpty());
}

TEST(TurnRunnerFinish, FindsTheStoredMessageByItsId)
{
    // Among the newest: marked with the turn, otherwise unchanged.
    {
        FinishFixture f;
        ChatMessage unmarked = savedReply("m1");
        unmarked.createdAt = f.clock.now();
        f.threadMessages[finishThreadId] = {unmarked, savedReply("m2", finishTurnId)};
        const std::optional<ChatMessage> reply = f.loadReply(finalSnapshot("completed"), QStringLiteral("m1"));
        ChatMessage expected = unmarked;
        expected.metadata = QMap<QString, AnyCodable>{{QStringLiteral("turn_id"), AnyCodable{finishTurnId}}};
        EXPECT_EQ(reply, expected);
        EXPECT_EQ(f.calls, callLines({"load messages th1 5"}));
    }
    // Not among them (or its batch failed): loaded by id; its own turn id,
    // in another letter case, still names the turn.
    {
        FinishFixture f;
        f.threadMessages[finishThreadId] = {savedReply("m2", finishTurnId)};
        f.messagesById[QStringLiteral("m1")] = savedReply("m1", finishTurnId.toUpper());
        EXPECT_EQ(f.loadReply(finalSnapshot("completed"), QStringLiteral("m1")),
            savedReply("m1", finishTurnId.toUpper()));
        EXPECT_EQ(f.calls, callLines({"load messages th1 5", "load message m1"}));
    }
    // In the batch but of another turn: the copy loaded by id is judged too,
    // then the newest reply of the turn is taken.
    {
        FinishFixture f;
        f.threadMessages[finishThreadId] = {savedReply("m2", finishTurnId), savedReply("m1", finishOtherTurnId)};
        f.messagesById[QStringLiteral("m1")] = savedReply("m1", finishOtherTurnId);
        EXPECT_EQ(f.loadReply(finalSnapshot("completed"), QStringLiteral("m1")), savedReply("m2", finishTurnId));
        EXPECT_EQ(f.calls, callLines({"load messages th1 5", "load message m1"}));
    }
}

// A run whose account's session ended while its batch loaded asks nothing
// more: what it would ask goes with the session.
TEST(TurnRunnerFinish, ARunEndedWhileItsBatchLoadsAsksNothingMore)
{
    FinishFixture f;
    f.threadMessages[finishThreadId] = {savedReply("m2", finishTurnId)};
    f.messagesById[QStringLiteral("m1")] = savedReply("m1", finishTurnId);
    CancellationSource session;
    session.cancel();
    EXPECT_EQ(test::runTask(f.runner.loadFinalReply(finishThreadId, finalSnapshot("completed"), finishTurnId,
                  QStringLiteral("m1"), session.token())),
        std::nullopt);
    EXPECT_EQ(f.calls, callLines({"load messages th1 5"}));
}

TEST(TurnRunnerFinish, FallsBackToTheNewestReplyOfTheTurn)
{
    FinishFixture f;
    ChatMessage inOtherThread = savedReply("m4", finishTurnId);
    inOtherThread.threadId = QStringLiteral("th2");
    f.threadMessages[finishThreadId] = {savedReply("m1", finishTurnId), savedReply("m2", finishTurnId),
        savedReply("m3", finishOtherTurnId), userPost("m5"), inOtherThread};
    EXPECT_EQ(f.loadReply(finalSnapshot("completed"), std::nullopt), savedReply("m2", finishTurnId));

    // A reply that does not say which turn it answers is only taken by id.
    f.threadMessages[finishThreadId] = {savedReply("m1")};
    EXPECT_EQ(f.loadReply(finalSnapshot("completed"), std::nullopt), std::nullopt);

    // The cursor followed another turn: no lookup by id.
    f.calls.clear();
    f.threadMessages[finishThreadId] = {savedReply("m1", finishTurnId)};
    EXPECT_EQ(f.loadReply(finalSnapshot("completed"), QStringLiteral("m1"), finishOtherTurnId),
        savedReply("m1", finishTurnId));
    EXPECT_EQ(f.calls, callLines({"load messages th1 5"}));
}

TEST(TurnRunnerFinish, NeverAcceptsTurnIdsThatAreNoUUIDs)
{
    FinishFixture f;
    const QString plainTurn = QStringLiteral("turn-1");
    f.threadMessages[finishThreadId] = {savedReply("m1", plainTurn), savedReply("m2")};
    f.messagesById[QStringLiteral("m1")] = savedReply("m1", plainTurn);
    f.messagesById[QStringLiteral("m2")] = savedReply("m2");
    for (const char *id : {"m1", "m2"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(f.loadReply(finalSnapshot("completed", "", plainTurn), u8(id), plainTurn), std::nullopt);
    }
}

TEST(TurnRunnerFinish, StandsInForALostReplyOfAProviderFailure)
{
    FinishFixture f;
    TurnStateSnapshot failed = finalSnapshot("failed", "  The key was rejected.\n");
    failed.state.errorCode = QStringLiteral("provider_invalid_key");
    const std::optional<ChatMessage> reply = f.loadReply(failed, QStringLiteral("m1"));
    const ChatMessage expected{
        .id = QStringLiteral("m1"),
        .threadId = finishThreadId,
        .role = QStringLiteral("assistant"),
        .content = QStringLiteral("The key was rejected."),
        .metadata = QMap<QString, AnyCodable>{{QStringLiteral("is_error"), AnyCodable{true}},
            {QStringLiteral("turn_id"), AnyCodable{finishTurnId}},
            {QStringLiteral("error_code"), AnyCodable{QStringLiteral("provider_invalid_key")}}},
        .createdAt = f.clock.now(),
        .isEncrypted = false,
    };
    EXPECT_EQ(reply, expected);
    EXPECT_EQ(f.calls, callLines({"load messages th1 5", "load message m1"}));

    // A failure no provider prompt explains, no id or no text: no stand-in.
    failed.state.errorCode = QStringLiteral("claude_error");
    EXPECT_EQ(f.runner.makeErrorReply(failed, QStringLiteral("m1")), std::nullopt);
    failed.state.errorCode = QStringLiteral("provider_invalid_key");
    EXPECT_EQ(f.runner.makeErrorReply(failed, std::nullopt), std::nullopt);
    failed.state.answer = QStringLiteral(" \n ");
    EXPECT_EQ(f.runner.makeErrorReply(failed, QStringLiteral("m1")), std::nullopt);
}
