/*
 * Checks how a server listing of active turns is merged into the streaming sessions a manager
 * holds: which ones are created, updated, ended, watched, loaded or left alone. A typical test
 * stores a session, runs one rehydration pass to its end and then reads the session's fields. The
 * pass is given an observer that only writes "observe thread turn" into the fixture's calls list,
 * where state loads are recorded too. An exact comparison of that list therefore proves the order
 * of the steps and that nothing else was started.
 */
#include "base/async/Cancelled.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StreamRehydrator.h"
#include "services/streaming/TurnStopper.h"

#include "base/async/SharedCompletion.h"

#include "tests/services/streaming/StreamingManagerFixture.h"
#include "tests/support/Async.h"
#include "tools/fakebackend/FakeBackend.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

const QString listedUser = sessionUuid(0xa2);
const QString otherThread = sessionUuid(0xb1);
const QString sessionTurnC = sessionUuid(3);

// A Qt message handler is a plain function pointer and can capture nothing, so the captured lines
// have to live in static storage that both the handler and the test can reach. They outlast a
// test, which is why the list is cleared before capturing.
QStringList &rehydrateLogLines()
{
    static QStringList lines;
    return lines;
}

// Severity and context are dropped, so only the text is compared. While installed it receives
// every Qt message, whatever its category.
void captureRehydrateLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    rehydrateLogLines() << message;
}

// A listed turn of the run rooted at it, named by its user unless told.
TurnsAPI::ActiveTurnSummary listedTurn(const QString &threadId, const QString &turnId, const char *status,
    bool withUser = true)
{
    TurnsAPI::ActiveTurnSummary summary;
    summary.threadId = threadId;
    summary.turnId = turnId;
    summary.status = u8(status);
    summary.version = 3;
    // Without a user the pass may have to load the turn's state before it can move a session to
    // that turn; several tests choose this form to provoke or rule out a load.
    if (withUser)
        summary.userId = listedUser;
    summary.agentRunId = sessionUuid(0xa3);
    // Each listed turn is its own root at slice 0, even one a test uses as a continuation. The
    // link to an earlier slice then comes only from the snapshots the test builds.
    summary.rootTurnId = turnId;
    summary.sliceIndex = 0;
    return summary;
}

class ChatStreamingManagerRehydrateTest : public StreamingManagerFixture
{
protected:
    void SetUp() override { makeManager(); }

    // Runs a whole pass before returning. By default it covers all threads and treats the list as
    // complete, so a stored live session that is not listed gets its state loaded; tests that want
    // to avoid this pass isAuthoritative as false.
    void rehydrate(const QList<TurnsAPI::ActiveTurnSummary> &turns, bool createMissingSessions,
        std::optional<QString> threadId = std::nullopt, bool isAuthoritative = true)
    {
        runTask(manager->rehydrator().rehydrateActiveTurns(turns, createMissingSessions, std::move(threadId),
            isAuthoritative, [this](const QString &thread, const QString &turn) {
                // Records the request instead of opening a stream, in the same format that
                // observed() builds for the expectations.
                calls << QStringLiteral("observe %1 %2").arg(thread, turn);
            }));
    }

    // A stored session of the thread following turnId, sending.
    std::shared_ptr<StreamingSession> storedSession(const QString &threadId, const QString &turnId)
    {
        // The message id is derived from the thread, so sessions on different threads never share
        // one. Tests with a loop store a new session for the same thread in each round and expect
        // the pass to work on the newest.
        ChatMessage message;
        message.id = QStringLiteral("user-message-") + threadId;
        auto session = std::make_shared<StreamingSession>(dependencies(), threadId, std::nullopt, QList<Role>{},
            message, QStringLiteral("key"), QUuid::createUuid(), service(), std::nullopt);
        session->adoptTurnId(turnId);
        manager->registry().storeSession(session);
        return session;
    }

    // A streaming task that runs until the test cancels it.
    TaskHandle liveTask()
    {
        // The token is handed to the sleep so that cancel() ends the task at once; without it the
        // task would hold on for the full hour.
        return startTaskNow([this](CancellationToken token) -> QCoro::Task<void> {
            co_await clock.sleep(std::chrono::hours(1), token);
        });
    }

    static QString observed(const QString &threadId, const QString &turnId)
    {
        return QStringLiteral("observe %1 %2").arg(threadId, turnId);
    }
};

TEST_F(ChatStreamingManagerRehydrateTest, FetchingHandsOverTheListingAndLogsAFailure)
{
    listActiveTurns = [](std::optional<QString>) {
        return TurnsAPI::ActiveTurnListResponse{{listedTurn(sessionThread, sessionTurnA, "running")}};
    };
    const auto listed = runTask(manager->rehydrator().fetchActiveTurns(sessionThread));
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->turns.first().turnId, sessionTurnA);

    // With no answer set the list call fails. The fetch turns that into an empty result and one
    // log line rather than an exception.
    listActiveTurns = {};
    rehydrateLogLines().clear();
    // The handler is process-wide, so the previous one is put back straight after the call, before
    // any expectation runs.
    const QtMessageHandler previous = qInstallMessageHandler(captureRehydrateLog);
    const auto failed = runTask(manager->rehydrator().fetchActiveTurns(std::nullopt));
    qInstallMessageHandler(previous);
    EXPECT_FALSE(failed);
    EXPECT_EQ(rehydrateLogLines(), QStringList{u8("⚠️ Failed to rehydrate active turns")});
    // The filter is passed through as given: the first fetch names its thread, and the second,
    // without one, is recorded as a dash.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("list active ") + sessionThread, QStringLiteral("list active -")}));
}

// The same summary goes through three passes that differ in one condition each, so the last one
// proves that the flag and the ended mark alone held the session back.
TEST_F(ChatStreamingManagerRehydrateTest, ANewSessionOnlyWhenAskedAndNeverForATurnSeenToEnd)
{
    TurnsAPI::ActiveTurnSummary summary = listedTurn(sessionThread, sessionTurnA, "running");
    summary.state.answer = QStringLiteral("Working");
    rehydrate({summary}, false);
    EXPECT_TRUE(manager->sessions().isEmpty());

    // The turn is still listed as running, but it is already marked as ended here. A late listing
    // must not bring its session back.
    manager->records().endedTurnIds.insert(sessionTurnA);
    rehydrate({summary}, true, sessionThread);
    EXPECT_TRUE(manager->sessions().isEmpty());

    manager->records().endedTurnIds.clear();
    rehydrate({summary}, true, sessionThread);
    const ChatStreamingManager::SessionPtr session = manager->session(sessionThread);
    ASSERT_TRUE(session);
    EXPECT_TRUE(session->isRehydrated());
    EXPECT_EQ(session->turnId(), sessionTurnA);
    EXPECT_TRUE(session->isSending);
    EXPECT_EQ(session->turnStatus, QStringLiteral("running"));
    EXPECT_EQ(session->answerBuffer, QStringLiteral("Working"));
    // One observation and no load: the summary names its user, so the new session is filled from
    // the summary alone.
    EXPECT_EQ(calls, QStringList{observed(sessionThread, sessionTurnA)});
}

TEST_F(ChatStreamingManagerRehydrateTest, AnExistingSessionIsUpdatedEvenForATurnSeenToEnd)
{
    const std::shared_ptr<StreamingSession> session = storedSession(sessionThread, sessionTurnA);
    // Starts as not sending, so that the later check shows the pass switched it on. A turn waiting
    // for the user still counts as sending.
    session->isSending = false;
    manager->records().endedTurnIds.insert(sessionTurnA);
    TurnsAPI::ActiveTurnSummary summary = listedTurn(sessionThread, sessionTurnA, "awaiting_user");
    summary.state.answer = QStringLiteral("Almost");
    summary.state.clarificationQuestion = QStringLiteral("Which branch?");

    // The app-wide refresh: update, but start nothing.
    rehydrate({summary}, false);
    EXPECT_EQ(session->answerBuffer, QStringLiteral("Almost"));
    EXPECT_EQ(session->turnStatus, QStringLiteral("awaiting_user"));
    EXPECT_EQ(session->clarificationQuestion(), QStringLiteral("Which branch?"));
    EXPECT_TRUE(session->isSending);
    EXPECT_TRUE(calls.isEmpty());
}

// Two threads are skipped for different reasons: one has a local stop recorded for exactly the
// listed turn, the other has a queued message about to start. Creation is allowed in this pass, so
// the missing session on the other thread is due to the recorded stop.
TEST_F(ChatStreamingManagerRehydrateTest, ALocallyStoppedTurnAndAThreadAboutToSendAreLeftAlone)
{
    manager->records().cancelledTurnsPendingLocalSuppression.insert(otherThread,
        CancelledTurnSuppression{sessionTurnB, {}});
    const std::shared_ptr<StreamingSession> queued = storedSession(sessionThread, sessionTurnA);
    queued->queuedStart = QueuedMessage{};
    queued->isSending = false;
    TurnsAPI::ActiveTurnSummary summary = listedTurn(sessionThread, sessionTurnA, "running");
    summary.state.answer = QStringLiteral("Working");

    rehydrate({summary, listedTurn(otherThread, sessionTurnB, "running")}, true, std::nullopt, false);
    EXPECT_FALSE(queued->isSending);
    EXPECT_TRUE(queued->answerBuffer.isEmpty());
    EXPECT_FALSE(manager->session(otherThread));
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(ChatStreamingManagerRehydrateTest, AListedEndIsTakenUnlessALiveStreamOwnsTheTurn)
{
    // The same listed end is applied twice. Without a stream the session takes the terminal state
    // and stops sending; with a live one both are left for the stream to settle.
    for (const bool streaming : {false, true}) {
        SCOPED_TRACE(streaming ? "live stream" : "no stream");
        const std::shared_ptr<StreamingSession> session = storedSession(sessionThread, sessionTurnA);
        if (streaming)
            session->streamingTask = liveTask();
        rehydrate({listedTurn(sessionThread, sessionTurnA, "completed")}, true, sessionThread);

        EXPECT_EQ(session->turnSessionStore().terminalState().has_value(), !streaming);
        EXPECT_EQ(session->isSending, streaming);
        // A summary's end yields no completed message, whichever way the case goes.
        EXPECT_FALSE(session->completedMessage());
        EXPECT_TRUE(calls.isEmpty());
        if (streaming)
            session->streamingTask->cancel();
    }
}

TEST_F(ChatStreamingManagerRehydrateTest, WithoutAnObserverALiveTurnIsWatchedAsTheSessionsStream)
{
    fake::FakeBackend backend;
    ASSERT_TRUE(backend.listen());
    serveCompletedTurn(backend, sessionTurnA);
    // Called directly because the helper always supplies an observer. Without one the pass starts
    // the watch itself and keeps it as the session's streaming task.
    runTask(manager->rehydrator().rehydrateActiveTurns({listedTurn(sessionThread, sessionTurnA, "running")}, true,
        sessionThread, true));

    const ChatStreamingManager::SessionPtr session = manager->session(sessionThread);
    ASSERT_TRUE(session);
    EXPECT_TRUE(session->streamingTask);
    ASSERT_TRUE(pumpUntil([&session] { return !session->isSending; }));
    ASSERT_TRUE(session->completedMessage());
    EXPECT_EQ(session->completedMessage()->id, QStringLiteral("reply-1"));
    // Waited for separately, since the task can still be set at the moment sending turns false.
    EXPECT_TRUE(pumpUntil([&session] { return !session->streamingTask; }));
}

// A turn is watched only if the pass may start work and no uncancelled stream is running it. The
// sending column shows whether the pass touched the session at all.
TEST_F(ChatStreamingManagerRehydrateTest, ALiveTurnIsWatchedOnlyWhenNoStreamRunsIt)
{
    struct Case
    {
        const char *name;
        bool createMissingSessions;
        bool streaming;
        bool cancelledStream;
        bool sending;
        bool watched;
    };
    // The last two rows both have a live stream. With creation allowed the session is left
    // untouched and stays not sending; in an update-only pass it is marked as sending, yet nothing
    // is watched.
    const QList<Case> cases{
        {"no stream", true, false, false, true, true},
        {"cancelled stream", true, true, true, true, true},
        {"live stream", true, true, false, false, false},
        {"update only", false, true, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        const std::shared_ptr<StreamingSession> session = storedSession(sessionThread, sessionTurnA);
        session->isSending = false;
        if (c.streaming)
            session->streamingTask = liveTask();
        // The cancelled task is not taken off the session by the test, so the pass has to look at
        // its cancellation and not merely at whether a task is present.
        if (c.cancelledStream)
            session->streamingTask->cancel();
        rehydrate({listedTurn(sessionThread, sessionTurnA, "running")}, c.createMissingSessions, sessionThread);

        EXPECT_EQ(session->isSending, c.sending);
        EXPECT_EQ(calls.contains(observed(sessionThread, sessionTurnA)), c.watched);
        if (session->streamingTask)
            session->streamingTask->cancel();
    }
}

TEST_F(ChatStreamingManagerRehydrateTest, ATurnWithoutItsUserIsLoadedOnlyForASessionOnAnotherTurn)
{
    const std::shared_ptr<StreamingSession> own = storedSession(sessionThread, sessionTurnA);
    const std::shared_ptr<StreamingSession> other = storedSession(otherThread, sessionTurnC);
    // The co_return after the throw is never reached, but it makes the lambda a coroutine, so the
    // error surfaces when the task is awaited and not at the call itself.
    loadTurnState = [](QString) -> QCoro::Task<TurnStateSnapshot> {
        throw std::runtime_error("offline");
        co_return TurnStateSnapshot();
    };
    rehydrate({listedTurn(sessionThread, sessionTurnA, "running", false),
                  listedTurn(otherThread, sessionTurnB, "running", false)},
        true, std::nullopt, false);

    // The session already on turn A needs no load and is observed directly. The one on turn C is
    // listed with turn B, so B is loaded first; that fails, and B is neither adopted nor observed,
    // while the pass itself still finishes.
    EXPECT_EQ(calls,
        (QStringList{observed(sessionThread, sessionTurnA), QStringLiteral("default load state ") + sessionTurnB}));
    EXPECT_EQ(other->turnId(), sessionTurnC);
    EXPECT_EQ(other->turnStatus, QStringLiteral("running"));
}

TEST_F(ChatStreamingManagerRehydrateTest, TheNextSliceOfTheRunMovesTheSessionAndTheSummaryDrivesItsStatus)
{
    // The slices are linked from both ends: A says it is continued by B, and B names A as its root
    // and predecessor with slice index 1. That link is what lets the session move from A to B.
    const std::shared_ptr<StreamingSession> session = storedSession(sessionThread, sessionTurnA);
    TurnStateSnapshot first = terminalSessionSnapshot(sessionTurnA, "running");
    first.continuedByTurnId = sessionTurnB;
    ASSERT_TRUE(session->applyStateSnapshot(first));
    // The loaded state has gone further than the listing: the slice ended.
    TurnStateSnapshot next = terminalSessionSnapshot(sessionTurnB, "completed");
    next.rootTurnId = sessionTurnA;
    next.continuesFromTurnId = sessionTurnA;
    next.sliceIndex = 1;
    loadTurnState = answering(next);

    rehydrate({listedTurn(sessionThread, sessionTurnB, "running", false)}, true, sessionThread);
    EXPECT_EQ(session->turnId(), sessionTurnB);
    // Both sources leave a trace: the loaded snapshot ends B in the turn store, while the
    // listing's "running" decides the displayed status, keeps the session sending and has B
    // observed.
    EXPECT_EQ(session->turnSessionStore().terminalState()->turnId, sessionTurnB);
    EXPECT_EQ(session->turnStatus, QStringLiteral("running"));
    EXPECT_TRUE(session->isSending);
    EXPECT_EQ(calls,
        (QStringList{QStringLiteral("default load state ") + sessionTurnB, observed(sessionThread, sessionTurnB)}));
}

// Counterpart of the slice test: both turns are in one thread but nothing links them. Turn A,
// listed first, creates the session, and B's end and answer must then not reach it.
TEST_F(ChatStreamingManagerRehydrateTest, AnotherListedTurnOfTheThreadDoesNotTakeOverItsSession)
{
    TurnsAPI::ActiveTurnSummary later = listedTurn(sessionThread, sessionTurnB, "completed");
    later.state.answer = QStringLiteral("Other turn");
    rehydrate({listedTurn(sessionThread, sessionTurnA, "running"), later}, true, sessionThread);

    const ChatStreamingManager::SessionPtr session = manager->session(sessionThread);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->turnId(), sessionTurnA);
    EXPECT_FALSE(session->turnSessionStore().terminalState());
    EXPECT_TRUE(session->isSending);
    EXPECT_TRUE(session->answerBuffer.isEmpty());
    EXPECT_EQ(calls, QStringList{observed(sessionThread, sessionTurnA)});
}

// The manager goes with its account's session: a load answered after that
// ends the pass, in the main pass as in the missing-turn pass, and what it
// loaded reaches no session.
TEST_F(ChatStreamingManagerRehydrateTest, ALoadAnsweredAfterTheManagerWentEndsThePass)
{
    for (const bool missingTurnPass : {false, true}) {
        SCOPED_TRACE(missingTurnPass ? "missing-turn pass" : "main pass");
        // Each round resets the manager, so the next needs a new one.
        makeManager();
        calls.clear();
        // Main pass: a session on turn A meets the next slice B, loaded.
        // Missing-turn pass: the complete list no longer holds turn A.
        const std::shared_ptr<StreamingSession> session = storedSession(sessionThread, sessionTurnA);
        TurnStateSnapshot first = terminalSessionSnapshot(sessionTurnA, "running");
        first.continuedByTurnId = sessionTurnB;
        ASSERT_TRUE(session->applyStateSnapshot(first));
        TurnStateSnapshot loaded = terminalSessionSnapshot(sessionTurnB, "completed");
        loaded.rootTurnId = sessionTurnA;
        loaded.continuesFromTurnId = sessionTurnA;
        loaded.sliceIndex = 1;
        // This snapshot belongs to the session's own turn, so it would end the session if it were
        // still applied. That makes the terminal state check below meaningful in this round too.
        if (missingTurnPass)
            loaded = terminalSessionSnapshot(sessionTurnA, "completed");
        SharedCompletion<void> reply;
        // The captured copy of the completion shares its state with the test's, so the load stays
        // suspended until the test finishes it.
        loadTurnState = [reply, loaded](QString) -> QCoro::Task<TurnStateSnapshot> {
            co_await reply.wait();
            co_return TurnStateSnapshot(loaded);
        };
        QList<TurnsAPI::ActiveTurnSummary> listed;
        // The second entry names its user and would be observed without a load if the pass went
        // on. Its absence from calls shows that the main pass stopped at the first entry.
        if (!missingTurnPass)
            listed = {listedTurn(sessionThread, sessionTurnB, "running", false),
                listedTurn(otherThread, sessionTurnC, "running")};
        // Kept as a task because the helper would block until the end, and here the manager has to
        // go while the load is pending.
        QCoro::Task<void> pass = manager->rehydrator().rehydrateActiveTurns(listed, true, std::nullopt, true,
            [this](const QString &thread, const QString &turn) {
                calls << QStringLiteral("observe %1 %2").arg(thread, turn);
            });
        ASSERT_TRUE(pumpUntil([&] { return reply.waiters() == 1; }));

        // The order matters: the manager must be gone before the answer arrives. The test's own
        // shared pointer keeps the session readable afterwards.
        manager.reset();
        reply.finish();
        EXPECT_THROW(runTask(std::move(pass)), Cancelled);
        EXPECT_EQ(calls.size(), 1) << "the one load; nothing observed";
        EXPECT_EQ(session->turnId(), sessionTurnA);
        EXPECT_FALSE(session->turnSessionStore().terminalState());
        EXPECT_TRUE(session->isSending);
    }
}

// Absence from a list means something only if the list is complete and covers the session's
// thread. In the second row the list is complete but limited to another thread, so the missing
// session is not loaded.
TEST_F(ChatStreamingManagerRehydrateTest, ACompleteListLoadsTheLiveSessionsInScopeThatItNoLongerHolds)
{
    const QString listedThread = sessionUuid(0xc1);
    struct Case
    {
        const char *name;
        bool isAuthoritative;
        std::optional<QString> threadId;
        bool loaded;
    };
    const QList<Case> cases{
        {"complete, all threads", true, std::nullopt, true},
        {"complete, another thread", true, otherThread, false},
        {"partial", false, std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        const std::shared_ptr<StreamingSession> missing = storedSession(sessionThread, sessionTurnA);
        const std::shared_ptr<StreamingSession> ended = storedSession(otherThread, sessionTurnC);
        // Already ended by status, so its absence from the list is no reason to load it. It is
        // still sending at the end because the pass never touched it.
        ended->turnStatus = QStringLiteral("completed");
        const std::shared_ptr<StreamingSession> listed = storedSession(listedThread, sessionTurnB);
        loadTurnState = answering(terminalSessionSnapshot(sessionTurnA, "completed"));

        TurnsAPI::ActiveTurnSummary summary = listedTurn(listedThread, sessionTurnB, "running", false);
        // Creation is off, yet the first row still loads: that flag does not hold back the lookup
        // of missing turns.
        rehydrate({summary}, false, c.threadId, c.isAuthoritative);

        const QStringList loads =
            c.loaded ? QStringList{QStringLiteral("default load state ") + sessionTurnA} : QStringList{};
        EXPECT_EQ(calls, loads);
        EXPECT_EQ(missing->turnSessionStore().terminalState().has_value(), c.loaded);
        EXPECT_EQ(missing->isSending, !c.loaded);
        EXPECT_TRUE(ended->isSending);
    }
}

TEST_F(ChatStreamingManagerRehydrateTest, StopsWaitingForTheServerKeepTheirConfirmationAndNothingElse)
{
    // Marks the stop as requested before the pass, the state of a session whose stop was sent but
    // not yet confirmed.
    const auto stopping = [this](const QString &threadId, const QString &turnId) {
        const std::shared_ptr<StreamingSession> session = storedSession(threadId, turnId);
        session->cancelRequested = true;
        return session;
    };
    // Listed or not, a stopping session only has its confirmation ensured.
    const std::shared_ptr<StreamingSession> listed = stopping(sessionThread, sessionTurnA);
    const std::shared_ptr<StreamingSession> unlisted = stopping(otherThread, sessionTurnC);
    TurnsAPI::ActiveTurnSummary summary = listedTurn(sessionThread, sessionTurnA, "running");
    summary.state.answer = QStringLiteral("Working");
    // The list is complete and omits turn C, which would normally cause a load. The requested stop
    // takes precedence: neither a load nor the listed answer reaches these sessions.
    rehydrate({summary}, true);
    EXPECT_TRUE(listed->cancellationObservationTask);
    EXPECT_TRUE(unlisted->cancellationObservationTask);
    EXPECT_TRUE(listed->answerBuffer.isEmpty());
    EXPECT_TRUE(manager->stopper().confirmations().contains(sessionTurnC));
    EXPECT_TRUE(calls.filter(QStringLiteral("default load state")).isEmpty());
    EXPECT_TRUE(calls.filter(QStringLiteral("cancel ")).isEmpty()) << "the stop was sent before";

    // A partial list of one thread ensures only that thread's.
    manager.reset();
    makeManager();
    const std::shared_ptr<StreamingSession> inScope = stopping(sessionThread, sessionTurnA);
    const std::shared_ptr<StreamingSession> outOfScope = stopping(otherThread, sessionTurnC);
    rehydrate({}, false, sessionThread, false);
    EXPECT_TRUE(inScope->cancellationObservationTask);
    EXPECT_FALSE(outOfScope->cancellationObservationTask);
}

TEST_F(ChatStreamingManagerRehydrateTest, TheSummarysWaitsShowUnlessAlreadyAnsweredOrConsumed)
{
    const std::shared_ptr<StreamingSession> session = storedSession(sessionThread, sessionTurnA);
    // The floor records a question answered at version 5. The listing repeats the same text at
    // version 3, so it is taken as old news: no question is shown and the status reads "running"
    // instead of "awaiting_user".
    session->answeredQuestionFloor = StreamingSession::AnsweredQuestionFloor{.id = QUuid::createUuid(),
        .turnId = sessionTurnA,
        .version = 5,
        .text = QStringLiteral("Which branch?")};
    struct Case
    {
        const char *name;
        std::optional<QString> question;
        std::optional<qint64> approvalVersion;
        qint64 consumedVersion;
        QString status;
        std::optional<QString> shownQuestion;
        bool shownApproval;
    };
    // An approval shows while its version is above the consumed one: 4 against 2 is shown, 4
    // against 4 is not and turns the status into "resuming". One session runs through all rows, so
    // the last row must also take down the approval shown by the row before.
    const QList<Case> cases{
        {"answered question", QStringLiteral("Which branch?"), std::nullopt, 0, QStringLiteral("running"), std::nullopt,
            false},
        {"fresh approval", std::nullopt, 4, 2, QStringLiteral("awaiting_user"), std::nullopt, true},
        {"consumed approval", std::nullopt, 4, 4, QStringLiteral("resuming"), std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TurnsAPI::ActiveTurnSummary summary = listedTurn(sessionThread, sessionTurnA, "awaiting_user", false);
        summary.state.clarificationQuestion = c.question;
        if (c.approvalVersion)
            summary.state.approvalRequest = sessionApproval(c.approvalVersion);
        summary.state.approvalConsumedVersion = c.consumedVersion;
        rehydrate({summary}, false, sessionThread, false);

        EXPECT_EQ(session->turnStatus, c.status);
        EXPECT_EQ(session->clarificationQuestion(), c.shownQuestion);
        EXPECT_EQ(session->approvalRequest.has_value(), c.shownApproval);
    }
}

TEST_F(ChatStreamingManagerRehydrateTest, TheLastFactSetsWhatWasHeardAndTheWaitShownThen)
{
    const std::shared_ptr<StreamingSession> session = storedSession(sessionThread, sessionTurnA);
    session->replaceAnswer(QStringLiteral("Kept"));
    // Set beforehand so that the first pass has a fact to clear.
    session->readFact = StreamingSession::ReadFact{clock.now(), std::nullopt};

    // No fact time clears the read fact; an empty answer replaces nothing.
    rehydrate({listedTurn(sessionThread, sessionTurnA, "running")}, false);
    EXPECT_FALSE(session->readFact);
    EXPECT_EQ(session->answerBuffer, QStringLiteral("Kept"));

    TurnsAPI::ActiveTurnSummary summary = listedTurn(sessionThread, sessionTurnA, "awaiting_user");
    summary.lastFactAt = QStringLiteral("2026-12-17T09:00:00Z");
    summary.state.clarificationQuestion = QStringLiteral("Which branch?");
    rehydrate({summary}, false);
    const QDateTime at = QDateTime::fromString(QStringLiteral("2026-12-17T09:00:00Z"), Qt::ISODate);
    ASSERT_TRUE(session->readFact);
    EXPECT_EQ(session->readFact->at, at);
    // The fact stores the wait shown at that time along with the time itself, here the question
    // from the same summary.
    EXPECT_EQ(session->readFact->wait, SessionWait::question(QStringLiteral("Which branch?")));
    EXPECT_EQ(session->lastHeardAt, at);

    // Unparsable: cleared again.
    summary.lastFactAt = QStringLiteral("yesterday");
    rehydrate({summary}, false);
    EXPECT_FALSE(session->readFact);
}

} // namespace
} // namespace quorell::test
