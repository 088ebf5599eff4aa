/*
 * Checks how a stop is carried through, from the press to a confirmed end, a take-over by the
 * stream or a give-up. Tests script the answers to the stop request (cancelTurn) and to the state
 * checks (loadTurnState), then drive coroutines with pumpEvents and a manual clock, so a wait of
 * ninety seconds passes at once. The backend-facing steps and waits leave lines in calls, whose
 * order and count show what was sent and when. Session fields, the stopper's confirmations and the
 * manager's records show what the stop left behind. A second fixture covers stops that a queued
 * message causes during a thread state update.
 */
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/TurnStopper.h"

#include "services/diagnostics/QAObservationLog.h"
#include "tests/services/streaming/ChatStreamingManagerTestSeam.h"
#include "tests/services/streaming/StreamingManagerFixture.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// Agent run expected beside the turn id in a suppression record for a cancelled turn; a record
// with the right turn but another run would fail the comparison.
const QString stopAgentRun = sessionUuid(0xa3);
const QString unconfirmedStopText = QStringLiteral("Stop request was not confirmed. Checking the turn status…");

// A state of the thread's turn as the backend reports it.
TurnStateSnapshot stopState(const QString &turnId, const char *status)
{
    return terminalSessionSnapshot(turnId, status);
}

// Keeps the log's order, which the give-up test relies on when it reads the last entry as the
// outcome.
QStringList qaTexts(const StreamingSession &session)
{
    QStringList texts;
    for (const QAObservationLog::Entry &entry : session.qaLog->entries())
        texts << entry.text;
    return texts;
}

// Narrows the recorded calls to the waits, in order, so a whole back-off schedule can be compared
// without the state loads between them.
QStringList sleepsIn(const QStringList &calls)
{
    return calls.filter(QStringLiteral("sleep "));
}

class ChatStreamingManagerStopTest : public StreamingManagerFixture
{
protected:
    void SetUp() override
    {
        StreamingManagerFixture::SetUp();
        // Set after the base set-up, so a value assigned there cannot replace this one.
        environment = AppEnvironment::development;
    }

    void TearDown() override
    {
        // The stream sleeps on the fixture's clock, so it is cancelled before the base class takes
        // its parts down.
        if (liveStream)
            liveStream->cancel();
        StreamingManagerFixture::TearDown();
    }

    // A stream that runs until it is cancelled.
    void startLiveStream(StreamingSession &session)
    {
        // A thousand hours lies far beyond the ninety seconds that an observation can move the
        // clock, so the stream never ends by itself during a test. Passing the token is what lets
        // a cancel wake the sleep.
        session.startStreamingTask([this](CancellationToken token) -> QCoro::Task<void> {
            co_await clock.sleep(std::chrono::hours(1000), token);
        });
        // A copy of the handle outlives the session's own field, which is emptied when the last
        // check cuts the stream; the test can then still ask whether the task was cancelled.
        liveStream = session.streamingTask;
    }

    // Stops the thread's turn and runs its observation to the end.
    TaskHandle stopAndConfirm(ChatStreamingManager &streaming, StreamingSession &session)
    {
        streaming.stopper().stopTurn(sessionThread);
        // The handle is copied before the clock runs, because the observation clears the session's
        // field when it ends. With no observation, value_or supplies a default handle instead of
        // reading an empty optional.
        const TaskHandle observation = session.cancellationObservationTask.value_or(TaskHandle());
        // EXPECT rather than ASSERT, since a fatal assertion returns without a value and does not
        // compile in a function that returns a handle.
        EXPECT_TRUE(finishOnClock(observation));
        return observation;
    }

    // Ends the completed turn's reconciliation at once; whether with the
    // final message is up to message.
    void reconcileWith(ChatStreamingManager &streaming, std::shared_ptr<StreamingSession> session, bool withMessage)
    {
        // Swaps the manager's own operation for this one, so it has to be called after makeManager
        // and before the stop. The lambda shares ownership of the session and writes to the
        // fixture's calls.
        ChatStreamingManagerTestSeam::operations(streaming).completedTurnReconciliationOperation =
            [this, session, withMessage](QString threadId) -> QCoro::Task<bool> {
            calls << QStringLiteral("reconcile ") + threadId;
            if (withMessage) {
                ChatMessage reply;
                reply.id = QStringLiteral("reply-1");
                session->setCompletedMessage(reply);
                // The operation itself ends the send here; with withMessage false it leaves
                // isSending alone and returns false.
                session->isSending = false;
            }
            co_return withMessage;
        };
    }

    // Empty until startLiveStream runs, and overwritten by each later call, so a test that starts
    // several streams has to cancel the earlier one itself.
    std::optional<TaskHandle> liveStream;
};

// With no usable turn id there is nothing to name in a request, so the stop only marks the
// session: it shows as stopping, but no request goes out and no observation begins. An empty id
// counts as missing for the request, yet the log tells the two apart: the empty one is written as
// "turn " with nothing after it.
TEST_F(ChatStreamingManagerStopTest, StopWithoutATurnIdStaysLocal)
{
    const struct
    {
        const char *name;
        std::optional<QString> turnId;
        QString qaLine;
    } cases[] = {
        {"no turn id", std::nullopt, QStringLiteral("Stop, turn not yet known")},
        {"empty turn id", QString(), QStringLiteral("Stop, turn ")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        ChatStreamingManager &streaming = makeManager();
        std::shared_ptr<StreamingSession> session = storedSession(std::nullopt);
        session->setTurnId(c.turnId);
        // Starting from a session that is not sending and has an error makes both effects visible:
        // the stop turns isSending on and clears the error.
        session->isSending = false;
        session->setError(QStringLiteral("Earlier failure"));

        streaming.stopper().stopTurn(sessionThread);
        pumpEvents();

        EXPECT_TRUE(calls.isEmpty());
        EXPECT_FALSE(session->cancellationObservationTask);
        EXPECT_TRUE(session->cancelRequested);
        EXPECT_FALSE(session->cancelAcknowledged);
        EXPECT_TRUE(session->isSending);
        EXPECT_EQ(session->error(), std::nullopt);
        EXPECT_EQ(session->stopRequestedAt, clock.now());
        EXPECT_EQ(session->effectiveStatus(), QStringLiteral("stopping"));
        EXPECT_EQ(qaTexts(*session), QStringList{c.qaLine});
    }
}

// A stop pressed too early is remembered in the session and sent after the id is adopted. The
// second press, two seconds later, must not move stopRequestedAt, which still holds the time of
// the first.
TEST_F(ChatStreamingManagerStopTest, StopBeforeTheTurnIdIsSentOnceTheIdArrives)
{
    ChatStreamingManager &streaming = makeManager();
    std::shared_ptr<StreamingSession> session = storedSession(std::nullopt);
    streaming.stopper().stopTurn(sessionThread);
    const QDateTime firstPress = clock.now();
    clock.advance(std::chrono::seconds(2));
    streaming.stopper().stopTurn(sessionThread);
    pumpEvents();
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(session->stopRequestedAt, firstPress);

    // The start request returned the turn id.
    cancelTurn = answering(stopState(sessionTurnA, "cancelled"));
    session->adoptTurnId(sessionTurnA);
    // The last argument says whether a stop request has to be sent. No backend has acknowledged
    // the early stop, so it is true here and the "cancel" call follows.
    streaming.stopper().observeCancellation(session, sessionTurnA, !session->cancelAcknowledged);
    ASSERT_TRUE(session->cancellationObservationTask);
    ASSERT_TRUE(finishOnClock(*session->cancellationObservationTask));

    // The rendered end refreshes the thread lists.
    EXPECT_EQ(calls,
        (QStringList{QStringLiteral("cancel ") + sessionTurnA,
            QStringLiteral("refresh thread lists ") + sessionThread}));
    EXPECT_FALSE(session->isSending);
    EXPECT_EQ(session->confirmedCancelledTurnId(), sessionTurnA);
    EXPECT_EQ(streaming.records().cancelledTurnsPendingLocalSuppression.value(sessionThread),
        (CancelledTurnSuppression{sessionTurnA, stopAgentRun}));
    // The observation has cleaned up after itself.
    EXPECT_TRUE(streaming.stopper().confirmations().isEmpty());
    EXPECT_FALSE(session->cancellationObservationTask);
    EXPECT_FALSE(session->cancellationObservationGeneration);
    EXPECT_TRUE(qaTexts(*session).contains(
        QStringLiteral("Stop request for turn %1, response status cancelled").arg(sessionTurnA)));
}

// Pressing stop again while an observation runs joins it: no second request, no second
// confirmation entry, and the time, steps and tools noted at the first press stay as they were.
TEST_F(ChatStreamingManagerStopTest, ASecondPressKeepsTheFirstAndJoinsItsObservation)
{
    ChatStreamingManager &streaming = makeManager();
    std::shared_ptr<StreamingSession> session = storedSession();
    // One step and one running tool form the picture that the first press has to capture.
    editRenderer(*session, [](TurnRendererState &state) {
        state.trace = {sessionStep(TurnTraceStep::Kind::tool, 1)};
        state.toolsInProgress = {QStringLiteral("Search")};
    });
    cancelTurn = answering(stopState(sessionTurnA, "running"));
    loadTurnState = answering(stopState(sessionTurnA, "running"));

    streaming.stopper().stopTurn(sessionThread);
    const QDateTime firstPress = clock.now();
    const TaskHandle observation = *session->cancellationObservationTask;
    pumpEvents();
    // The first check follows the stop request at once.
    EXPECT_EQ(calls,
        (QStringList{QStringLiteral("cancel ") + sessionTurnA, QStringLiteral("load state ") + sessionTurnA,
            QStringLiteral("sleep 1000")}));

    // The turn moves on between the presses to two steps and another tool. If the second press
    // captured again, stepsAtStop would hold 2 steps and the tool would be Write.
    editRenderer(*session, [](TurnRendererState &state) {
        state.trace.append(sessionStep(TurnTraceStep::Kind::tool, 2));
        state.toolsInProgress = {QStringLiteral("Write")};
    });
    // Half of the first 1000 ms wait, so the second press meets the observation asleep, with no
    // further check due.
    clock.advance(std::chrono::milliseconds(500));
    streaming.stopper().stopTurn(sessionThread);
    pumpEvents();

    EXPECT_EQ(session->stopRequestedAt, firstPress);
    EXPECT_EQ(session->stepsAtStop.size(), 1);
    EXPECT_EQ(session->toolsInProgressAtStop, QStringList{QStringLiteral("Search")});
    EXPECT_EQ(session->cancellationObservationTask, observation);
    EXPECT_EQ(streaming.stopper().confirmations().size(), 1);
    EXPECT_EQ(calls.count(QStringLiteral("cancel ") + sessionTurnA), 1);

    // Cancelled (as at an account reset), the observation ends without a trace.
    observation.cancel();
    ASSERT_TRUE(finishOnClock(observation));
    // Still the single load from before: the cancel ends the wait without another check and
    // without the give-up, so stopUnconfirmed stays false and the user's stop stays in place.
    EXPECT_EQ(calls.count(QStringLiteral("load state ") + sessionTurnA), 1);
    EXPECT_TRUE(session->cancelRequested);
    EXPECT_TRUE(session->isSending);
    EXPECT_FALSE(session->stopUnconfirmed);
    EXPECT_TRUE(streaming.stopper().confirmations().isEmpty());
}

// While a stream is running, a cancelled status from the request or from a check counts only as an
// acknowledgement. The end is not applied, the send goes on and no suppression is recorded, until
// the stream itself has put the end into the session's store.
TEST_F(ChatStreamingManagerStopTest, AnEndAnsweredWhileTheStreamRunsIsLeftToTheStream)
{
    ChatStreamingManager &streaming = makeManager();
    std::shared_ptr<StreamingSession> session = storedSession();
    startLiveStream(*session);
    pumpEvents();
    cancelTurn = answering(stopState(sessionTurnA, "cancelled"));
    loadTurnState = answering(stopState(sessionTurnA, "cancelled"));

    streaming.stopper().stopTurn(sessionThread);
    const TaskHandle observation = *session->cancellationObservationTask;
    pumpEvents();
    EXPECT_EQ(calls.count(QStringLiteral("load state ") + sessionTurnA), 1);
    EXPECT_TRUE(session->isSending);
    EXPECT_TRUE(session->cancelAcknowledged);
    EXPECT_FALSE(session->turnSessionStore().terminalState());
    EXPECT_FALSE(streaming.records().cancelledTurnsPendingLocalSuppression.contains(sessionThread));

    // The stream brings the end; the next check meets it in the store.
    ASSERT_TRUE(session->applyTerminalState(stopState(sessionTurnA, "cancelled")));
    ASSERT_TRUE(finishOnClock(observation));

    // The count stays at 1 because the check after the wait finds the end in the store first and
    // has no need to ask the backend.
    EXPECT_EQ(calls.count(QStringLiteral("load state ") + sessionTurnA), 1);
    EXPECT_FALSE(session->isSending);
    EXPECT_TRUE(session->cancelRequested);
    EXPECT_TRUE(session->stoppedTurn());
    EXPECT_EQ(streaming.records().cancelledTurnsPendingLocalSuppression.value(sessionThread),
        (CancelledTurnSuppression{sessionTurnA, stopAgentRun}));
    ASSERT_TRUE(session->streamingTask);
    // Settling the stop this way leaves the stream's task uncancelled.
    EXPECT_FALSE(session->streamingTask->isCancelled());
}

// The end reaches the store while the stop request is under way, and the request still answers
// running. The stored end wins before any state is loaded. Only a cancelled end keeps the stop;
// after completed or failed, cancelRequested is taken back and nothing is suppressed, because the
// turn was not in fact stopped.
TEST_F(ChatStreamingManagerStopTest, AnEndThatTheStreamSawSettlesTheStop)
{
    const struct
    {
        const char *name;
        const char *end;
        bool hasMessage;
        // Reconciliation is expected only where the turn completed and its message is absent; with
        // the message already there, a second fetch would be needless, but isSending must still
        // become false.
        QStringList reconciliations;
        std::optional<QString> error;
    } cases[] = {
        {"cancelled", "cancelled", false, {}, std::nullopt},
        {"failed", "failed", false, {}, QStringLiteral("The agent run failed. Please try again.")},
        {"completed without its message", "completed", false, {QStringLiteral("reconcile ") + sessionThread},
            std::nullopt},
        // The reply came in while the stop was on its way: the send must end all the same.
        {"completed with its message", "completed", true, {}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        ChatStreamingManager &streaming = makeManager();
        std::shared_ptr<StreamingSession> session = storedSession();
        reconcileWith(streaming, session, true);
        // The turn ends while the stop request is on its way.
        cancelTurn = [&](QString turnId) -> QCoro::Task<TurnStateSnapshot> {
            // Applied before the answer is returned, so the observation finds the end already
            // stored when it resumes.
            session->applyTerminalState(stopState(turnId, c.end));
            if (c.hasMessage) {
                ChatMessage reply;
                reply.id = QStringLiteral("reply-0");
                session->setCompletedMessage(reply);
            }
            co_return stopState(turnId, "running");
        };

        stopAndConfirm(streaming, *session);

        EXPECT_EQ(calls.filter(QStringLiteral("reconcile ")), c.reconciliations);
        EXPECT_EQ(calls.count(QStringLiteral("load state ") + sessionTurnA), 0);
        EXPECT_FALSE(session->isSending);
        EXPECT_EQ(session->error(), c.error);
        const bool cancelled = QLatin1String(c.end) == QLatin1String("cancelled");
        EXPECT_EQ(session->cancelRequested, cancelled);
        EXPECT_EQ(session->stoppedTurn().has_value(), cancelled);
        EXPECT_EQ(streaming.records().cancelledTurnsPendingLocalSuppression.contains(sessionThread), cancelled);
    }
}

// Here the end comes from the first state check, with no stream to wait for. A failed turn gets an
// error sentence chosen by its code, and a missing or unknown code falls back to the general one.
TEST_F(ChatStreamingManagerStopTest, ALoadedEndSettlesTheStop)
{
    const struct
    {
        const char *name;
        const char *status;
        std::optional<QString> errorCode;
        std::optional<QString> error;
    } cases[] = {
        {"cancelled", "cancelled", std::nullopt, std::nullopt},
        {"completed", "completed", std::nullopt, std::nullopt},
        {"failed without a code", "failed", std::nullopt, QStringLiteral("The agent run failed. Please try again.")},
        {"failed with an unknown code", "failed", QStringLiteral("mystery"),
            QStringLiteral("The agent run failed. Please try again.")},
        {"failed with a known code", "failed", QStringLiteral("claude_error"),
            QStringLiteral("Claude couldn't answer this message. You can send it again.")},
        // The code's sentence is shown as users read failures.
        {"failed with a timeout", "failed", QStringLiteral("turn_runtime_timeout"),
            QStringLiteral("This reply timed out. Please send again.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        ChatStreamingManager &streaming = makeManager();
        std::shared_ptr<StreamingSession> session = storedSession();
        reconcileWith(streaming, session, true);
        // "cancelling" is not an end, so the observation has to go on to its first check, which
        // returns the scripted one.
        cancelTurn = answering(stopState(sessionTurnA, "cancelling"));
        TurnStateSnapshot ended = stopState(sessionTurnA, c.status);
        ended.state.errorCode = c.errorCode;
        loadTurnState = answering(ended);

        stopAndConfirm(streaming, *session);

        const bool cancelled = QLatin1String(c.status) == QLatin1String("cancelled");
        const bool completed = QLatin1String(c.status) == QLatin1String("completed");
        EXPECT_EQ(calls.count(QStringLiteral("load state ") + sessionTurnA), 1);
        EXPECT_FALSE(session->isSending);
        EXPECT_EQ(session->error(), c.error);
        EXPECT_EQ(session->cancelRequested, cancelled);
        EXPECT_EQ(session->observedTerminalStatus, QString::fromLatin1(c.status));
        EXPECT_EQ(session->stoppedTurn().has_value(), cancelled);
        EXPECT_EQ(streaming.records().cancelledTurnsPendingLocalSuppression.contains(sessionThread), cancelled);
        // Only a completed turn has its final message loaded.
        EXPECT_EQ(calls.count(QStringLiteral("reconcile ") + sessionThread), completed ? 1 : 0);
        // A failure also leaves a completed message in the session, with an id built from the turn
        // id, such as "failed-" followed by that of turn A.
        if (c.error) {
            ASSERT_TRUE(session->completedMessage());
            EXPECT_EQ(session->completedMessage()->id, QStringLiteral("failed-") + sessionTurnA);
        }
    }
}

// When no check reports an end, the observation stops asking and marks the stop unconfirmed, while
// the send stays on. An acknowledged stop keeps showing as stopping; an unacknowledged one is
// withdrawn, so the turn shows as running again.
TEST_F(ChatStreamingManagerStopTest, WithoutAnEndTheClientGivesUpAfterNinetySeconds)
{
    // Running all along; from the last check on, with the stop request noted.
    auto notedAtLastCheck = [loads = std::make_shared<int>(0)](QString turnId) -> QCoro::Task<TurnStateSnapshot> {
        TurnStateSnapshot state = stopState(turnId, "running");
        // Load 31 is the last check, so the acknowledgement arrives at the latest moment that can
        // still count.
        if (++*loads == 31)
            state.cancelRequestedAt = QStringLiteral("2024-01-02T03:04:06Z");
        co_return state;
    };
    const struct
    {
        const char *name;
        bool requestFails;
        SnapshotScript load;
        bool acknowledged;
        // Read after the first check. A failed request sets the error, and a state that loads
        // successfully clears it, which is why the third case expects none although its request
        // failed too.
        std::optional<QString> errorWhileChecking;
    } cases[] = {
        {"request returned", false, answering(stopState(sessionTurnA, "running")), true, std::nullopt},
        // Nothing applied clears the failed request's error until the give-up.
        {"request and checks failed", true, SnapshotScript(), false, unconfirmedStopText},
        {"the last check noted the request", true, notedAtLastCheck, true, std::nullopt},
    };
    // Ten waits each of 1, 3 and 5 seconds make 10 + 30 + 50 = 90 seconds. The first check needs
    // no wait, so 30 waits go with 31 loads.
    QStringList waits;
    for (int i = 0; i < 10; ++i)
        waits << QStringLiteral("sleep 1000");
    for (int i = 0; i < 10; ++i)
        waits << QStringLiteral("sleep 3000");
    for (int i = 0; i < 10; ++i)
        waits << QStringLiteral("sleep 5000");

    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        ChatStreamingManager &streaming = makeManager();
        std::shared_ptr<StreamingSession> session = storedSession();
        cancelTurn = c.requestFails ? SnapshotScript() : answering(stopState(sessionTurnA, "running"));
        loadTurnState = c.load;

        streaming.stopper().stopTurn(sessionThread);
        const TaskHandle observation = *session->cancellationObservationTask;
        // Runs the request and the first check up to the first sleep; the clock has not moved yet,
        // so the error seen next is the one shown during checking.
        pumpEvents();
        EXPECT_EQ(session->error(), c.errorWhileChecking);
        ASSERT_TRUE(finishOnClock(observation));

        EXPECT_EQ(calls.count(QStringLiteral("load state ") + sessionTurnA), 31);
        EXPECT_EQ(sleepsIn(calls), waits);
        EXPECT_TRUE(session->stopUnconfirmed);
        // Giving up clears the error text in favour of the stopUnconfirmed flag, also where it
        // stood through all the failed checks.
        EXPECT_EQ(session->error(), std::nullopt);
        EXPECT_TRUE(session->isSending);
        EXPECT_EQ(session->cancelRequested, c.acknowledged);
        EXPECT_EQ(session->cancelAcknowledged, c.acknowledged);
        EXPECT_EQ(session->effectiveStatus() == QStringLiteral("stopping"), c.acknowledged);
        const QStringList qa = qaTexts(*session);
        EXPECT_EQ(qa.contains(QStringLiteral("Stop request for turn %1 failed").arg(sessionTurnA)), c.requestFails);
        EXPECT_EQ(qa.last(),
            QStringLiteral("stop unconfirmed, acknowledged ")
                + (c.acknowledged ? QStringLiteral("true") : QStringLiteral("false")));
    }
}

// Earlier checks leave an end to the running stream, but the last one has no later check to rely
// on: it applies the end itself and cancels the stream. It may do so only while its session is
// still the thread's stored one; otherwise the result is dropped.
TEST_F(ChatStreamingManagerStopTest, OnlyAStillCurrentLastCheckCutsTheStream)
{
    for (const bool replacedDuringLastLoad : {false, true}) {
        SCOPED_TRACE(replacedDuringLastLoad ? "session replaced" : "session current");
        calls.clear();
        ChatStreamingManager &streaming = makeManager();
        std::shared_ptr<StreamingSession> session = storedSession();
        startLiveStream(*session);
        pumpEvents();
        cancelTurn = answering(stopState(sessionTurnA, "running"));
        int loads = 0;
        loadTurnState = [&](QString turnId) -> QCoro::Task<TurnStateSnapshot> {
            // Loads 1 to 30 report running, and load 31 is the first to report an end.
            if (++loads < 31)
                co_return stopState(turnId, "running");
            if (replacedDuringLastLoad)
                storedSession(sessionTurnB);
            co_return stopState(turnId, "cancelled");
        };

        stopAndConfirm(streaming, *session);

        EXPECT_EQ(loads, 31);
        EXPECT_FALSE(session->stopUnconfirmed);
        EXPECT_TRUE(session->cancelRequested);
        if (replacedDuringLastLoad) {
            ASSERT_TRUE(session->streamingTask);
            EXPECT_FALSE(session->streamingTask->isCancelled());
            EXPECT_TRUE(session->isSending);
            // The old session gets neither the end nor a cut stream, and its thread gets no
            // suppression, which would otherwise touch the session that replaced it.
            EXPECT_FALSE(session->turnSessionStore().terminalState());
            EXPECT_FALSE(streaming.records().cancelledTurnsPendingLocalSuppression.contains(sessionThread));
        } else {
            EXPECT_FALSE(session->streamingTask);
            EXPECT_TRUE(liveStream->isCancelled());
            EXPECT_FALSE(session->isSending);
            EXPECT_EQ(session->confirmedCancelledTurnId(), sessionTurnA);
            EXPECT_TRUE(streaming.records().cancelledTurnsPendingLocalSuppression.contains(sessionThread));
        }
        // In the replaced case the stream is still running, and the next round overwrites
        // liveStream, so it has to be cancelled and run out here.
        liveStream->cancel();
        pumpEvents();
    }
}

// Two observations of the same turn overlap, and the cancelled one finishes last-minute work while
// the newer is registered under the same turn id. Its clean-up must compare generations before it
// removes anything, or the newer observation would lose its entries.
TEST_F(ChatStreamingManagerStopTest, AnOlderObservationLeavesTheNewerOnesEntries)
{
    ChatStreamingManager &streaming = makeManager();
    std::shared_ptr<StreamingSession> session = storedSession();
    cancelTurn = [this](QString turnId) -> QCoro::Task<TurnStateSnapshot> {
        // No token is passed, so cancelling the observation does not wake this sleep: the older
        // one stays inside its request until the clock has moved ten seconds.
        co_await clock.sleep(std::chrono::seconds(10));
        co_return stopState(turnId, "running");
    };
    loadTurnState = answering(stopState(sessionTurnA, "running"));

    streaming.stopper().stopTurn(sessionThread);
    const TaskHandle older = *session->cancellationObservationTask;
    pumpEvents();
    older.cancel();
    // A cancelled observation is not joined: the next one starts afresh.
    streaming.stopper().observeCancellation(session, sessionTurnA, true);
    const TaskHandle newer = *session->cancellationObservationTask;
    ASSERT_NE(newer, older);
    // Noted before the older observation finishes, to prove afterwards that the entry still
    // belongs to the newer one.
    const QUuid newerGeneration = *session->cancellationObservationGeneration;
    pumpEvents();

    // Both requests began at the same clock time, so this one step releases both. The older ends
    // there, while the newer loads a state once and then waits.
    clock.advance(std::chrono::seconds(10));
    pumpEvents();
    ASSERT_TRUE(older.isFinished());
    EXPECT_FALSE(newer.isFinished());
    EXPECT_EQ(streaming.stopper().confirmations().task(sessionTurnA), newer);
    EXPECT_EQ(streaming.stopper().confirmations().generation(sessionTurnA), newerGeneration);
    EXPECT_EQ(session->cancellationObservationTask, newer);
    EXPECT_EQ(calls.count(QStringLiteral("cancel ") + sessionTurnA), 2);
    // Only the newer one went on to check.
    EXPECT_EQ(calls.count(QStringLiteral("load state ") + sessionTurnA), 1);

    newer.cancel();
    ASSERT_TRUE(finishOnClock(newer));
    EXPECT_TRUE(streaming.stopper().confirmations().isEmpty());
    EXPECT_FALSE(session->cancellationObservationTask);
}

// The manager can be destroyed while an observation waits for its answer. The observation must
// then finish without applying the cancelled status, leaving the session as it was.
TEST_F(ChatStreamingManagerStopTest, AManagerGoneDuringTheStopRequestChangesNothing)
{
    // The returned reference is left unused because it would dangle after the reset; the test goes
    // through the fixture's manager pointer instead.
    makeManager();
    std::shared_ptr<StreamingSession> session = storedSession();
    cancelTurn = [this](QString turnId) -> QCoro::Task<TurnStateSnapshot> {
        co_await clock.sleep(std::chrono::seconds(10));
        co_return stopState(turnId, "cancelled");
    };
    manager->stopper().stopTurn(sessionThread);
    const TaskHandle observation = *session->cancellationObservationTask;
    pumpEvents();

    // The session lives on through the test's own shared pointer, so it can be examined after the
    // manager is gone.
    manager.reset();
    clock.advance(std::chrono::seconds(10));
    pumpEvents();

    EXPECT_TRUE(observation.isFinished());
    EXPECT_TRUE(session->isSending);
    EXPECT_FALSE(session->cancelAcknowledged);
    EXPECT_FALSE(session->turnSessionStore().terminalState());
}

// Adds the set-up for the automatic stop, which needs a stored session with a turn id, a thread
// state update that has started and a waiting message.
class ChatStreamingManagerThreadStateStopTest : public ChatStreamingManagerStopTest
{
protected:
    // A session whose turn is updating the thread state.
    std::shared_ptr<StreamingSession> updatingSession()
    {
        std::shared_ptr<StreamingSession> session = storedSession();
        editRenderer(*session, [](TurnRendererState &state) { state.threadStateUpdateStarted = true; });
        return session;
    }

    void queueMessage(ChatStreamingManager &streaming)
    {
        QueuedMessage message;
        message.id = QUuid::createUuid();
        // Replaces the whole queue map, which is also how the tests empty it, by passing an empty
        // one.
        streaming.records().setQueuedMessages({{sessionThread, {message}}});
    }
};

// A queued message sends one cancel for the turn, however often the check is repeated: twice
// before the request has run and once after its answer. It is not a user's stop, so the stop
// fields and the log stay untouched.
TEST_F(ChatStreamingManagerThreadStateStopTest, AQueuedMessageCutsTheUpdateShortOnce)
{
    ChatStreamingManager &streaming = makeManager();
    std::shared_ptr<StreamingSession> session = updatingSession();
    cancelTurn = answering(stopState(sessionTurnA, "cancelling"));
    queueMessage(streaming);

    streaming.stopper().stopThreadStateUpdateIfQueued(sessionThread);
    streaming.stopper().stopThreadStateUpdateIfQueued(sessionThread);
    pumpEvents();
    streaming.stopper().stopThreadStateUpdateIfQueued(sessionThread);
    pumpEvents();

    // Only the request is recorded, with no state load or sleep, so this stop is not followed by
    // the checks that a user's stop gets.
    EXPECT_EQ(calls, QStringList{QStringLiteral("cancel ") + sessionTurnA});
    EXPECT_TRUE(session->stoppedThreadStateUpdate);
    // No stop of the user's: the turn still shows as running.
    EXPECT_FALSE(session->cancelRequested);
    EXPECT_FALSE(session->stopRequestedAt);
    EXPECT_TRUE(session->isSending);
    EXPECT_TRUE(qaTexts(*session).isEmpty());
}

// The request runs later than the call that asks for it, and the queue is looked at again at that
// point. If it is empty by then, nothing is sent and the stoppedThreadStateUpdate mark is off, so
// the next message can start a new attempt.
TEST_F(ChatStreamingManagerThreadStateStopTest, AQueueEmptiedBeforeTheRequestLetsALaterMessageTryAgain)
{
    ChatStreamingManager &streaming = makeManager();
    std::shared_ptr<StreamingSession> session = updatingSession();
    cancelTurn = answering(stopState(sessionTurnA, "cancelling"));
    queueMessage(streaming);

    streaming.stopper().stopThreadStateUpdateIfQueued(sessionThread);
    // Falls between the call and the event loop's turn, the gap in which the message can
    // disappear.
    streaming.records().setQueuedMessages({});
    pumpEvents();
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_FALSE(session->stoppedThreadStateUpdate);

    queueMessage(streaming);
    streaming.stopper().stopThreadStateUpdateIfQueued(sessionThread);
    pumpEvents();
    EXPECT_EQ(calls, QStringList{QStringLiteral("cancel ") + sessionTurnA});
}

// Each case breaks one condition of an otherwise eligible session, and each alone is enough to
// prevent the request. After a user's stop, the turn's cancel is already being handled.
TEST_F(ChatStreamingManagerThreadStateStopTest, OnlyAnUpdatingTurnWithAQueueIsCutShort)
{
    const struct
    {
        const char *name;
        std::function<void(ChatStreamingManager &, StreamingSession &)> change;
    } cases[] = {
        {"empty queue",
            [](ChatStreamingManager &streaming, StreamingSession &) { streaming.records().setQueuedMessages({}); }},
        {"update not started",
            [](ChatStreamingManager &, StreamingSession &session) {
                editRenderer(session, [](TurnRendererState &state) { state.threadStateUpdateStarted = false; });
            }},
        {"stopped by the user",
            [](ChatStreamingManager &streaming, StreamingSession &) { streaming.stopper().stopTurn(sessionThread); }},
        {"no turn id", [](ChatStreamingManager &, StreamingSession &session) { session.setTurnId(std::nullopt); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        ChatStreamingManager &streaming = makeManager();
        std::shared_ptr<StreamingSession> session = updatingSession();
        queueMessage(streaming);
        c.change(streaming, *session);
        // Copied after the change, so calls that the change itself may have made, as in the case
        // of the user's stop, are not blamed on the check below.
        const QStringList before = calls;

        streaming.stopper().stopThreadStateUpdateIfQueued(sessionThread);

        EXPECT_FALSE(session->stoppedThreadStateUpdate);
        // The user's stop has its own observation. Cancelling it before events run keeps its
        // request and checks out of calls, so a new entry could come only from the automatic stop.
        if (session->cancellationObservationTask)
            session->cancellationObservationTask->cancel();
        pumpEvents();
        EXPECT_EQ(calls, before);
    }
}

} // namespace
} // namespace quorell::test
