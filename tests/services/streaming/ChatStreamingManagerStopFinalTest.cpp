/*
 * Checks how the missing final message of a completed turn is loaded, and when the notice about it
 * appears. A load repeats a reconciliation up to ten times, one second apart on the fixture's
 * clock, until one succeeds. The tests start it directly, start it through recovery, which first
 * decides whether the session qualifies, or call the reporting step on its own. The reconciliation
 * is replaced by a counting answer, except in one test that lets the thread's own loading fail.
 * Each outcome is read from the recorded calls, the session's error and its sending state.
 */
#include "services/streaming/ChatStreamingManager.h"

#include "tests/services/streaming/ChatStreamingManagerTestSeam.h"
#include "tests/services/streaming/StreamingManagerFixture.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// Compared word for word with the session's error, so a change to the wording shown to the user
// has to be made here too.
const QString missingFinalMessageText = QStringLiteral(
    "The reply finished, but its final message could not be loaded. Reopen this thread to retry loading it.");

ChatMessage finalReply()
{
    ChatMessage reply;
    reply.id = QStringLiteral("reply-1");
    reply.threadId = sessionThread;
    reply.role = QStringLiteral("assistant");
    return reply;
}

// The attempt counter and the call list belong to the fixture, not to the manager. Making a new
// manager for a case does not reset them, so loops over cases do it by hand.
class ChatStreamingManagerStopFinalTest : public StreamingManagerFixture
{
protected:
    // A stored session whose turn completed without its final message.
    std::shared_ptr<StreamingSession> completedSession()
    {
        std::shared_ptr<StreamingSession> session = storedSession();
        // The store says completed while the session has no message. That combination is the
        // starting point for the tests, and many cases then break one part of it.
        endStore(*session, SessionStoreEnd::completed);
        return session;
    }

    // Reconciliations that answer succeeded, counting them in attempts.
    void reconcileAnswering(ChatStreamingManager &streaming, std::function<bool(int attempt)> succeeded)
    {
        // The counter rises before the answer is asked for, so the first attempt is number 1. The
        // answers given by tests often refer to their local variables and must not be called once
        // those are gone.
        ChatStreamingManagerTestSeam::operations(streaming).completedTurnReconciliationOperation =
            [this, succeeded = std::move(succeeded)](QString threadId) -> QCoro::Task<bool> {
            calls << QStringLiteral("reconcile ") + threadId;
            co_return succeeded(++attempts);
        };
    }

    TaskHandle loadFinalMessage(ChatStreamingManager &streaming, std::shared_ptr<StreamingSession> session)
    {
        // The task owns a share of the session but only refers to the manager, so the manager has
        // to outlive the task.
        return startTaskNow(
            [&streaming, session](CancellationToken token) { return streaming.loadFinalMessage(session, token); });
    }

    int attempts{0};
};

TEST_F(ChatStreamingManagerStopFinalTest, AFirstReconciliationThatWorksEndsTheLoad)
{
    ChatStreamingManager &streaming = makeManager();
    std::shared_ptr<StreamingSession> session = completedSession();
    reconcileAnswering(streaming, [](int) { return true; });

    ASSERT_TRUE(finishOnClock(loadFinalMessage(streaming, session)));

    EXPECT_EQ(calls, QStringList{QStringLiteral("reconcile ") + sessionThread});
    // A successful reconciliation ends the retries and changes neither the sending state nor the
    // error. Only a load that gives up does that.
    EXPECT_TRUE(session->isSending);
    EXPECT_EQ(session->error(), std::nullopt);
}

// After the last failure the load looks at the session again. It ends the sending state if the
// message is still missing, and sets the notice only where no other error is shown.
TEST_F(ChatStreamingManagerStopFinalTest, TenFailedReconciliationsEndInTheNotice)
{
    const struct
    {
        const char *name;
        std::optional<QString> shownError;
        // The attempt during which the final message arrives some other way; 0 for never.
        int messageArrivesAt;
        std::optional<QString> error;
        bool sending;
    } cases[] = {
        {"no message", std::nullopt, 0, missingFinalMessageText, false},
        {"an error already shown", QStringLiteral("Something else"), 0, QStringLiteral("Something else"), false},
        {"the message came meanwhile", std::nullopt, 4, std::nullopt, true},
    };
    // Ten attempts have nine waits of 1000 between them, 19 entries in total. There is no wait
    // after the last attempt, so the notice is not delayed by one.
    QStringList expected;
    for (int attempt = 1; attempt <= 10; ++attempt) {
        expected << QStringLiteral("reconcile ") + sessionThread;
        if (attempt < 10)
            expected << QStringLiteral("sleep 1000");
    }
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        attempts = 0;
        ChatStreamingManager &streaming = makeManager();
        std::shared_ptr<StreamingSession> session = completedSession();
        // Set after the turn completed, so the second case has an error in place before the first
        // attempt.
        session->setError(c.shownError);
        reconcileAnswering(streaming, [&](int attempt) {
            // In the third case the message arrives during attempt 4 while the answer stays false.
            // The calls must still be the full list, so the retries go by the answer alone, and
            // the message counts only at the end, where it prevents the notice.
            if (attempt == c.messageArrivesAt)
                session->setCompletedMessage(finalReply());
            return false;
        });

        ASSERT_TRUE(finishOnClock(loadFinalMessage(streaming, session)));

        EXPECT_EQ(calls, expected);
        EXPECT_EQ(session->error(), c.error);
        EXPECT_EQ(session->isSending, c.sending);
    }
}

TEST_F(ChatStreamingManagerStopFinalTest, WithoutAnInjectedReconciliationTheThreadIsReconciled)
{
    ChatStreamingManager &streaming = makeManager();
    std::shared_ptr<StreamingSession> session = completedSession();
    // Every load fails: the thread never reconciles.
    ASSERT_TRUE(finishOnClock(loadFinalMessage(streaming, session)));

    // With no replacement in place each attempt loads the turn's state, which shows that the same
    // limit of ten holds for the thread's own reconciliation.
    EXPECT_EQ(calls.count(QStringLiteral("load state ") + sessionTurnA), 10);
    EXPECT_EQ(session->error(), missingFinalMessageText);
    EXPECT_FALSE(session->isSending);
}

// The load stops before its first attempt when no turn id is known. The session stays as it was,
// with no notice and still sending.
TEST_F(ChatStreamingManagerStopFinalTest, ASessionWithoutATurnIdLoadsNothing)
{
    ChatStreamingManager &streaming = makeManager();
    std::shared_ptr<StreamingSession> session = storedSession(std::nullopt);
    reconcileAnswering(streaming, [](int) { return false; });

    ASSERT_TRUE(finishOnClock(loadFinalMessage(streaming, session)));

    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(session->isSending);
}

TEST_F(ChatStreamingManagerStopFinalTest, ACancelledLoadEndsQuietly)
{
    ChatStreamingManager &streaming = makeManager();
    std::shared_ptr<StreamingSession> session = completedSession();
    reconcileAnswering(streaming, [](int) { return false; });

    // The first attempt runs at once and the second after one second on the clock, so the cancel
    // arrives during the second wait. That gives two calls, and a cancelled load must not show the
    // notice as if it had used up its attempts.
    const TaskHandle load = loadFinalMessage(streaming, session);
    pumpEvents();
    clock.advance(std::chrono::seconds(1));
    pumpEvents();
    load.cancel();
    ASSERT_TRUE(finishOnClock(load));

    EXPECT_EQ(calls.count(QStringLiteral("reconcile ") + sessionThread), 2);
    EXPECT_TRUE(session->isSending);
    EXPECT_EQ(session->error(), std::nullopt);
}

TEST_F(ChatStreamingManagerStopFinalTest, RecoveryLoadsOnlyACompletedTurnsMissingMessage)
{
    // The first case meets the conditions for recovery, and each other case breaks one of them.
    // Adopting the same turn id again puts the turn back to running, whereas clearing the id
    // leaves the completed store in place.
    const struct
    {
        const char *name;
        std::function<void(StreamingSession &)> change;
        bool loads;
    } cases[] = {
        {"all hold", [](StreamingSession &) {}, true},
        {"no turn id", [](StreamingSession &session) { session.setTurnId(std::nullopt); }, false},
        {"message in", [](StreamingSession &session) { session.setCompletedMessage(finalReply()); }, false},
        {"stop asked", [](StreamingSession &session) { session.cancelRequested = true; }, false},
        {"still running", [](StreamingSession &session) { session.adoptTurnId(sessionTurnA); }, false},
        {"failed", [](StreamingSession &session) { endStore(session, SessionStoreEnd::failed); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        attempts = 0;
        ChatStreamingManager &streaming = makeManager();
        std::shared_ptr<StreamingSession> session = completedSession();
        c.change(*session);
        reconcileAnswering(streaming, [](int) { return false; });

        streaming.recoverCompletedMessage(sessionThread);
        // Recovery only schedules the load, so its caller sees no request made during the call.
        EXPECT_TRUE(calls.isEmpty()) << "the load starts later";
        // Twenty steps of one second are more than the nine waits a full load needs. An eleventh
        // attempt would therefore show up in the count.
        for (int step = 0; step < 20; ++step) {
            pumpEvents();
            clock.advance(std::chrono::seconds(1));
        }
        pumpEvents();

        EXPECT_EQ(attempts, c.loads ? 10 : 0);
        EXPECT_EQ(session->error() == missingFinalMessageText, c.loads);
    }
}

TEST_F(ChatStreamingManagerStopFinalTest, RecoveryOfAThreadWithoutASessionDoesNothing)
{
    ChatStreamingManager &streaming = makeManager();
    reconcileAnswering(streaming, [](int) { return true; });

    streaming.recoverCompletedMessage(sessionThread);
    pumpEvents();

    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(ChatStreamingManagerStopFinalTest, RecoveryEndsWithTheFirstReconciliationThatBringsTheMessage)
{
    ChatStreamingManager &streaming = makeManager();
    std::shared_ptr<StreamingSession> session = completedSession();
    // The first attempt fails and the second brings the message. The later clock steps give
    // further attempts their chance, and the count has to stay at 2.
    reconcileAnswering(streaming, [&](int attempt) {
        if (attempt < 2)
            return false;
        session->setCompletedMessage(finalReply());
        return true;
    });

    streaming.recoverCompletedMessage(sessionThread);
    for (int step = 0; step < 20; ++step) {
        pumpEvents();
        clock.advance(std::chrono::seconds(1));
    }

    EXPECT_EQ(attempts, 2);
    ASSERT_TRUE(session->completedMessage());
    EXPECT_EQ(session->completedMessage()->id, QStringLiteral("reply-1"));
    EXPECT_EQ(session->error(), std::nullopt);
}

TEST_F(ChatStreamingManagerStopFinalTest, TheNoticeNeedsTheStoredSessionOfThatCompletedTurn)
{
    // Each change breaks one condition of a session that would otherwise show the notice. The
    // conditions cover the stored session, its turn id, the missing message and how the turn's
    // store ended.
    const struct
    {
        const char *name;
        std::function<void(ChatStreamingManager &, StreamingSession &)> change;
        bool shown;
    } cases[] = {
        {"all hold", [](ChatStreamingManager &, StreamingSession &) {}, true},
        {"session replaced", [this](ChatStreamingManager &, StreamingSession &) { storedSession(); }, false},
        {"another turn", [](ChatStreamingManager &, StreamingSession &session) { session.setTurnId(sessionTurnB); },
            false},
        {"message in",
            [](ChatStreamingManager &, StreamingSession &session) { session.setCompletedMessage(finalReply()); },
            false},
        {"failed",
            [](ChatStreamingManager &, StreamingSession &session) { endStore(session, SessionStoreEnd::failed); },
            false},
        {"cancelled",
            [](ChatStreamingManager &, StreamingSession &session) { endStore(session, SessionStoreEnd::cancelled); },
            false},
        {"still running", [](ChatStreamingManager &, StreamingSession &session) { session.adoptTurnId(sessionTurnA); },
            false},
        {"ended as another turn",
            [](ChatStreamingManager &, StreamingSession &session) {
                // Here the session's own turn id is still A and only the store names another turn.
                // Comparing the session's id alone would let the notice through.
                session.setTurnSessionStore(endedSessionStore(sessionTurnB, SessionStoreEnd::completed));
            },
            false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ChatStreamingManager &streaming = makeManager();
        // This reference keeps the session alive in the case where another one takes its place in
        // the manager, so it can still be passed in and examined.
        std::shared_ptr<StreamingSession> session = completedSession();
        c.change(streaming, *session);

        streaming.reportMissingFinalMessage(*session, sessionTurnA, missingFinalMessageText);

        // The notice and the end of the sending state go together: a session that does not get the
        // notice also keeps sending.
        EXPECT_EQ(session->isSending, !c.shown);
        EXPECT_EQ(session->error() == missingFinalMessageText, c.shown);
    }
}

} // namespace
} // namespace quorell::test
