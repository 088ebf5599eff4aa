/*
 * Follows a stored StreamingSession through ChatSessionSync into what the chat shows. While the
 * session runs, a sync copies its state; once its turn has finished with a reply, the sync appends
 * the reply, stores the messages, lets the session go and leaves the read marking and the reload
 * to a later task. A confirmed cancellation or a missing session returns the display to idle.
 * Tests call the sync directly when they need its immediate effect, use runLoopPasses() for the
 * scheduled one, and use pumpEvents() for the work that follows. The order and content of depCalls
 * show which of these steps happened.
 */
#include "models/chat/CancelledTurnSuppression.h"
#include "tests/support/RunLoopPasses.h"
#include "tests/viewmodels/chat/ChatViewModelFixture.h"
#include "viewmodels/chat/ChatComposer.h"
#include "viewmodels/chat/ChatMessageList.h"
#include "viewmodels/chat/ChatSessionSync.h"
#include "viewmodels/chat/ChatTimeline.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// What the display falls back to when no session supplies a reasoning message; it has to match the
// text used by ChatSessionSync exactly.
const QString idleReasoning = QStringLiteral("Thinking through your request…");

// No turn id is set, so these replies are told apart by message id alone.
ChatMessage sessionSyncReply(const QString &id = QStringLiteral("reply-1"))
{
    ChatMessage reply;
    reply.id = id;
    reply.threadId = sessionThread;
    reply.role = QStringLiteral("assistant");
    reply.content = QStringLiteral("Deployed.");
    return reply;
}

// Both the turn and the run are given, because the after-turn test needs events of two turns that
// share one run.
ThreadsAPI::ThreadEvent sessionSyncEvent(const char *type, const QString &turnId, const QString &runId)
{
    ThreadsAPI::ThreadEvent event;
    event.threadId = sessionThread;
    event.eventType = QString::fromUtf8(type);
    event.turnId = turnId;
    event.agentRunId = runId;
    return event;
}

Role sessionSyncRole(const QString &id, const QString &name)
{
    Role role;
    role.id = id;
    role.name = name;
    return role;
}

// The flag on the role is not enough to have it named: the wyrle has to be the default one as
// well, as the table of agent names shows.
Role sessionSyncDefaultRole(const QString &id, const QString &name)
{
    Role role = sessionSyncRole(id, name);
    role.isDefault = true;
    return role;
}

// SetUp builds no context here. Tests do it themselves, since some have to set the roles, the
// account or the cache context first.
class ChatSessionSyncTest : public ChatViewModelFixture
{
protected:
    void SetUp() override
    {
        ChatViewModelFixture::SetUp();
        scripts.markThreadAsRead = [](QString, QString) -> QCoro::Task<void> { co_return; };
    }

    // A stored session whose turn completed with its reply, still sending or not.
    std::shared_ptr<StreamingSession> finishedSession(bool sending)
    {
        std::shared_ptr<StreamingSession> session = storedSession();
        session->setCompletedMessage(sessionSyncReply());
        endStore(*session, SessionStoreEnd::completed);
        // This flag decides what a sync does with the finished turn: true leaves the session in
        // the manager with its reply shown, false has the messages stored and the session removed.
        session->isSending = sending;
        return session;
    }

    // A stored session whose stop the server confirmed as cancelled.
    std::shared_ptr<StreamingSession> confirmedCancelledSession()
    {
        std::shared_ptr<StreamingSession> session = storedSession();
        session->logicalAgentRunId = QStringLiteral("run-1");
        session->cancelRequested = true;
        session->isSending = false;
        // The observed status is what makes the cancellation confirmed. Clearing it and setting
        // isSending again gives a session whose stop is still awaited, which a sync must keep.
        session->observedTerminalStatus = QStringLiteral("cancelled");
        return session;
    }

    // The calls of the after-turn work, without what the applied page does
    // itself (evidence, cache, late message).
    QStringList afterTurnCalls() const
    {
        QStringList lines;
        for (const QString &line : depCalls) {
            if (!line.startsWith(QLatin1String("recordEvidence")) && !line.startsWith(QLatin1String("storeMessages"))
                && !line.startsWith(QLatin1String("loadLateMessage")))
                lines << line;
        }
        return lines;
    }

    QStringList messageIds() const
    {
        QStringList ids;
        for (const ChatMessage &message : context().messageList().messages())
            ids << message.id;
        return ids;
    }

    // Idle includes having no error. That holds after a cancellation or without a session, but not
    // after a finished turn, whose error stays on display, so this check does not fit there.
    void expectIdleDisplay() const
    {
        EXPECT_FALSE(context().sessionSync().isSending());
        EXPECT_TRUE(context().sessionSync().streamingTasks().isEmpty());
        EXPECT_EQ(context().sessionSync().reasoningLoadingMessage(), idleReasoning);
        EXPECT_EQ(context().sessionSync().streamSessionError(), std::nullopt);
    }
};

TEST_F(ChatSessionSyncTest, ManyChangesWithinOnePassMakeOneSync)
{
    ChatContext &model = makeContext();
    std::shared_ptr<StreamingSession> session = storedSession();
    // Runs the sync that storing the session scheduled before the signal is connected, so that it
    // cannot add an entry to the list.
    runLoopPasses(1);
    QStringList errors;
    QObject::connect(&model.facade(), &ChatViewModel::changed, [&](ChatViewModel::Field field) {
        // The value is read when the signal arrives, so the list shows what a listener would see
        // at that moment; "-" would stand for an error that was cleared.
        if (field == ChatViewModel::Field::streamSessionError)
            errors << model.sessionSync().streamSessionError().value_or(QStringLiteral("-"));
    });

    session->setError(QStringLiteral("first"));
    session->setError(QStringLiteral("second"));
    session->setError(QStringLiteral("third"));
    EXPECT_TRUE(errors.isEmpty()) << "nothing syncs inside the pass";
    // Three changes had asked for a sync, but one runs and reads the session as it is by then, so
    // "third" is the single entry.
    runLoopPasses(1);
    EXPECT_EQ(errors, QStringList{QStringLiteral("third")});

    session->setError(QStringLiteral("fourth"));
    // The change after a finished pass has to schedule a new sync. The second pass adds nothing,
    // which shows that a sync does not lead to another signal by itself.
    runLoopPasses(2);
    EXPECT_EQ(errors, (QStringList{QStringLiteral("third"), QStringLiteral("fourth")}));
}

TEST_F(ChatSessionSyncTest, MirrorsTheSessionWhileItRuns)
{
    ChatContext &model = makeContext();
    std::shared_ptr<StreamingSession> session = storedSession();
    session->reasoningMessage = QStringLiteral("Reading the logs");
    session->setError(QStringLiteral("Slow provider"));
    editRenderer(*session, [](TurnRendererState &r) { r.tasks = {AgentTask{.id = QStringLiteral("t1")}}; });

    // Called directly, so the result does not depend on the sync that storing the session has
    // scheduled.
    model.sessionSync().syncStreamingSession();

    EXPECT_TRUE(model.sessionSync().isSending());
    ASSERT_EQ(model.sessionSync().streamingTasks().size(), 1);
    EXPECT_EQ(model.sessionSync().streamingTasks().constFirst().id, QStringLiteral("t1"));
    EXPECT_EQ(model.sessionSync().reasoningLoadingMessage(), QStringLiteral("Reading the logs"));
    EXPECT_EQ(model.sessionSync().streamSessionError(), QStringLiteral("Slow provider"));
    EXPECT_EQ(manager->session(sessionThread), session);
    // Mirroring a running session asks nothing of the dependencies: no store, no reload and no
    // read marking.
    EXPECT_TRUE(depCalls.isEmpty());
}

TEST_F(ChatSessionSyncTest, ACompletedTurnSeenByTwoSyncsCountsOnce)
{
    ChatContext &model = makeContext();
    std::shared_ptr<StreamingSession> session = storedSession();
    endStore(*session, SessionStoreEnd::completed);

    model.sessionSync().syncStreamingSession();
    // The ended session is still in the manager and looks the same to the second sync. The count
    // has to go by turn and not by sync, or it would be 2 here.
    model.sessionSync().syncStreamingSession();
    EXPECT_EQ(model.sessionSync().succeededTurns(), 1);

    // The next turn's session replaces it: only the new turn counts.
    std::shared_ptr<StreamingSession> next = storedSession(sessionTurnB);
    endStore(*next, SessionStoreEnd::completed);
    // The replacement runs turn B, so its end counts although the sync has already counted one for
    // this thread: 1 becomes 2.
    model.sessionSync().syncStreamingSession();
    EXPECT_EQ(model.sessionSync().succeededTurns(), 2);

    // Failed and cancelled ends count nothing.
    endStore(*storedSession(sessionUuid(3)), SessionStoreEnd::failed);
    // The failed turn is a third one, not seen before, so it is the kind of end that keeps the
    // count at 2 and not an earlier sighting of the turn.
    model.sessionSync().syncStreamingSession();
    EXPECT_EQ(model.sessionSync().succeededTurns(), 2);
}

TEST_F(ChatSessionSyncTest, ATurnThatCompletedInASessionAlreadyGoneStillCounts)
{
    ChatContext &model = makeContext();
    std::shared_ptr<StreamingSession> session = storedSession();
    // The sync has to meet the session while it runs. Once the manager has let it go, a later sync
    // can learn of the completion only from what it kept from this one.
    model.sessionSync().syncStreamingSession();
    EXPECT_EQ(model.sessionSync().succeededTurns(), 0);

    // It completes, and the manager lets it go before the next sync.
    endStore(*session, SessionStoreEnd::completed);
    manager->removeSession(sessionThread);
    model.sessionSync().syncStreamingSession();

    // The turn is counted, and in the same sync the display goes idle, because the manager has no
    // session left to mirror.
    EXPECT_EQ(model.sessionSync().succeededTurns(), 1);
    expectIdleDisplay();
}

TEST_F(ChatSessionSyncTest, ACompletedMessageWhileStillSendingIsShownButTheSessionStays)
{
    ChatContext &model = makeContext();
    std::shared_ptr<StreamingSession> session = finishedSession(true);

    model.sessionSync().syncStreamingSession();
    // The second sync finds the same completed message still on the session and must not append it
    // again.
    model.sessionSync().syncStreamingSession();

    EXPECT_EQ(messageIds(), (QStringList{QStringLiteral("user-message-1"), QStringLiteral("reply-1")}))
        << "the session's message is held for the page; the reply appended once";
    EXPECT_EQ(manager->session(sessionThread), session);
    EXPECT_TRUE(model.sessionSync().isSending());
    // Nothing is written to the cache as long as the session is sending; the store comes with
    // letting the session go.
    EXPECT_TRUE(stored.isEmpty());
}

TEST_F(ChatSessionSyncTest, AFinishedTurnIsStoredLetGoAndFollowedByTheAfterTurnWork)
{
    ChatContext &model = makeContext();
    // An older message is already there, so the order can be checked: the session's own user
    // message and then the reply go after it.
    model.messageList().setMessages({sessionSyncReply(QStringLiteral("older"))});
    std::shared_ptr<StreamingSession> session = finishedSession(false);
    session->reasoningMessage = QStringLiteral("Wrapping up");
    session->setError(QStringLiteral("Partial output"));
    // The reloaded events name turn B, which ran in the same agent run as
    // this turn: only the event of this turn that the refresh keeps shows it.
    const QString run = QStringLiteral("run-1");
    // The page leaves out user-message-1, which makes it a message still waiting for its page. In
    // the events, the first ties run-1 to turn A, and through that run the other two, which name
    // turn B, belong to the finished turn as well.
    scriptReloads({sessionSyncReply(QStringLiteral("older")), sessionSyncReply()},
        {sessionSyncEvent("message.created", sessionTurnA, run), sessionSyncEvent("turn.started", sessionTurnB, run),
            sessionSyncEvent("turn.stop_requested", sessionTurnB, run)});

    // The loop does not run in this call, so the checks down to the pump see what the sync does by
    // itself. The single dependency call so far is the store of the 3 messages now in the list.
    model.sessionSync().syncStreamingSession();

    EXPECT_EQ(messageIds(),
        (QStringList{QStringLiteral("older"), QStringLiteral("user-message-1"), QStringLiteral("reply-1")}));
    EXPECT_EQ(stored.value(sessionThread).size(), 3);
    EXPECT_EQ(manager->session(sessionThread), nullptr);
    EXPECT_FALSE(model.sessionSync().isSending());
    EXPECT_TRUE(model.sessionSync().streamingTasks().isEmpty());
    EXPECT_EQ(model.sessionSync().reasoningLoadingMessage(), idleReasoning);
    EXPECT_EQ(model.sessionSync().streamSessionError(), QStringLiteral("Partial output"))
        << "the session's error stays";
    EXPECT_EQ(depCalls, QStringList{QStringLiteral("storeMessages %1 3 as uid-1 1").arg(sessionThread)})
        << "the after-turn work starts later";

    pumpEvents();
    // Reading is marked before the reload, and the thread list is refreshed after it. With the
    // three events scripted here, a load of events with 0 is followed by one with 1; the next test
    // scripts none and sees only the load with 0.
    EXPECT_EQ(afterTurnCalls(),
        (QStringList{
            QStringLiteral("markThreadAsRead %1 uid-1").arg(sessionThread),
            QStringLiteral("clearThreadNotifications %1 uid-1").arg(sessionThread),
            QStringLiteral("invalidateThreadLoads ") + sessionThread,
            QStringLiteral("loadMessages %1 20 -").arg(sessionThread),
            QStringLiteral("loadActiveTurns ") + sessionThread,
            QStringLiteral("loadThreadEvents %1 0").arg(sessionThread),
            QStringLiteral("loadThreadEvents %1 1").arg(sessionThread),
            QStringLiteral("loadThreadActivity %1 0").arg(sessionThread),
            QStringLiteral("refreshThreadList wyrle-1 ") + sessionThread,
        }));
    // The order differs from before the reload: the page's two messages come first and
    // user-message-1, which the page did not bring, goes to the end. Dropping it would make the
    // user's own message vanish from the chat.
    EXPECT_EQ(messageIds(),
        (QStringList{QStringLiteral("older"), QStringLiteral("reply-1"), QStringLiteral("user-message-1")}))
        << "the newest page, and the message still awaiting it";
    // Marked again after the reload: turn B's closable event goes with this turn.
    EXPECT_TRUE(model.timeline().locallyCompletedTimelineTurnIds().contains(sessionTurnB));
    // Three events came in and two remain. The turn.started event of turn B is gone, since it
    // would show the finished run as active; the stop request is not of that kind and stays.
    QStringList eventTypes;
    for (const ThreadsAPI::ThreadEvent &event : model.timeline().threadTimelineEvents())
        eventTypes << event.eventType;
    EXPECT_EQ(eventTypes, (QStringList{QStringLiteral("message.created"), QStringLiteral("turn.stop_requested")}));
}

// The steps of the after-turn work do not depend on each other's success. Without an account the
// two read marking calls are left out; when marking fails, the notifications are still cleared. In
// both cases the reload and the refresh of the thread list follow.
TEST_F(ChatSessionSyncTest, TheAfterTurnWorkGoesOnWithoutAnAccountOrAfterAFailedMarkRead)
{
    const struct
    {
        const char *name;
        std::optional<QString> account;
        bool markReadFails;
        QStringList expected;
    } cases[] = {
        {"no account", std::nullopt, false,
            {QStringLiteral("invalidateThreadLoads ") + sessionThread,
                QStringLiteral("loadMessages %1 20 -").arg(sessionThread),
                QStringLiteral("loadActiveTurns ") + sessionThread,
                QStringLiteral("loadThreadEvents %1 0").arg(sessionThread),
                QStringLiteral("loadThreadActivity %1 0").arg(sessionThread),
                QStringLiteral("refreshThreadList wyrle-1 ") + sessionThread}},
        {"mark read fails", QStringLiteral("uid-1"), true,
            {QStringLiteral("markThreadAsRead %1 uid-1").arg(sessionThread),
                QStringLiteral("clearThreadNotifications %1 uid-1").arg(sessionThread),
                QStringLiteral("invalidateThreadLoads ") + sessionThread,
                QStringLiteral("loadMessages %1 20 -").arg(sessionThread),
                QStringLiteral("loadActiveTurns ") + sessionThread,
                QStringLiteral("loadThreadEvents %1 0").arg(sessionThread),
                QStringLiteral("loadThreadActivity %1 0").arg(sessionThread),
                QStringLiteral("refreshThreadList wyrle-1 ") + sessionThread}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        vm.reset();
        depCalls.clear();
        firebaseUserId = c.account;
        // Without a cache context the store calls drop out, which also keeps the expected lists
        // the same whatever messages are held.
        cacheContext.reset();
        // The flag is copied into the script, because the script belongs to the fixture and lives
        // longer than the loop variable. The throw happens inside a coroutine, so it reaches the
        // code that awaits the task and not the one that calls the function.
        scripts.markThreadAsRead = [fails = c.markReadFails](QString, QString) -> QCoro::Task<void> {
            if (fails)
                throw std::runtime_error("offline");
            co_return;
        };
        scriptReloads();
        ChatContext &model = makeContext();
        finishedSession(false);

        model.sessionSync().syncStreamingSession();
        pumpEvents();

        EXPECT_EQ(afterTurnCalls(), c.expected);
        EXPECT_TRUE(stored.isEmpty()) << "no cache context, nothing stored";
    }
}

TEST_F(ChatSessionSyncTest, AConfirmedCancellationLetsTheSessionGoAndClearsTheSteerPrompt)
{
    ChatContext &model = makeContext();
    // Prompt and turn id are set together so that the test can see both of them cleared; clearing
    // one alone would leave the composer half steered.
    model.composer().setShowSteerPrompt(true);
    model.composer().setPendingSteeredFromTurnId(sessionTurnA);
    std::shared_ptr<StreamingSession> session = confirmedCancelledSession();
    // Gives the display something to lose: after a confirmed cancellation neither this error nor
    // the reasoning message may remain, whereas a completed turn keeps its error.
    session->setError(QStringLiteral("Stopped"));
    session->reasoningMessage = QStringLiteral("Stopping");

    model.sessionSync().syncStreamingSession();

    EXPECT_EQ(manager->session(sessionThread), nullptr);
    EXPECT_FALSE(model.composer().showSteerPrompt());
    EXPECT_EQ(model.composer().pendingSteeredFromTurnId(), std::nullopt);
    expectIdleDisplay();
    // The cancelled turn is not stored, and its read marking waits for a later task, so nothing
    // has been asked for yet.
    EXPECT_TRUE(depCalls.isEmpty());
    pumpEvents();
    // An exact list, because a cancelled turn gets the read marking and nothing more: no reload,
    // no refresh of the thread list.
    EXPECT_EQ(depCalls,
        (QStringList{QStringLiteral("markThreadAsRead %1 uid-1").arg(sessionThread),
            QStringLiteral("clearThreadNotifications %1 uid-1").arg(sessionThread)}));
}

TEST_F(ChatSessionSyncTest, ACancellationAwaitingConfirmationKeepsMirroringTheSession)
{
    ChatContext &model = makeContext();
    model.composer().setShowSteerPrompt(true);
    std::shared_ptr<StreamingSession> session = confirmedCancelledSession();
    // Takes the confirmation back. The cancel request alone must not end the mirroring, or the
    // chat would look idle while the server may still be working on the turn.
    session->observedTerminalStatus.reset();
    session->isSending = true;
    session->reasoningMessage = QStringLiteral("Stopping");

    model.sessionSync().syncStreamingSession();
    pumpEvents();

    EXPECT_EQ(manager->session(sessionThread), session);
    EXPECT_TRUE(model.sessionSync().isSending());
    EXPECT_EQ(model.sessionSync().reasoningLoadingMessage(), QStringLiteral("Stopping"));
    // The steer prompt goes with a confirmed cancellation only, so here it has to survive the
    // sync.
    EXPECT_TRUE(model.composer().showSteerPrompt());
    EXPECT_FALSE(depCalls.contains(QStringLiteral("markThreadAsRead %1 uid-1").arg(sessionThread)));
}

// A suppression is the record of a cancelled turn whose session is already gone. The sync takes it
// out of the records when it finds one for its thread, and treats that as the cancellation it
// missed: the steer prompt and its turn id are cleared. Without such a record both are left as
// they were.
TEST_F(ChatSessionSyncTest, WithoutASessionATakenSuppressionAlsoClearsTheSteerPrompt)
{
    for (const bool suppressed : {true, false}) {
        SCOPED_TRACE(suppressed ? "suppressed" : "not suppressed");
        vm.reset();
        ChatContext &model = makeContext();
        model.composer().setShowSteerPrompt(true);
        model.composer().setPendingSteeredFromTurnId(sessionTurnA);
        if (suppressed)
            manager->records().cancelledTurnsPendingLocalSuppression.insert(sessionThread,
                CancelledTurnSuppression{.turnId = sessionTurnA, .agentRunId = QStringLiteral("run-1")});
        // An entry under another thread's key has to stay in the records, since it is meant for a
        // sync of that thread.
        manager->records().cancelledTurnsPendingLocalSuppression.insert(QStringLiteral("other-thread"),
            CancelledTurnSuppression{.turnId = sessionTurnB});

        model.sessionSync().syncStreamingSession();

        EXPECT_FALSE(manager->records().cancelledTurnsPendingLocalSuppression.contains(sessionThread));
        EXPECT_TRUE(manager->records().cancelledTurnsPendingLocalSuppression.contains(QStringLiteral("other-thread")));
        EXPECT_EQ(model.composer().showSteerPrompt(), !suppressed);
        EXPECT_EQ(model.composer().pendingSteeredFromTurnId().has_value(), !suppressed);
        // The display is idle in both rounds, so the suppression makes a difference to the
        // composer alone.
        expectIdleDisplay();
    }
}

// Without a role id the name comes from the screen's roles: a single role is taken as it is, while
// among several only the default role of a default wyrle is. A role id of blanks counts as none,
// so " \n" still gives "Ada". Where the choice is open the name stays nullopt, so no agent is
// named by guess.
TEST_F(ChatSessionSyncTest, TheSessionIsGivenTheAgentNameShown)
{
    const struct
    {
        const char *name;
        QList<Role> roles;
        std::optional<QString> roleId;
        std::optional<QString> expected;
        bool defaultWyrle = false;
    } cases[] = {
        {"one role, no role id", {sessionSyncRole(QStringLiteral("r1"), QStringLiteral("Ada"))}, std::nullopt,
            QStringLiteral("Ada")},
        {"one role, blank role id", {sessionSyncRole(QStringLiteral("r1"), QStringLiteral("Ada"))},
            QStringLiteral(" \n"), QStringLiteral("Ada")},
        {"two roles",
            {sessionSyncRole(QStringLiteral("r1"), QStringLiteral("Ada")),
                sessionSyncRole(QStringLiteral("r2"), QStringLiteral("Bo"))},
            std::nullopt, std::nullopt},
        {"no role", {}, std::nullopt, std::nullopt},
        // The agent the composer shows a message going to.
        {"two roles, the default wyrle's default one",
            {sessionSyncRole(QStringLiteral("r1"), QStringLiteral("Ada")),
                sessionSyncDefaultRole(QStringLiteral("r2"), QStringLiteral("Bo"))},
            std::nullopt, QStringLiteral("Bo"), true},
        {"two roles, a default one elsewhere",
            {sessionSyncRole(QStringLiteral("r1"), QStringLiteral("Ada")),
                sessionSyncDefaultRole(QStringLiteral("r2"), QStringLiteral("Bo"))},
            std::nullopt, std::nullopt, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        vm.reset();
        roles = c.roles;
        // The last two cases have the same roles and differ in this flag alone: "Bo" is named when
        // it is true, nobody when it is false.
        wyrle.isDefault = c.defaultWyrle;
        ChatContext &model = makeContext();
        std::shared_ptr<StreamingSession> session = makeSession(c.roleId);
        manager->registry().storeSession(session);

        // The name is asked for directly first, then the sync has to write the same value into the
        // session itself, where code that holds only the session can read it.
        EXPECT_EQ(model.sessionSync().agentDisplayName(*session), c.expected);
        model.sessionSync().syncStreamingSession();
        EXPECT_EQ(session->agentDisplayName, c.expected);
    }
}

// With a role id, the screen's roles are searched first and the session's own after them. The id
// is trimmed, so " r1\n" finds r1, and the current "Ada" wins over the session's outdated "Old
// Ada". An id known to neither gives nullopt: the rule that a single role names the agent is for
// sessions without a role id.
TEST_F(ChatSessionSyncTest, ASessionsAgentIsNamedFromTheScreensRolesThenTheSessions)
{
    const struct
    {
        const char *name;
        QString roleId;
        QList<Role> sessionRoles;
        std::optional<QString> expected;
    } cases[] = {
        {"the screen's role wins", QStringLiteral(" r1\n"),
            {sessionSyncRole(QStringLiteral("r1"), QStringLiteral("Old Ada"))}, QStringLiteral("Ada")},
        {"a role only the session knows", QStringLiteral("r2"),
            {sessionSyncRole(QStringLiteral("r2"), QStringLiteral("Bo"))}, QStringLiteral("Bo")},
        {"nobody knows it: not the screen's only role", QStringLiteral("r3"), {}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        vm.reset();
        roles = {sessionSyncRole(QStringLiteral("r1"), QStringLiteral("Ada"))};
        ChatContext &model = makeContext();
        std::shared_ptr<StreamingSession> session = makeSession(c.roleId, c.sessionRoles);
        manager->registry().storeSession(session);

        model.sessionSync().syncStreamingSession();
        EXPECT_EQ(session->agentDisplayName, c.expected);
    }

    // The screen's roles change with the workspace: the next sync names the new one.
    ChatContext &model = context();
    // Goes on with the context and session of the last case, whose role r3 had no name. The name
    // is looked up anew in each sync and not fixed when the session is stored, so it now becomes
    // "Cy".
    model.setRoles({sessionSyncRole(QStringLiteral("r3"), QStringLiteral("Cy"))});
    model.sessionSync().syncStreamingSession();
    EXPECT_EQ(manager->session(sessionThread)->agentDisplayName, QStringLiteral("Cy"));
}

TEST_F(ChatSessionSyncTest, AdoptingACompletedMessageOnItsOwn)
{
    ChatContext &model = makeContext();
    // The first call finds no session and the second one that has no completed message; both must
    // leave the list alone. The session's user message is not added on its own either, since no
    // loop pass has run the scheduled sync.
    model.sessionSync().adoptCompletedStreamMessage();
    storedSession();
    model.sessionSync().adoptCompletedStreamMessage();
    EXPECT_TRUE(model.messageList().messages().isEmpty()) << "no session, or none with a completed message";
    EXPECT_TRUE(depCalls.isEmpty());

    std::shared_ptr<StreamingSession> session = finishedSession(true);
    model.sessionSync().adoptCompletedStreamMessage();
    // Adopting the same message twice must neither append it again nor mark the thread as read a
    // second time; the call list below has one marking for both.
    model.sessionSync().adoptCompletedStreamMessage();
    EXPECT_EQ(messageIds(), (QStringList{QStringLiteral("user-message-1"), QStringLiteral("reply-1")}));
    EXPECT_EQ(manager->session(sessionThread), session) << "still sending";
    pumpEvents();
    EXPECT_EQ(depCalls,
        (QStringList{QStringLiteral("markThreadAsRead %1 uid-1").arg(sessionThread),
            QStringLiteral("clearThreadNotifications %1 uid-1").arg(sessionThread)}))
        << "marked read once, when appended";

    depCalls.clear();
    // The reply is already in the list, so the next adoption appends nothing. It still has to see
    // that sending is over, store the two messages and let the session go, and it does so without
    // marking the thread as read again at that point.
    session->isSending = false;
    model.sessionSync().adoptCompletedStreamMessage();
    EXPECT_EQ(depCalls, QStringList{QStringLiteral("storeMessages %1 2 as uid-1 1").arg(sessionThread)});
    EXPECT_EQ(manager->session(sessionThread), nullptr);
}

TEST_F(ChatSessionSyncTest, TheScheduledSyncAdoptsTheCompletedMessageToo)
{
    // The context has to exist before the session is stored, as it is the one that schedules the
    // sync this test waits for.
    makeContext();
    finishedSession(false);
    // The after-turn work stops at its reload, which stores nothing.
    scripts.loadMessages = [page = held<QList<ChatMessage>>()](QString, int, std::optional<QString>) {
        return page.wait();
    };

    // Nothing calls the sync here: one pass is enough for the scheduled one to append the reply,
    // store and let the session go.
    runLoopPasses(1);

    EXPECT_EQ(messageIds(), (QStringList{QStringLiteral("user-message-1"), QStringLiteral("reply-1")}));
    EXPECT_EQ(manager->session(sessionThread), nullptr);
    // Only the store lines are compared, since the after-turn work may have begun to log its own
    // calls by now.
    EXPECT_EQ(depCalls.filter(QStringLiteral("storeMessages")),
        QStringList{QStringLiteral("storeMessages %1 2 as uid-1 1").arg(sessionThread)});
}

} // namespace
} // namespace quorell::test
