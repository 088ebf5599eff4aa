/*
 * Restores running or ended turns into sessions through the manager's rehydrator and checks what
 * gets registered, what is refused and when a watch starts. A test first puts an answer in
 * loadTurnState, then calls rehydrateTurnFromState, directly or through restore(), and reads the
 * outcome from the manager's sessions and from the shared calls list, where loads and observed
 * turns appear in order. The tests of a real watch use a fake backend instead, which has to be
 * serving before the watch begins. Sessions that must exist beforehand are built by hand and
 * stored in the registry, where a thread has one current session.
 */
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StreamRehydrator.h"

#include "base/async/GuardedAwait.h"
#include "base/async/SharedCompletion.h"
#include "tests/services/streaming/ChatStreamingManagerTestSeam.h"
#include "tests/services/streaming/StreamingManagerFixture.h"
#include "tests/support/Async.h"
#include "tools/fakebackend/FakeBackend.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// Serves both as the manager's account and as the user that restore() expects; a restore is
// refused when the two differ.
const QString restoreUser = sessionUuid(0xa2);

class ChatStreamingManagerRestoreTest : public StreamingManagerFixture
{
protected:
    void SetUp() override
    {
        accountUserId = restoreUser;
        makeManager();
    }

    // A running state of turnId on the session thread, as the server sends it.
    static TurnStateSnapshot runningState(const QString &turnId)
    {
        // The status argument decides what the helper's snapshot means: "running" here,
        // "completed" in the test of a terminal state. The answer set below is the text a
        // successful restore has to leave in the session's answerBuffer.
        TurnStateSnapshot state = terminalSessionSnapshot(turnId, "running");
        state.state.answer = QStringLiteral("Deploying");
        return state;
    }

    // Restores turnId as restoreUser, watching, with every observed turn
    // written into calls.
    bool restore(const QString &threadId, const QString &turnId, bool startWatching = true,
        std::optional<ChatStreamingManager::AgentContext> agent = std::nullopt)
    {
        // The last argument is told which turn to watch, so a test can read from calls whether a
        // watch was asked for without serving a stream. Tests of the real watch leave that
        // argument out and call the rehydrator directly.
        return runTask(manager->rehydrator().rehydrateTurnFromState(threadId, turnId, restoreUser, std::move(agent),
            startWatching, {}, [this](const QString &thread, const QString &turn) {
                calls << QStringLiteral("observe %1 %2").arg(thread, turn);
            }));
    }

    // A session of the thread that ran turnId to its end.
    std::shared_ptr<StreamingSession> finishedSession(const QString &turnId)
    {
        // The turn is adopted, its store ended and isSending cleared before the session is
        // registered, so the registry gets a session that is already finished. It has no completed
        // message; a test that needs one sets it afterwards.
        std::shared_ptr<StreamingSession> session = makeSession();
        session->adoptTurnId(turnId);
        endStore(*session);
        session->isSending = false;
        manager->registry().storeSession(session);
        return session;
    }

    // The session's watch took the turn's reply and ended.
    static void expectWatchedToItsReply(fake::FakeBackend &backend, const std::shared_ptr<StreamingSession> &session)
    {
        // A failed ASSERT returns from this helper alone and not from the calling test, so both
        // callers make this their last step.
        ASSERT_TRUE(pumpUntil([&session] { return !session->isSending; }));
        ASSERT_TRUE(session->completedMessage());
        EXPECT_EQ(session->completedMessage()->id, QStringLiteral("reply-1"));
        EXPECT_EQ(session->turnSessionStore().terminalState()->kind, SessionStoreEnd::completed);
        // One request means the watch read the whole turn over a single stream, without opening a
        // second one.
        ASSERT_EQ(backend.requests().size(), 1);
        EXPECT_TRUE(QString::fromLatin1(backend.requests().first().path()).contains(sessionTurnA));
        // Clearing isSending and releasing the task are separate steps, so the end of the task
        // gets a wait of its own.
        EXPECT_TRUE(pumpUntil([&session] { return !session->streamingTask; }));
    }

    // The line restore() records when sessionTurnA is to be watched. Tests look for it by name
    // because calls also holds the load lines, so an empty list would be the wrong check.
    const QString observedA = QStringLiteral("observe %1 %2").arg(sessionThread, sessionTurnA);
};

TEST_F(ChatStreamingManagerRestoreTest, SessionFromAnActiveTurnStandsOnAPlaceholderAndTakesTheSummarysWaitsAndAnswer)
{
    TurnsAPI::ActiveTurnSummary summary;
    summary.threadId = sessionThread;
    summary.turnId = sessionTurnA;
    summary.status = QStringLiteral("awaiting_user");
    summary.state.answer = QStringLiteral("Half done");
    summary.state.approvalRequest = sessionApproval(4);
    // The summary carries an approval request next to a consumed version, and the request is still
    // expected on the session below.
    summary.state.approvalConsumedVersion = 2;

    // Returns the session directly, with no task to run: everything it holds comes from the
    // summary.
    const ChatStreamingManager::SessionPtr session = manager->rehydrator().sessionFromActiveTurn(summary);

    const ChatMessage &placeholder = session->pendingUserMessage;
    EXPECT_EQ(placeholder.id, QStringLiteral("rehydrated-") + sessionTurnA);
    EXPECT_EQ(placeholder.threadId, sessionThread);
    EXPECT_EQ(placeholder.role, QStringLiteral("user"));
    EXPECT_TRUE(placeholder.content.isEmpty());
    EXPECT_EQ(placeholder.metadataText(QStringLiteral("rehydrated_turn_id")), sessionTurnA);
    EXPECT_EQ(placeholder.isEncrypted, false);
    EXPECT_EQ(placeholder.authorType, QStringLiteral("user"));
    EXPECT_FALSE(placeholder.createdAt);
    EXPECT_TRUE(session->isRehydrated());

    EXPECT_EQ(session->turnId(), sessionTurnA);
    EXPECT_FALSE(session->roleId);
    EXPECT_TRUE(session->isSending);
    // The session joined a turn already under way. One made by a composer send has this set to
    // true.
    EXPECT_FALSE(session->sawWholeRun);
    EXPECT_FALSE(session->streamingTask);
    EXPECT_EQ(session->reasoningMessage, u8("Thinking through your request…"));
    EXPECT_EQ(session->approvalRequest, sessionApproval(4));
    EXPECT_EQ(session->turnStatus, QStringLiteral("awaiting_user"));
    EXPECT_EQ(session->answerBuffer, QStringLiteral("Half done"));
    // The answer has to reach both the session's buffer and the turn store's renderer state,
    // otherwise the two would show different text.
    EXPECT_EQ(session->turnSessionStore().rendererState().answer, QStringLiteral("Half done"));
    // The builder does not register it.
    EXPECT_TRUE(manager->sessions().isEmpty());
}

TEST_F(ChatStreamingManagerRestoreTest, RefusesIdsThatAreNotCanonicalAndATurnOfAnotherAccount)
{
    // The load would succeed, so a refusal below can come only from the arguments.
    loadTurnState = answering(runningState(sessionTurnA));
    struct Case
    {
        const char *name;
        QString threadId;
        QString turnId;
        QString expectedUser;
    };
    // Each case spoils one argument and keeps the others valid. The first two still hold the
    // thread's own UUID, in a form that is not canonical; a difference in letter case is accepted,
    // as the next test shows.
    const QList<Case> cases{
        {"braces", u'{' + sessionThread + u'}', sessionTurnA, restoreUser},
        {"no dashes", QString(sessionThread).remove(u'-'), sessionTurnA, restoreUser},
        {"turn not a uuid", sessionThread, QStringLiteral("turn-1"), restoreUser},
        {"no expected user", sessionThread, sessionTurnA, QString()},
        {"another account's user", sessionThread, sessionTurnA, sessionUuid(0xee)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(runTask(
            manager->rehydrator().rehydrateTurnFromState(c.threadId, c.turnId, c.expectedUser, std::nullopt, true)));
    }
    // A load would have left a line here, so the arguments are checked before the server is asked.
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(manager->sessions().isEmpty());
}

TEST_F(ChatStreamingManagerRestoreTest, UpperCaseIdsAreLoadedAndRegisteredInLowerCase)
{
    loadTurnState = answering(runningState(sessionTurnA));
    ASSERT_TRUE(restore(sessionThread.toUpper(), sessionTurnA.toUpper()));

    // The ids are lowered before the load and not just before registering. With the observe line
    // last, the order is load, register, watch.
    EXPECT_EQ(calls.first(), QStringLiteral("load state %1 as %2").arg(sessionTurnA, restoreUser));
    EXPECT_EQ(manager->sessions().keys(), QStringList{sessionThread});
    const ChatStreamingManager::SessionPtr session = manager->session(sessionThread);
    EXPECT_EQ(session->threadId, sessionThread);
    EXPECT_EQ(session->turnId(), sessionTurnA);
    EXPECT_TRUE(session->isSending);
    EXPECT_EQ(session->answerBuffer, QStringLiteral("Deploying"));
    EXPECT_EQ(calls.last(), observedA);
}

// The manager goes with its account's session: a state that lands after
// that restores nothing, watches nothing and asks for nothing more.
TEST_F(ChatStreamingManagerRestoreTest, AStateLoadedAfterTheManagerWentRestoresNothing)
{
    // Holds the load open until the test finishes it, so the manager can be destroyed while the
    // restore is waiting.
    SharedCompletion<void> loaded;
    loadTurnState = [&loaded](QString turnId) -> QCoro::Task<TurnStateSnapshot> {
        co_await loaded.wait();
        co_return runningState(turnId);
    };
    // Called directly because restore() would wait for the end. The task is kept in a variable so
    // that it outlives the manager and can be awaited afterwards.
    QCoro::Task<bool> restoring = manager->rehydrator().rehydrateTurnFromState(sessionThread, sessionTurnA, restoreUser,
        std::nullopt, true, {}, [this](const QString &thread, const QString &turn) {
            calls << QStringLiteral("observe %1 %2").arg(thread, turn);
        });
    // The load must be under way before the manager goes, or the test would cover a restore that
    // had not asked for anything yet. The lines so far are the baseline for the last check.
    ASSERT_TRUE(pumpUntil([this] { return !calls.isEmpty(); }));
    const QStringList asked = calls;

    manager.reset();
    loaded.finish();
    // Takes the outcome whether the task returned or threw: a false value and an exception both
    // pass, only a true value fails. Pumping afterwards gives a late watch the chance to show up
    // in calls.
    const Settled<bool> restored = runTask(settled(std::move(restoring)));
    pumpEvents();
    EXPECT_FALSE(restored.value.value_or(false));
    EXPECT_EQ(calls, asked);
}

TEST_F(ChatStreamingManagerRestoreTest, AStateAboutOtherThingsOrALoadThatFailsIsRefused)
{
    struct Case
    {
        const char *name;
        std::function<void(TurnStateSnapshot &)> edit;
    };
    // Each edit changes one field of a state that would otherwise be accepted, so the answer is
    // checked against what was asked and not taken on its word.
    const QList<Case> cases{
        {"user not a uuid", [](TurnStateSnapshot &s) { s.userId = QStringLiteral("user-1"); }},
        {"another thread", [](TurnStateSnapshot &s) { s.threadId = sessionUuid(0xb1); }},
        {"another turn", [](TurnStateSnapshot &s) { s.turnId = sessionTurnB; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TurnStateSnapshot state = runningState(sessionTurnA);
        c.edit(state);
        loadTurnState = answering(state);
        EXPECT_FALSE(restore(sessionThread, sessionTurnA));
    }
    // The co_return cannot be reached, but it makes the lambda a coroutine, so the error arrives
    // through the awaited task as a failed load would and is not thrown by the call itself.
    loadTurnState = [](QString) -> QCoro::Task<TurnStateSnapshot> {
        throw std::runtime_error("offline");
        co_return TurnStateSnapshot();
    };
    EXPECT_FALSE(restore(sessionThread, sessionTurnA));
    EXPECT_TRUE(manager->sessions().isEmpty());
    EXPECT_FALSE(calls.contains(observedA));
}

TEST_F(ChatStreamingManagerRestoreTest, ATerminalStateRegistersASessionThatIsNotSendingAndNotWatched)
{
    loadTurnState = answering(terminalSessionSnapshot(sessionTurnA, "completed"));
    // Restoring an ended turn still counts as a success. Watching is on by default in restore(),
    // so it is the terminal state that keeps the turn from being watched.
    ASSERT_TRUE(restore(sessionThread, sessionTurnA));

    const ChatStreamingManager::SessionPtr session = manager->session(sessionThread);
    ASSERT_TRUE(session);
    EXPECT_FALSE(session->isSending);
    EXPECT_EQ(session->turnSessionStore().terminalState()->kind, SessionStoreEnd::completed);
    EXPECT_EQ(session->observedTerminalStatus, QStringLiteral("completed"));
    // The state tells that the turn completed but brings no final message.
    EXPECT_FALSE(session->completedMessage());
    EXPECT_FALSE(calls.contains(observedA));
}

TEST_F(ChatStreamingManagerRestoreTest, AFinishedSessionThatShowsItsEndStaysWhenAnotherTurnRuns)
{
    struct Case
    {
        const char *name;
        std::optional<QString> visibleThread;
        bool localFailure;
    };
    // Each case meets one reason for keeping the finished session: the thread is visible, or the
    // message is marked as a local failure while no thread is visible. Either one is enough.
    const QList<Case> cases{
        {"on screen with its final message", sessionThread, false},
        {"showing a local failure", std::nullopt, true},
    };
    loadTurnState = answering(runningState(sessionTurnB));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        collaborators.visibleThread = c.visibleThread;
        const std::shared_ptr<StreamingSession> finished = finishedSession(sessionTurnA);
        ChatMessage message;
        message.id = QStringLiteral("reply-1");
        if (c.localFailure)
            message.metadata = QMap<QString, AnyCodable>{{QStringLiteral("is_local_failure"), AnyCodable{true}}};
        finished->setCompletedMessage(message);

        // The kept session has ended and takes no state of another turn.
        EXPECT_FALSE(restore(sessionThread, sessionTurnB));
        EXPECT_EQ(manager->session(sessionThread), finished);
        EXPECT_EQ(finished->turnId(), sessionTurnA);
        EXPECT_FALSE(finished->isSending);
    }
}

TEST_F(ChatStreamingManagerRestoreTest, AFinishedSessionOfAnOlderTurnGivesWayToTheRunningOne)
{
    // No completed message is set and no thread is made visible, so neither reason for keeping a
    // finished session applies and the new turn replaces it.
    const std::shared_ptr<StreamingSession> finished = finishedSession(sessionTurnA);
    loadTurnState = answering(runningState(sessionTurnB));

    ASSERT_TRUE(restore(sessionThread, sessionTurnB));
    const ChatStreamingManager::SessionPtr session = manager->session(sessionThread);
    ASSERT_TRUE(session);
    EXPECT_NE(session, finished);
    EXPECT_TRUE(session->isRehydrated());
    EXPECT_EQ(session->turnId(), sessionTurnB);
    EXPECT_TRUE(session->isSending);
    EXPECT_EQ(calls.last(), QStringLiteral("observe %1 %2").arg(sessionThread, sessionTurnB));

    // The same turn's finished session stays.
    const std::shared_ptr<StreamingSession> same = finishedSession(sessionTurnB);
    // The loaded state still says running, but this session has already seen the turn end.
    // Accepting the state would set a finished turn sending again.
    EXPECT_FALSE(restore(sessionThread, sessionTurnB));
    EXPECT_EQ(manager->session(sessionThread), same);
}

TEST_F(ChatStreamingManagerRestoreTest, ARunningStateOfTheSessionsOwnTurnKeepsItsLiveStream)
{
    const std::shared_ptr<StreamingSession> live = makeSession();
    live->adoptTurnId(sessionTurnA);
    // Cleared so that the check below proves the restore sets it again.
    live->isSending = false;
    // Stands for an open stream: it sleeps on the fixture's clock and keeps the session's task
    // occupied. Since a task is present, the restore must not start a second watch.
    live->streamingTask = startTaskNow(
        [this](CancellationToken token) -> QCoro::Task<void> { co_await clock.sleep(std::chrono::hours(1), token); });
    manager->registry().storeSession(live);
    loadTurnState = answering(runningState(sessionTurnA));

    EXPECT_TRUE(restore(sessionThread, sessionTurnA));
    EXPECT_EQ(manager->session(sessionThread), live);
    EXPECT_TRUE(live->isSending);
    EXPECT_FALSE(calls.contains(observedA));
    live->streamingTask->cancel();
}

TEST_F(ChatStreamingManagerRestoreTest, WithoutWatchingTheTurnIsRestoredAndSendingButNotObserved)
{
    loadTurnState = answering(runningState(sessionTurnA));
    const ChatStreamingManager::AgentContext agent{QStringLiteral("role-9"),
        {Role{.id = QStringLiteral("role-9"), .name = QStringLiteral("Ada")}}};
    // restore() gets its own copy of agent, so agent.roles can still be compared after the call
    // has moved its argument on.
    ASSERT_TRUE(restore(sessionThread, sessionTurnA, false, agent));

    const ChatStreamingManager::SessionPtr session = manager->session(sessionThread);
    EXPECT_TRUE(session->isSending);
    EXPECT_EQ(session->roleId, QStringLiteral("role-9"));
    EXPECT_EQ(session->roles, agent.roles);
    EXPECT_FALSE(calls.contains(observedA));
    EXPECT_FALSE(session->streamingTask);
}

TEST_F(ChatStreamingManagerRestoreTest, ARestoredRunningTurnIsWatchedUntilItsReplyIsTaken)
{
    fake::FakeBackend backend;
    ASSERT_TRUE(backend.listen());
    // Served before the restore, because the restore itself starts the watch.
    serveCompletedTurn(backend, sessionTurnA);
    loadTurnState = answering(runningState(sessionTurnA));

    ASSERT_TRUE(runTask(
        manager->rehydrator().rehydrateTurnFromState(sessionThread, sessionTurnA, restoreUser, std::nullopt, true)));
    const ChatStreamingManager::SessionPtr session = manager->session(sessionThread);
    EXPECT_TRUE(session->isSending);
    EXPECT_TRUE(session->streamingTask);
    expectWatchedToItsReply(backend, session);
}

TEST_F(ChatStreamingManagerRestoreTest, ResumingWatchReplacesTheSessionsStreamWithANewWatch)
{
    fake::FakeBackend backend;
    ASSERT_TRUE(backend.listen());
    serveCompletedTurn(backend, sessionTurnA);
    const std::shared_ptr<StreamingSession> session = makeSession();
    session->adoptTurnId(sessionTurnA);
    session->isSending = false;
    // The test keeps its own handle, since the session's one is replaced. It can then see both
    // that the old stream was cancelled and that the new task is a different one.
    const TaskHandle stalled = startTaskNow(
        [this](CancellationToken token) -> QCoro::Task<void> { co_await clock.sleep(std::chrono::hours(1), token); });
    session->streamingTask = stalled;
    manager->registry().storeSession(session);

    // No state is loaded here: the turn to watch comes from the registered session.
    manager->rehydrator().resumeWatchingTurn(sessionThread);
    EXPECT_TRUE(stalled.isCancelled());
    EXPECT_TRUE(session->isSending);
    ASSERT_TRUE(session->streamingTask);
    EXPECT_NE(*session->streamingTask, stalled);
    expectWatchedToItsReply(backend, session);
}

TEST_F(ChatStreamingManagerRestoreTest, ResumingWatchNeedsATurnAndWithTheHookOnlyCallsIt)
{
    // Tried first with no session on the thread and then, below, with a session that has no turn;
    // neither call may do anything.
    manager->rehydrator().resumeWatchingTurn(sessionThread);
    const std::shared_ptr<StreamingSession> session = makeSession();
    session->isSending = false;
    manager->registry().storeSession(session);
    ChatStreamingManagerTestSeam::operations(*manager).turnObservationTargetHook =
        [this](const QString &thread, const QString &turn) { calls << QStringLiteral("hook %1 %2").arg(thread, turn); };
    manager->rehydrator().resumeWatchingTurn(sessionThread);
    EXPECT_TRUE(calls.isEmpty());

    session->adoptTurnId(sessionTurnA);
    manager->rehydrator().resumeWatchingTurn(sessionThread);
    EXPECT_EQ(calls, QStringList{QStringLiteral("hook %1 %2").arg(sessionThread, sessionTurnA)});
    // The hook takes the place of the whole resume: the session is not set sending and gets no
    // task.
    EXPECT_FALSE(session->isSending);
    EXPECT_FALSE(session->streamingTask);
}

TEST_F(ChatStreamingManagerRestoreTest, AWatchWhoseSessionIsGoneEndsAtOnce)
{
    std::shared_ptr<StreamingSession> session = makeSession();
    // A weak reference to a session that was not registered, so the reset below destroys it and
    // the watch finds nothing to lock.
    const ChatStreamingManager::WeakSession released = session;
    session.reset();
    runTask(manager->rehydrator().watchRehydratedTurn(released, sessionTurnA, sessionThread, {}));
    EXPECT_TRUE(manager->sessions().isEmpty());
    EXPECT_TRUE(calls.isEmpty());
}

} // namespace
} // namespace quorell::test
