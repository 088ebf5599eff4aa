// The user's answers to a turn's waits through the streaming manager: which
// approval answers it takes, what the session shows on the way and after,
// and when the turn is watched again.

#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StreamingSessionWaits.h"
#include "services/streaming/TurnAnswerer.h"

#include "api/client/APIError.h"
#include "models/timeline/ApprovalCardViewModel.h"
#include "platform/net/TransportError.h"
#include "services/diagnostics/QAObservationLog.h"
#include "tests/services/streaming/ChatStreamingManagerTestSeam.h"
#include "tests/services/streaming/StreamingManagerFixture.h"
#include "tests/support/TaskOutcome.h"

#include <gtest/gtest.h>

#include <functional>

namespace quorell::test {
namespace {

// The two texts differ in the way out they offer: a renewable key can be renewed by answering from
// a signed-in device, a lasting one leaves only stopping the run and sending again.
const QString renewableKeyText = QStringLiteral(
    "Your answer wasn't sent: this run's encryption key expired after 24 hours. Answer from a device signed in with "
    "your encryption key, or stop the run.");
const QString lastingKeyText = QStringLiteral(
    "Your answer wasn't sent: this run's encryption key expired after 24 hours and can't be renewed. Stop the run "
    "and send your message again.");
const QString unresolvedText = QStringLiteral("Approval could not be resolved. Refresh and try again.");
const QString pendingQuestion = QStringLiteral("Which branch?");

// renewable picks which of the two expiry texts the manager shows. Other errors end in the
// unresolved text for an approval.
std::exception_ptr keyExpired(bool renewable)
{
    return std::make_exception_ptr(APIError(apierror::RunKeyExpired{renewable}));
}

// The lines written to "quorell.streaming" while it lives.
class StreamingLogCapture
{
public:
    // Takes over Qt's process-wide message handler and keeps the old one for the destructor to put
    // back. The captured lines are static, so they are cleared here to keep an earlier capture's
    // lines out of this one.
    StreamingLogCapture()
        : m_previous(qInstallMessageHandler(capture))
    {
        lines().clear();
    }
    // A copy would put the previous handler back a second time, possibly while the first capture
    // is still in use.
    StreamingLogCapture(const StreamingLogCapture &) = delete;
    StreamingLogCapture &operator=(const StreamingLogCapture &) = delete;
    ~StreamingLogCapture() { qInstallMessageHandler(m_previous); }

    // Static because Qt's handler is a plain function pointer with no object to store lines in.
    // Captures therefore share one list and should not overlap.
    static QStringList &lines()
    {
        static QStringList captured;
        return captured;
    }

private:
    // Messages of other categories are not passed on to the previous handler, so they stay silent
    // while a capture lives.
    static void capture(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        if (qstrcmp(context.category, "quorell.streaming") == 0)
            lines().append(message);
    }

    QtMessageHandler m_previous;
};

class ChatStreamingManagerAnswersTest : public StreamingManagerFixture
{
protected:
    // A manager whose thread follows turn A, waiting on approval 5 (4
    // consumed); watching a turn again is written down as "observe <turn>".
    std::shared_ptr<StreamingSession> waitingThread()
    {
        environment = AppEnvironment::development;
        ChatStreamingManager &streaming = makeManager();
        // Writes the target down, so a test can tell from the order in calls when the turn was
        // watched again and which turn it was.
        ChatStreamingManagerTestSeam::operations(streaming).turnObservationTargetHook =
            [this](const QString &, const QString &turnId) { calls << QStringLiteral("observe ") + turnId; };
        std::shared_ptr<StreamingSession> session = makeSession();
        session->adoptTurnId(sessionTurnA);
        // Approval 5 is open because the consumed version is 4. Once 5 counts as consumed, the
        // same approval takes no further answer.
        EXPECT_TRUE(session->applyTurnState(awaitingApprovalSessionSnapshot(sessionTurnA, 5, 4)));
        // The manager finds sessions by thread through the registry, so an answer reaches this
        // session only after it is stored.
        streaming.registry().storeSession(session);
        return session;
    }

    // The answer the approval card offers first for approval 5 of turn A.
    static ApprovalCardAction offeredAnswer()
    {
        const ApprovalCardViewModel card =
            ApprovalCardViewModel::make(answerableSessionApproval(5), sessionTurnA, ApprovalDisplayState::pending);
        // An ASSERT cannot be used in a function that returns a value. If the list is empty,
        // value(0) still gives a default action instead of reading out of range.
        EXPECT_FALSE(card.availableActions.isEmpty());
        return card.availableActions.value(0);
    }

    // A turn stream that runs until cancelled.
    static TaskHandle runStream(StreamingSession &session)
    {
        // The completion waited on is never finished, so cancelling the token is what ends this
        // stream. A test that leaves one running has to cancel it.
        session.startStreamingTask(
            [](CancellationToken token) -> QCoro::Task<void> { co_await SharedCompletion<void>().wait(token); });
        // The caller gets a handle of its own, because the session drops its handle when an answer
        // rests the stream and the test still needs to see the cancellation.
        return *session.streamingTask;
    }

    // Resolutions wait for the gate.
    void holdResolutions()
    {
        // The gate is read from the fixture when a resolution starts, so a test may assign a fresh
        // gate after this call and before the answer.
        resolveApproval = [this](ApprovalCardAction) -> QCoro::Task<void> { co_await resolveGate.wait(); };
    }

    QStringList qaLines(const StreamingSession &session) const
    {
        QStringList lines;
        for (const QAObservationLog::Entry &entry : session.qaLog->entries())
            lines << entry.text;
        return lines;
    }

    // Finishing or failing it settles the waiting resolution. A settled gate does not wait again,
    // which is why the loops assign a new one for each case.
    SharedCompletion<void> resolveGate;
};

TEST_F(ChatStreamingManagerAnswersTest, AnAcceptedApprovalAnswerRestsTheStreamAndWatchesTheTurnAgain)
{
    const std::shared_ptr<StreamingSession> session = waitingThread();
    const TaskHandle stream = runStream(*session);
    // This refusal belongs to turn B, so answering turn A must leave it in place.
    manager->records().setRefusedApprovalsAwaitingTurn({{sessionThread, {sessionTurnB, 2, QStringLiteral("Refused")}}});
    resolveApproval = [](ApprovalCardAction) -> QCoro::Task<void> { co_return; };
    const ApprovalCardAction action = offeredAnswer();

    // Returns before any request is made. The expectations up to the wait see the session as the
    // answer left it, with the event loop not yet run.
    const auto outcome = manager->answerer().answerApproval(sessionThread, action);

    ASSERT_TRUE(outcome);
    EXPECT_EQ(session->turnStatus, QStringLiteral("submitting"));
    // Raised from 4 to 5 right away, so a second tap on the same approval is refused while the
    // first is still on its way.
    EXPECT_EQ(session->consumedApprovalEvidenceVersion, 5);
    EXPECT_EQ(session->answeringApprovalEvidenceVersion, 5);
    // The session has let go of the stream, and the copied handle shows that it was cancelled and
    // not merely forgotten.
    EXPECT_EQ(session->streamingTask, std::nullopt);
    EXPECT_TRUE(stream.isCancelled());
    EXPECT_TRUE(calls.isEmpty()) << "the request goes out from a task of its own";
    EXPECT_EQ(manager->records().refusedApprovalsAwaitingTurn().size(), 1) << "another turn's refusal stays";

    EXPECT_EQ(runTask(outcome->wait()), ApprovalAnswerOutcome::accepted);
    // The order matters: the turn is watched again after the server has taken the answer.
    EXPECT_EQ(calls,
        QStringList({QStringLiteral("resolve %1 %2").arg(sessionTurnA, action.choice),
            QStringLiteral("observe ") + sessionTurnA}));
    // The first line was written when the server's state was applied in waitingThread(), so the
    // comparison starts at the second.
    EXPECT_EQ(qaLines(*session).mid(1),
        QStringList({QStringLiteral("Approval %1, approval approval-1").arg(action.choice),
            QStringLiteral("Approval %1 request succeeded").arg(action.choice)}))
        << "after the server's state";
    // Acceptance alone does not move the status on. That is left to the turn being watched again.
    EXPECT_EQ(session->turnStatus, QStringLiteral("submitting"));
}

TEST_F(ChatStreamingManagerAnswersTest, AnAnswerIsTakenOnlyForTheApprovalTheCardOffersNow)
{
    const struct
    {
        const char *name;
        // Changes the session, the action or the thread asked for, one of them per case, so each
        // refusal has a single cause.
        std::function<void(StreamingSession &, ApprovalCardAction &, QString &threadId)> edit;
        // Tells how far the checks got. Cases stopped by the thread, a stop, a running answer or
        // the turn id leave the held refusal alone, while those that fail on the approval itself
        // have already dropped it.
        bool heldRefusalSettled;
    } cases[] = {
        {"another thread", [](StreamingSession &, ApprovalCardAction &, QString &t) { t = sessionUuid(0xb1); }, false},
        {"a stop under way", [](StreamingSession &s, ApprovalCardAction &, QString &) { s.cancelRequested = true; },
            false},
        {"an answer in flight",
            [](StreamingSession &s, ApprovalCardAction &, QString &) { s.turnStatus = QStringLiteral("submitting"); },
            false},
        {"another turn", [](StreamingSession &, ApprovalCardAction &a, QString &) { a.turnId = sessionTurnB; }, false},
        {"the turn runs",
            [](StreamingSession &s, ApprovalCardAction &, QString &) {
                editRenderer(s, [](TurnRendererState &r) { r.status = QStringLiteral("running"); });
            },
            true},
        {"another version", [](StreamingSession &, ApprovalCardAction &a, QString &) { a.expectedVersion = 6; }, true},
        {"an answer the card does not offer",
            [](StreamingSession &, ApprovalCardAction &a, QString &) { a.label = QStringLiteral("Something else"); },
            true},
        {"already consumed",
            [](StreamingSession &s, ApprovalCardAction &, QString &) { s.consumedApprovalEvidenceVersion = 5; }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        collaborators.calls.clear();
        const std::shared_ptr<StreamingSession> session = waitingThread();
        // Held for the very approval being answered, turn A at version 5, so whether it is gone
        // shows which group of checks refused the answer.
        manager->records().setRefusedApprovalsAwaitingTurn(
            {{sessionThread, {sessionTurnA, 5, QStringLiteral("Refused")}}});
        ApprovalCardAction action = offeredAnswer();
        QString threadId = sessionThread;
        c.edit(*session, action, threadId);
        // Read after the edit, since one case sets the status itself and the answer must leave
        // that value alone.
        const QString statusBefore = session->turnStatus;

        EXPECT_FALSE(manager->answerer().answerApproval(threadId, action));
        // Gives a wrongly started task the chance to run. Without this the empty call list would
        // prove nothing, as requests go out later from their own task.
        pumpEvents();

        EXPECT_TRUE(calls.isEmpty()) << calls.join(u'\n').toStdString();
        EXPECT_EQ(session->turnStatus, statusBefore);
        EXPECT_EQ(session->answeringApprovalEvidenceVersion, std::nullopt);
        // For example, an action for turn B is stopped early and the refusal stays, while an
        // action expecting version 6 is compared with approval 5 and the refusal goes.
        EXPECT_EQ(manager->records().refusedApprovalsAwaitingTurn().isEmpty(), c.heldRefusalSettled)
            << "a refusal held for this turn goes once the answer reaches the card's checks";
    }
}

TEST_F(ChatStreamingManagerAnswersTest, AFailedApprovalAnswerIsRecordedAndTheApprovalComesBackWhileTheServerWaits)
{
    const struct
    {
        const char *name;
        std::exception_ptr error;
        QString text;
        bool keyExpired;
    } cases[] = {
        {"renewable key expired", keyExpired(true), renewableKeyText, true},
        {"lasting key expired", keyExpired(false), lastingKeyText, true},
        {"any other failure", std::make_exception_ptr(SampleError()), unresolvedText, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        collaborators.calls.clear();
        const std::shared_ptr<StreamingSession> session = waitingThread();
        const std::exception_ptr error = c.error;
        resolveApproval = [error](ApprovalCardAction) -> QCoro::Task<void> {
            std::rethrow_exception(error);
            // Not reached, but it makes the lambda a coroutine, so the error comes out when the
            // task is awaited and not from the call itself.
            co_return;
        };
        // Holds back the read that restores the approval, so the failed state can be checked
        // before it is replaced.
        SharedCompletion<void> loadGate;
        // The gate is captured by value and still opens when the test finishes its own copy,
        // because copies share one completion.
        loadTurnState = [loadGate](QString) -> QCoro::Task<TurnStateSnapshot> {
            co_await loadGate.wait();
            // The server still reports approval 5 open with 4 consumed, which is what lets the
            // approval come back.
            co_return awaitingApprovalSessionSnapshot(sessionTurnA, 5, 4);
        };
        const ApprovalCardAction action = offeredAnswer();

        EXPECT_EQ(runTask(manager->answerer().answerApproval(sessionThread, action)->wait()),
            ApprovalAnswerOutcome::failedRecorded);

        EXPECT_EQ(session->turnStatus, QStringLiteral("approval_failed"));
        EXPECT_EQ(session->error(), c.text);
        // The card is taken away until the server confirms that it still waits, so it cannot be
        // answered on a guess.
        EXPECT_EQ(session->approvalRequest, std::nullopt);
        EXPECT_EQ(session->approvalFailureEvidenceVersion, 5);
        // Each case has a new session, so the first failure gives 1.
        EXPECT_EQ(session->approvalFailureSerial, 1);
        // Kept for an expired key only, with the turn, the version and the text, so the reason can
        // be matched to exactly this approval later.
        EXPECT_EQ(session->approvalRecovery,
            c.keyExpired ? std::optional(StreamingSession::ApprovalRecovery{sessionTurnA, 5, c.text}) : std::nullopt);
        // A failed answer watches the turn again as well, since the answer had rested the stream.
        EXPECT_EQ(calls,
            QStringList({QStringLiteral("resolve %1 %2").arg(sessionTurnA, action.choice),
                QStringLiteral("observe ") + sessionTurnA}));
        // An expired key is announced because the user has to act on it. Other failures show their
        // text in the session without an announcement.
        EXPECT_EQ(collaborators.calls,
            c.keyExpired ? QStringList{QStringLiteral("announce ") + c.text} : QStringList());
        EXPECT_EQ(qaLines(*session).last(), QStringLiteral("Approval %1 request failed").arg(action.choice));
        ASSERT_TRUE(session->approvalRestoreRead);

        // The read runs in its own task after the outcome is known, so the test has to pump until
        // it has been asked for.
        ASSERT_TRUE(pumpUntil([&] { return calls.contains(QStringLiteral("load state ") + sessionTurnA); }));
        loadGate.finish();
        ASSERT_TRUE(pumpUntil([&] { return session->approvalRestoreRead->isFinished(); }));
        EXPECT_EQ(session->approvalRequest, answerableSessionApproval(5));
        EXPECT_EQ(session->turnStatus, QStringLiteral("awaiting_user"));
        EXPECT_EQ(session->error(), std::nullopt);
        // The failed answer had consumed version 5. That it is taken now shows the consumption no
        // longer stands in the way.
        EXPECT_TRUE(manager->answerer().answerApproval(sessionThread, action)) << "the approval can be answered again";
    }
}

TEST_F(ChatStreamingManagerAnswersTest, AFailedRestoreReadLeavesTheFailureShown)
{
    const std::shared_ptr<StreamingSession> session = waitingThread();
    resolveApproval = [](ApprovalCardAction) -> QCoro::Task<void> {
        throw SampleError();
        co_return;
    };

    EXPECT_EQ(runTask(manager->answerer().answerApproval(sessionThread, offeredAnswer())->wait()),
        ApprovalAnswerOutcome::failedRecorded);
    // Finished says only that the read has ended. The status and text below show that it restored
    // nothing.
    ASSERT_TRUE(pumpUntil([&] { return session->approvalRestoreRead->isFinished(); }));

    EXPECT_TRUE(calls.contains(QStringLiteral("load state ") + sessionTurnA));
    EXPECT_EQ(session->turnStatus, QStringLiteral("approval_failed"));
    EXPECT_EQ(session->error(), unresolvedText);
}

TEST_F(ChatStreamingManagerAnswersTest, AFailureTheSessionNoLongerShowsIsDiscardedAndTheTurnIsWatchedUnlessItNeedNotBe)
{
    const struct
    {
        const char *name;
        // Runs while the answer is in flight; true when the turn should be watched again.
        std::function<bool(StreamingSession &)> meanwhile;
    } cases[] = {
        {"a newer approval arrived",
            [](StreamingSession &s) {
                // Approval 6 takes the place of 5, so a failure that concerns 5 has nothing left
                // on screen to be attached to.
                EXPECT_TRUE(s.applyTurnState(awaitingApprovalSessionSnapshot(sessionTurnA, 6, 5)));
                return true;
            }},
        {"a newer approval arrived on a watched stream",
            [](StreamingSession &s) {
                EXPECT_TRUE(s.applyTurnState(awaitingApprovalSessionSnapshot(sessionTurnA, 6, 5)));
                // A stream is already following the turn, and watching it again would be a second
                // one.
                runStream(s);
                return false;
            }},
        {"the turn ended",
            [](StreamingSession &s) {
                // An ended turn has nothing more to report, so it is not watched either.
                s.setTurnSessionStore(endedSessionStore(sessionTurnA, SessionStoreEnd::completed));
                return false;
            }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        collaborators.calls.clear();
        const std::shared_ptr<StreamingSession> session = waitingThread();
        holdResolutions();
        resolveGate = {};
        const auto outcome = manager->answerer().answerApproval(sessionThread, offeredAnswer());
        ASSERT_TRUE(outcome);
        // The resolution must be under way before the session changes. Changing it earlier would
        // test the checks made before sending instead.
        ASSERT_TRUE(pumpUntil([&] { return !calls.isEmpty(); }));
        const bool watchAgain = c.meanwhile(*session);
        // Taken after the change, so it is the newer approval, if there is one, that must survive
        // the failure.
        const auto approvalBefore = session->approvalRequest;

        resolveGate.fail(std::make_exception_ptr(SampleError()));

        EXPECT_EQ(runTask(outcome->wait()), ApprovalAnswerOutcome::discarded);
        EXPECT_EQ(calls.contains(QStringLiteral("observe ") + sessionTurnA), watchAgain);
        EXPECT_EQ(session->approvalRequest, approvalBefore) << "the newer approval stays shown";
        EXPECT_EQ(session->error(), std::nullopt);
        // Discarded leaves no trace: no failed version and no restore read, unlike an outcome of
        // failedRecorded.
        EXPECT_EQ(session->approvalFailureEvidenceVersion, std::nullopt);
        EXPECT_EQ(session->approvalRestoreRead, std::nullopt);
        // The stream started by one of the cases does not end by itself, so it is cancelled before
        // the next case.
        if (session->streamingTask)
            session->streamingTask->cancel();
    }
}

TEST_F(ChatStreamingManagerAnswersTest, AFailureOfAReplacedSessionIsDiscardedWithoutTouchingEither)
{
    const std::shared_ptr<StreamingSession> session = waitingThread();
    holdResolutions();
    const auto outcome = manager->answerer().answerApproval(sessionThread, offeredAnswer());
    ASSERT_TRUE(pumpUntil([&] { return !calls.isEmpty(); }));
    std::shared_ptr<StreamingSession> replacement = makeSession();
    replacement->adoptTurnId(sessionTurnB);
    // Takes the old session's place in the registry. The test keeps the old one alive through its
    // own pointer, to see that it is left alone.
    manager->registry().storeSession(replacement);

    // An expired key is the failure that would normally be announced, which makes the silence
    // checked below meaningful.
    resolveGate.fail(keyExpired(true));

    EXPECT_EQ(runTask(outcome->wait()), ApprovalAnswerOutcome::discarded);
    // Just the resolution itself: neither the old turn A nor the new turn B is watched because of
    // this failure.
    EXPECT_EQ(calls, QStringList{QStringLiteral("resolve %1 %2").arg(sessionTurnA, offeredAnswer().choice)});
    // The old session keeps the status it had when the answer left, as nothing is written to a
    // session that has been replaced.
    EXPECT_EQ(session->turnStatus, QStringLiteral("submitting"));
    EXPECT_EQ(session->error(), std::nullopt);
    EXPECT_EQ(replacement->error(), std::nullopt);
    EXPECT_TRUE(collaborators.calls.isEmpty()) << "nothing to announce for a session gone";
}

TEST_F(ChatStreamingManagerAnswersTest, AnAnswerOutlivingTheManagerStillGivesItsOutcome)
{
    for (const bool succeeds : {true, false}) {
        SCOPED_TRACE(succeeds ? "accepted" : "failed");
        const std::shared_ptr<StreamingSession> session = waitingThread();
        holdResolutions();
        resolveGate = {};
        const auto outcome = manager->answerer().answerApproval(sessionThread, offeredAnswer());
        ASSERT_TRUE(pumpUntil([&] { return !calls.isEmpty(); }));

        // Destroyed while the request is open. The outcome and the gate are held by the test, so
        // both can still be settled.
        manager.reset();
        if (succeeds)
            resolveGate.finish();
        else
            resolveGate.fail(std::make_exception_ptr(SampleError()));

        // A success stays a success, because the server has taken the answer. A failure is
        // discarded, because there is no manager left to record it.
        EXPECT_EQ(runTask(outcome->wait()),
            succeeds ? ApprovalAnswerOutcome::accepted : ApprovalAnswerOutcome::discarded);
        EXPECT_EQ(session->error(), std::nullopt);
    }
}

TEST_F(ChatStreamingManagerAnswersTest, AnAnswerOfAManagerGoneBeforeItsRequestIsDiscarded)
{
    waitingThread();
    resolveApproval = [](ApprovalCardAction) -> QCoro::Task<void> { co_return; };
    const auto outcome = manager->answerer().answerApproval(sessionThread, offeredAnswer());
    // The manager goes before the event loop has run, so the answer's task has not yet sent its
    // request. The outcome must still settle, or a waiting caller would hang.
    manager.reset();

    EXPECT_EQ(runTask(outcome->wait()), ApprovalAnswerOutcome::discarded);
    EXPECT_TRUE(calls.isEmpty());
}

// Adds a question to the waiting thread. Answering or resuming must clear the approval too, so the
// fixture sets both waits at once.
class ChatStreamingManagerQuestionTest : public ChatStreamingManagerAnswersTest
{
protected:
    // Turn A asks pendingQuestion at renderer version 7.
    std::shared_ptr<StreamingSession> askingThread()
    {
        const std::shared_ptr<StreamingSession> session = waitingThread();
        // The version the question was asked at. It becomes the floor's version when the question
        // is answered.
        editRenderer(*session, [](TurnRendererState &r) { r.version = 7; });
        session->waits().showQuestion(pendingQuestion, false);
        // Leftover approval state, put there so the tests can show that an answer or a resume
        // clears it.
        session->answeringApprovalEvidenceVersion = 5;
        session->approvalRequest = answerableSessionApproval(5);
        return session;
    }

    // The server's reply to an answer: turn A running at version 9, still asking question.
    static TurnStateSnapshot answerReply(std::optional<QString> question)
    {
        TurnStateSnapshot reply = terminalSessionSnapshot(sessionTurnA, "running");
        // Above the question's version 7, so a test can tell whether the floor was moved up to the
        // reply.
        reply.version = 9;
        reply.state.clarificationQuestion = std::move(question);
        return reply;
    }
};

TEST_F(ChatStreamingManagerQuestionTest, AnAnswerRaisesTheFloorAndItsAcceptanceMarksIt)
{
    const struct
    {
        const char *name;
        std::optional<QString> replyQuestion;
        // Whether the reply acknowledges this question. Asking a different one does not mark the
        // floor, which then stays at version 7.
        bool marked;
    } cases[] = {
        {"reply without a question", std::nullopt, true},
        {"reply still asking the same question", pendingQuestion, true},
        {"reply asking another question", QStringLiteral("Which region?"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        collaborators.calls.clear();
        const std::shared_ptr<StreamingSession> session = askingThread();
        answerTurn = answering(answerReply(c.replyQuestion));
        // Counts the notifications from here on, so setting up the session is not included.
        const auto changes = countSessionChanges(*session);

        manager->answerer().answerQuestion(sessionThread, QStringLiteral("main"));

        // Status, question and approval change together in one notification, so no observer sees a
        // half-cleared session.
        EXPECT_EQ(*changes, 1);
        EXPECT_EQ(session->turnStatus, QStringLiteral("resuming"));
        EXPECT_EQ(session->clarificationQuestion(), std::nullopt);
        EXPECT_EQ(session->approvalRequest, std::nullopt);
        EXPECT_EQ(session->answeringApprovalEvidenceVersion, std::nullopt);
        ASSERT_TRUE(session->answeredQuestionFloor);
        // Copied before the reply arrives. The later comparison shows that turn and text stay and
        // that only the version and the mark may move.
        const StreamingSession::AnsweredQuestionFloor raised = *session->answeredQuestionFloor;
        EXPECT_EQ(raised.turnId, sessionTurnA);
        EXPECT_EQ(raised.version, 7);
        EXPECT_EQ(raised.text, pendingQuestion);
        // Not yet acknowledged: the floor is raised before the request goes out, so that an old
        // state asking the same question can be told from a new one.
        EXPECT_FALSE(raised.responded);

        // Two calls, the answer and then the renewed watching, which happens whatever the reply
        // asks.
        ASSERT_TRUE(pumpUntil([&] { return calls.size() == 2; }));
        EXPECT_EQ(calls,
            QStringList(
                {QStringLiteral("answer %1 main").arg(sessionTurnA), QStringLiteral("observe ") + sessionTurnA}));
        StreamingSession::AnsweredQuestionFloor expected = raised;
        // An acknowledged answer raises the floor from 7 to 9. For "Which region?" it stays at 7,
        // so that question at version 9 lies above it.
        if (c.marked) {
            expected.version = 9;
            expected.responded = true;
        }
        EXPECT_EQ(session->answeredQuestionFloor, expected);
    }
}

TEST_F(ChatStreamingManagerQuestionTest, OnlyAnExpiredKeyPutsTheRefusedQuestionBack)
{
    const struct
    {
        const char *name;
        std::exception_ptr error;
        bool questionShown;
        bool questionBack;
    } cases[] = {
        {"lasting key expired", keyExpired(false), true, true},
        {"key expired with no question shown", keyExpired(false), false, false},
        {"network failure",
            std::make_exception_ptr(net::TransportError(net::TransportError::Code::cannotConnectToHost)), true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        collaborators.calls.clear();
        const std::shared_ptr<StreamingSession> session = askingThread();
        // Removed before answering, so even with an expired key there is no question to put back.
        if (!c.questionShown)
            session->setClarificationQuestion(std::nullopt);
        const std::exception_ptr error = c.error;
        answerTurn = [error](QString) -> QCoro::Task<TurnStateSnapshot> {
            std::rethrow_exception(error);
            co_return TurnStateSnapshot();
        };

        manager->answerer().answerQuestion(sessionThread, QStringLiteral("main"));
        // The floor is withdrawn in each of these cases, since an answer that failed must not hold
        // back the question it was for.
        ASSERT_TRUE(pumpUntil([&] { return !session->answeredQuestionFloor; }));
        // Lets remaining tasks run, so a late observation or announcement would still be caught
        // below.
        pumpEvents();

        EXPECT_FALSE(calls.contains(QStringLiteral("observe ") + sessionTurnA));
        if (c.questionBack) {
            EXPECT_EQ(session->turnStatus, QStringLiteral("awaiting_user"));
            EXPECT_EQ(session->clarificationQuestion(), pendingQuestion);
            // The user's own text comes back with the reason, found by the question it was typed
            // for, so the answer need not be written again.
            EXPECT_EQ(session->waits().recoveredAnswer(pendingQuestion),
                (RecoveredAnswer{QStringLiteral("main"), lastingKeyText}));
            EXPECT_EQ(collaborators.calls, QStringList{QStringLiteral("announce ") + lastingKeyText});
        } else {
            // Without the question put back, the session goes on showing that it is resuming, and
            // nothing is announced.
            EXPECT_EQ(session->turnStatus, QStringLiteral("resuming"));
            EXPECT_EQ(session->clarificationQuestion(), std::nullopt);
            EXPECT_EQ(session->clarificationRecovery, std::nullopt);
            EXPECT_EQ(calls, QStringList{QStringLiteral("answer %1 main").arg(sessionTurnA)});
            EXPECT_TRUE(collaborators.calls.isEmpty());
        }
    }
}

TEST_F(ChatStreamingManagerQuestionTest, AReplyForAReplacedSessionOnlyWatchesTheThreadAgain)
{
    const std::shared_ptr<StreamingSession> session = askingThread();
    SharedCompletion<void> gate;
    // Holds the reply until the thread has a new session. The captured copy of the gate opens
    // along with the test's own.
    answerTurn = [gate](QString) -> QCoro::Task<TurnStateSnapshot> {
        co_await gate.wait();
        co_return answerReply(std::nullopt);
    };
    manager->answerer().answerQuestion(sessionThread, QStringLiteral("main"));
    ASSERT_TRUE(pumpUntil([&] { return !calls.isEmpty(); }));
    const auto floor = session->answeredQuestionFloor;
    std::shared_ptr<StreamingSession> replacement = makeSession();
    replacement->adoptTurnId(sessionTurnB);
    manager->registry().storeSession(replacement);

    gate.finish();

    ASSERT_TRUE(pumpUntil([&] { return calls.size() == 2; }));
    // The observation follows the thread's current session, so it names turn B although the reply
    // was for turn A.
    EXPECT_EQ(calls.last(), QStringLiteral("observe ") + sessionTurnB);
    // A reply without a question would have marked the floor at version 9. It stays as it was
    // because its session has been replaced.
    EXPECT_EQ(session->answeredQuestionFloor, floor);
}

TEST_F(ChatStreamingManagerQuestionTest, AnAnswerOrResumeWithoutATurnDoesNothing)
{
    makeManager();
    // No turn id is adopted here, so the thread is known but there is no turn an answer could go
    // to.
    std::shared_ptr<StreamingSession> session = makeSession();
    session->setClarificationQuestion(pendingQuestion);
    manager->registry().storeSession(session);
    const auto changes = countSessionChanges(*session);

    manager->answerer().answerQuestion(sessionThread, QStringLiteral("main"));
    manager->answerer().resumePausedTurn(sessionThread);
    // The other two calls name a thread with no stored session, which must be just as harmless.
    manager->answerer().answerQuestion(sessionUuid(0xb1), QStringLiteral("main"));
    manager->answerer().resumePausedTurn(sessionUuid(0xb1));
    pumpEvents();

    // Not even the status changes: the question stays shown instead of disappearing without an
    // answer having been sent.
    EXPECT_EQ(*changes, 0);
    EXPECT_EQ(session->clarificationQuestion(), pendingQuestion);
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(ChatStreamingManagerQuestionTest, ResumingClearsTheWaitsAndAFailedResumeIsOnlyLogged)
{
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failed" : "resumed");
        calls.clear();
        // Made anew for each case, so the constructor clears the lines of the case before.
        const StreamingLogCapture log;
        const std::shared_ptr<StreamingSession> session = askingThread();
        if (fails) {
            resumeTurn = [](QString) -> QCoro::Task<TurnStateSnapshot> {
                throw SampleError();
                co_return TurnStateSnapshot();
            };
        } else {
            // The reply still asks the question. Were it applied, the question would return and
            // the count of changes would rise above 1.
            resumeTurn = answering(answerReply(pendingQuestion));
        }
        const auto changes = countSessionChanges(*session);

        manager->answerer().resumePausedTurn(sessionThread);

        EXPECT_EQ(*changes, 1);
        EXPECT_EQ(session->turnStatus, QStringLiteral("resuming"));
        EXPECT_EQ(session->clarificationQuestion(), std::nullopt);
        EXPECT_EQ(session->approvalRequest, std::nullopt);
        EXPECT_EQ(session->answeringApprovalEvidenceVersion, std::nullopt);

        ASSERT_TRUE(pumpUntil([&] { return !calls.isEmpty(); }));
        pumpEvents();
        // Just the resume: neither its success nor its failure makes the manager watch the turn
        // from here.
        EXPECT_EQ(calls, QStringList{QStringLiteral("resume ") + sessionTurnA});
        EXPECT_EQ(*changes, 1) << "the reply is not used";
        // A failure leaves this one log line and does not touch the session. A success logs
        // nothing.
        EXPECT_EQ(StreamingLogCapture::lines(),
            fails ? QStringList{QStringLiteral("⚠️ resumeTurn(%1) failed: The sample failed.").arg(sessionTurnA)}
                  : QStringList());
    }
}

} // namespace
} // namespace quorell::test
