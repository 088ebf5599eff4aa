/*
 * Drives settleStreamingSession() through the states a session can be in when its stream is over:
 * none stored, still running, finished with its reply, completed without it, or ended after an
 * approval failure. A finished session with its reply is let go and the thread reloaded; the last
 * two are first reconciled with the server, and a completed turn that still lacks its reply is
 * recovered later. The outcome is read from two logs: depCalls holds the stores and reloads the
 * context asks for, calls holds the loads and sleeps of the session manager. An empty calls log
 * therefore means that neither a reconcile nor a recovery ran.
 */
#include "tests/services/TurnStreamTestEvents.h"
#include "tests/support/RunLoopPasses.h"
#include "tests/viewmodels/chat/ChatMessageBuilder.h"
#include "tests/viewmodels/chat/ChatViewModelFixture.h"
#include "viewmodels/chat/ChatMessageList.h"
#include "viewmodels/chat/ChatSessionSync.h"

#include <gtest/gtest.h>

#include <QtCore/QRegularExpression>

#include <stdexcept>

namespace quorell::test {
namespace {

// The context is built in SetUp, before a session is stored, so that storing one already schedules
// a sync. endedSession() depends on this when it runs a single pass and expects the running state
// to be shown.
class ChatSessionSettleTest : public ChatViewModelFixture
{
protected:
    void SetUp() override
    {
        ChatViewModelFixture::SetUp();
        scripts.markThreadAsRead = [](QString, QString) -> QCoro::Task<void> { co_return; };
        makeContext();
    }

    ChatMessage reply() const
    {
        return agentReply(QStringLiteral("reply-1"), sessionThread, sessionTurnA, QStringLiteral("Deployed."));
    }

    // A stored session of turn A, synced while it ran, that has ended since
    // (silently: no sync is scheduled); with its reply when given.
    std::shared_ptr<StreamingSession> endedSession(std::optional<ChatMessage> message)
    {
        std::shared_ptr<StreamingSession> session = storedSession();
        // This pass runs the sync that storing the session scheduled, which sets the shown
        // isSending() to true. The session ends without another sync, so that value stays true
        // until something syncs, and tests can use it as a sign that nothing has.
        runLoopPasses(1);
        EXPECT_TRUE(context().sessionSync().isSending());
        session->setCompletedMessage(std::move(message));
        endStore(*session, SessionStoreEnd::completed);
        session->isSending = false;
        // Both logs are emptied last, so what a test finds in them comes from its own steps and
        // not from the first sync.
        depCalls.clear();
        calls.clear();
        return session;
    }

    // Every turn state the manager loads waits for the completion returned.
    SharedCompletion<TurnStateSnapshot> holdTurnStates()
    {
        SharedCompletion<TurnStateSnapshot> completion = held<TurnStateSnapshot>();
        // The lambda is a coroutine, so its captured completion lives in the lambda object and not
        // in the coroutine's frame. loadTurnState must not be replaced while a load is still
        // waiting.
        loadTurnState = [completion](QString) -> QCoro::Task<TurnStateSnapshot> {
            co_return co_await completion.wait();
        };
        return completion;
    }

    // Unlike runTask(), this returns while the settle is still waiting, which lets a test change
    // the session in the middle of it. The token is ignored, so the wait ends by completing or
    // failing the held load.
    TaskHandle startSettling()
    {
        return startTaskNow([this](CancellationToken) { return context().sessionSync().settleStreamingSession(); });
    }

    // The dependency calls in order, without the read marking that runs in tasks of its own.
    QStringList callsBesidesReadMarking() const
    {
        QStringList lines;
        for (const QString &line : depCalls) {
            if (!line.startsWith(QLatin1String("markThreadAsRead"))
                && !line.startsWith(QLatin1String("clearThreadNotifications")))
                lines << line;
        }
        return lines;
    }
};

TEST_F(ChatSessionSettleTest, WithoutASessionNothingHappens)
{
    runTask(context().sessionSync().settleStreamingSession());
    // Work started in later tasks would show up in the logs only after the events are pumped.
    pumpEvents();

    EXPECT_TRUE(depCalls.isEmpty());
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(ChatSessionSettleTest, ARunningSessionOnlyAdoptsItsCompletedMessage)
{
    std::shared_ptr<StreamingSession> session = storedSession();
    session->setCompletedMessage(reply());
    // The scheduled sync would adopt the reply by itself. It is run first and the list emptied
    // after it, so the messages found at the end can only have been put there by the settle.
    runLoopPasses(1);
    context().messageList().setMessages({});
    depCalls.clear();

    runTask(context().sessionSync().settleStreamingSession());

    EXPECT_EQ(messageIds(context().messageList().messages()), QStringLiteral("user-message-1 reply-1"))
        << "the session's message held for the page, and its reply";
    // The session is still sending, so adopting its reply must not let it go.
    EXPECT_EQ(manager->session(sessionThread), session);
    EXPECT_TRUE(calls.isEmpty()) << "no reconciliation";
    EXPECT_TRUE(callsBesidesReadMarking().isEmpty()) << "no store, no reload";
}

TEST_F(ChatSessionSettleTest, AFinishedSessionWithItsMessageReloadsInOrder)
{
    endedSession(reply());
    context().messageList().setMessages({});
    scriptReloads({reply()});

    runTask(context().sessionSync().settleStreamingSession());

    EXPECT_EQ(manager->session(sessionThread), nullptr);
    // The first store writes the two messages held when the session is let go. Loads are
    // invalidated before the page is asked for, and the thread list is refreshed last. The page
    // brings one message, yet the second store writes 2 again, because user-message-1 is not on
    // the page and is kept after reply-1.
    EXPECT_EQ(callsBesidesReadMarking(),
        (QStringList{
            QStringLiteral("storeMessages %1 2 as uid-1 1").arg(sessionThread),
            QStringLiteral("invalidateThreadLoads ") + sessionThread,
            QStringLiteral("loadMessages %1 20 -").arg(sessionThread),
            QStringLiteral("recordEvidence 2 uid-1"),
            QStringLiteral("storeMessages %1 2 as uid-1 1").arg(sessionThread),
            QStringLiteral("refreshThreadList wyrle-1 ") + sessionThread,
        }));
    EXPECT_EQ(messageIds(context().messageList().messages()), QStringLiteral("reply-1 user-message-1"))
        << "the reloaded page, and the message still awaiting it";
    EXPECT_TRUE(calls.filter(QStringLiteral("load")).isEmpty()) << "no reconciliation";
}

TEST_F(ChatSessionSettleTest, ACompletedTurnWhoseReconcileBringsTheMessageIsNotRecovered)
{
    std::shared_ptr<StreamingSession> session = endedSession(std::nullopt);
    // These answers let the reconcile succeed. The next test leaves both loads as the fixture has
    // them, and there the reconcile fails and a recovery follows.
    loadThreadEvents = [](QString) { return ThreadsAPI::ThreadEventListResponse{}; };
    loadMessages = [this](QString) { return QList<ChatMessage>{reply()}; };
    scriptReloads({reply()});

    runTask(context().sessionSync().settleStreamingSession());
    pumpEvents();

    // A recovery would sleep and then load again, so one load and no sleep rule it out.
    EXPECT_EQ(calls.count(QStringLiteral("load messages ") + sessionThread), 1) << "one reconcile, no recovery";
    EXPECT_TRUE(calls.filter(QStringLiteral("sleep")).isEmpty());
    // The sync took the message in and let the finished session go.
    EXPECT_TRUE(messageIds(context().messageList().messages()).contains(QStringLiteral("reply-1")));
    EXPECT_EQ(manager->session(sessionThread), nullptr);
}

TEST_F(ChatSessionSettleTest, ACompletedTurnWhoseReconcileFailsIsRecoveredThenSynced)
{
    endedSession(std::nullopt);

    // No load is scripted, so the reconcile fails and the turn still has no reply. The settle must
    // finish all the same, with the display synced, and leave the recovery to a task that starts
    // after it has returned.
    runTask(context().sessionSync().settleStreamingSession());
    EXPECT_FALSE(context().sessionSync().isSending()) << "synced";
    EXPECT_TRUE(calls.filter(QStringLiteral("sleep")).isEmpty()) << "the recovery starts later";
    pumpEvents();

    EXPECT_EQ(calls.filter(QStringLiteral("load state")).size(), 2) << "the settle's reconcile, then the recovery's";
    EXPECT_EQ(calls.filter(QStringLiteral("sleep")).size(), 1);
}

// The settle waits on the turn state while the session is swapped, removed or given another turn
// id, and has to notice this when it goes on. In the last case the session object is still the
// same one, so comparing pointers would not be enough; the turn id has to be compared too.
TEST_F(ChatSessionSettleTest, ASessionChangedDuringTheReconcileIsLeftAlone)
{
    enum class Change { replaced, gone, turnIdChanged };
    const struct
    {
        const char *name;
        bool approvalFailure;
        Change change;
    } cases[] = {
        {"approval failure, session replaced", true, Change::replaced},
        {"approval failure, session gone", true, Change::gone},
        {"completed turn, turn id changed", false, Change::turnIdChanged},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the session that an earlier case left in the manager; in the first round there is
        // none.
        manager->removeSession(sessionThread);
        std::shared_ptr<StreamingSession> session =
            endedSession(c.approvalFailure ? std::optional(reply()) : std::nullopt);
        // The approval cases carry the reply, so a wrong adoption would show up as reply-1 in the
        // list. The version is what sends such a session through the reconcile although nothing is
        // missing from it.
        if (c.approvalFailure)
            session->approvalFailureEvidenceVersion = 2;
        context().messageList().setMessages({});
        // The load has to be held before the settle starts, or the settle would run past the point
        // where the session is changed.
        SharedCompletion<TurnStateSnapshot> turnState = holdTurnStates();

        const TaskHandle settling = startSettling();
        switch (c.change) {
        case Change::replaced:
            storedSession(sessionTurnB);
            break;
        case Change::gone:
            manager->removeSession(sessionThread);
            break;
        case Change::turnIdChanged:
            session->setTurnId(sessionTurnB);
            break;
        }
        // A failed load ends the wait just as an answer would. The check for a changed session
        // therefore has to come before the handling of a failed reconcile, which for a completed
        // turn would start a recovery.
        turnState.fail(std::make_exception_ptr(std::runtime_error("offline")));
        pumpEvents();

        EXPECT_TRUE(settling.isFinished());
        EXPECT_EQ(messageIds(context().messageList().messages()), QStringLiteral("user-message-1"))
            << "only the message held for the page: no sync, no adoption";
        EXPECT_TRUE(callsBesidesReadMarking().isEmpty()) << "no store, no reload";
        EXPECT_TRUE(calls.filter(QStringLiteral("sleep")).isEmpty()) << "no recovery";
        if (c.change == Change::turnIdChanged) {
            // Nothing else syncs meanwhile, so the running state stays shown.
            EXPECT_TRUE(context().sessionSync().isSending()) << "no sync";
        }
    }
}

TEST_F(ChatSessionSettleTest, AnApprovalFailureIsReconciledSyncedAndThenSettled)
{
    std::shared_ptr<StreamingSession> session = endedSession(reply());
    // Without this version the same session is settled with no reconcile at all, as in the test of
    // the finished session with its message.
    session->approvalFailureEvidenceVersion = 2;
    scriptReloads({reply()});

    runTask(context().sessionSync().settleStreamingSession());
    pumpEvents();

    EXPECT_EQ(calls.count(QStringLiteral("load state ") + sessionTurnA), 1);
    EXPECT_EQ(manager->session(sessionThread), nullptr) << "the sync let the finished session go";
    // value(0) gives an empty string for an empty list, so a missing store fails the comparison
    // instead of reading out of range.
    EXPECT_EQ(depCalls.value(0), QStringLiteral("storeMessages %1 2 as uid-1 1").arg(sessionThread))
        << "the sync stored the finished turn";
    // Keeps three kinds of calls and leaves out the others that the after-turn work may make, so
    // that the two reloads can be compared as the same three lines twice, six in all.
    const QStringList reloads = callsBesidesReadMarking().filter(
        QRegularExpression(QStringLiteral("^(invalidateThreadLoads|loadMessages|refreshThreadList)")));
    EXPECT_EQ(reloads,
        (QStringList{
            QStringLiteral("invalidateThreadLoads ") + sessionThread,
            QStringLiteral("loadMessages %1 20 -").arg(sessionThread),
            QStringLiteral("refreshThreadList wyrle-1 ") + sessionThread,
            QStringLiteral("invalidateThreadLoads ") + sessionThread,
            QStringLiteral("loadMessages %1 20 -").arg(sessionThread),
            QStringLiteral("refreshThreadList wyrle-1 ") + sessionThread,
        }))
        << "the settle's reload, then the after-turn work the sync started for a later pass";
}

} // namespace
} // namespace quorell::test
