// The delayed, repeated reconciliation of a turn that completed before its
// final message arrived.

#include "services/streaming/ChatStreamingManager.h"

#include "base/async/TaskHandle.h"
#include "models/chat/TurnStateSnapshot.h"
#include "tests/services/streaming/ChatStreamingManagerTestSeam.h"
#include "tests/services/streaming/StreamingManagerFixture.h"
#include "tests/support/Async.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// Compared word for word: one test expects exactly this text, while another uses it to show that a
// run ended without reporting.
const QString terminalFailureText = QStringLiteral(
    "The reply finished, but its final message could not be loaded. Reopen this thread to retry loading it.");

// Time moves only when a test advances `clock`, so attempts can be counted to the millisecond. A
// run is visible on its session as three fields, the task, its generation and its turn id, which
// are set and cleared together.
class ChatStreamingManagerTerminalTest : public StreamingManagerFixture
{
protected:
    // A registered session whose turn A completed without its final message.
    std::shared_ptr<StreamingSession> completedSession(ChatStreamingManager &streaming)
    {
        std::shared_ptr<StreamingSession> session = makeSession();
        session->setTurnId(sessionTurnA);
        endStore(*session);
        streaming.registry().storeSession(session);
        return session;
    }

    // Counts the injected reconciliation's calls; run answers each one.
    std::shared_ptr<int> injectReconciliation(
        ChatStreamingManager &streaming, std::function<bool(int call)> run = [](int) { return false; })
    {
        // Shared between the test and the closure stored in the manager, so the count can still be
        // read after that manager is destroyed.
        auto count = std::make_shared<int>(0);
        ChatStreamingManagerTestSeam::operations(streaming).terminalReconciliationOperation =
            [this, count, run](QString threadId) -> QCoro::Task<bool> {
            calls << QStringLiteral("reconcile ") + threadId;
            // Incremented before the call, so `run` sees 1 for the first attempt and 18 for the
            // last.
            co_return run(++*count);
        };
        return count;
    }

    // Lets the run start, then passes that many of its 5 s waits.
    void passTerminalWaits(int waits)
    {
        // The run has to be inside its sleep before the clock moves, or the first advance would
        // pass unnoticed. With 0 waits this start is all that happens.
        pumpEvents();
        // The run asks for its next sleep only after the attempt before it has returned, so time
        // is passed one wait at a time with events pumped in between.
        for (int i = 0; i < waits; ++i) {
            clock.advance(std::chrono::seconds(5));
            pumpEvents();
        }
    }

    // Checks all three fields, since one left behind would make a finished run look active.
    static bool hasNoRun(const StreamingSession &session)
    {
        return !session.terminalReconciliationTask && !session.terminalReconciliationGeneration
            && !session.terminalReconciliationTurnId;
    }
};

TEST_F(ChatStreamingManagerTerminalTest, SchedulingKeepsOneRunPerTurnAndIgnoresSessionsNotCurrent)
{
    ChatStreamingManager &streaming = makeManager();
    const auto session = completedSession(streaming);

    streaming.scheduleTerminalReconciliation(session, sessionTurnA);
    // Copies of both marks: the task tells whether the same run goes on, the generation whether it
    // is still the one the session recognises.
    const auto task = session->terminalReconciliationTask;
    const auto generation = session->terminalReconciliationGeneration;
    ASSERT_TRUE(task && generation);
    EXPECT_EQ(session->terminalReconciliationTurnId, sessionTurnA);
    // Asking again for a turn that already has a live run must not restart its waits, so both
    // marks stay as they were.
    streaming.scheduleTerminalReconciliation(session, sessionTurnA);
    EXPECT_EQ(session->terminalReconciliationTask, task);
    EXPECT_EQ(session->terminalReconciliationGeneration, generation);

    // A cancelled run is replaced.
    task->cancel();
    streaming.scheduleTerminalReconciliation(session, sessionTurnA);
    EXPECT_NE(session->terminalReconciliationTask, task);
    EXPECT_NE(session->terminalReconciliationGeneration, generation);

    // It has the right turn id but is not in the registry, which is the only reason to refuse it.
    std::shared_ptr<StreamingSession> unregistered = makeSession();
    unregistered->setTurnId(sessionTurnA);
    streaming.scheduleTerminalReconciliation(unregistered, sessionTurnA);
    EXPECT_TRUE(hasNoRun(*unregistered));

    const auto replaced = session->terminalReconciliationTask;
    // The session is on turn A, so a request for B is ignored and must not disturb A's run.
    streaming.scheduleTerminalReconciliation(session, sessionTurnB);
    EXPECT_EQ(session->terminalReconciliationTask, replaced) << "not the session's turn";
    EXPECT_FALSE(replaced->isCancelled());
}

// The limit is 18 attempts with 5 s before each, so the missing message is reported 90 s after
// scheduling and not earlier.
TEST_F(ChatStreamingManagerTerminalTest, EighteenFailedAttemptsFiveSecondsApartReportTheMissingMessageOnce)
{
    ChatStreamingManager &streaming = makeManager();
    const auto session = completedSession(streaming);
    const auto attempts = injectReconciliation(streaming);

    streaming.scheduleTerminalReconciliation(session, sessionTurnA);
    passTerminalWaits(0);
    EXPECT_EQ(*attempts, 0) << "the first attempt waits 5 s";
    // 4999 ms and then 1 ms pin the edge of the first wait: no attempt just short of 5 s, one at
    // exactly 5 s.
    clock.advance(std::chrono::milliseconds(4999));
    pumpEvents();
    EXPECT_EQ(*attempts, 0);
    clock.advance(std::chrono::milliseconds(1));
    pumpEvents();
    EXPECT_EQ(*attempts, 1);
    EXPECT_FALSE(session->error());

    // One attempt is already counted, so 16 more waits make 17, the last state in which no error
    // may show yet.
    passTerminalWaits(16);
    EXPECT_EQ(*attempts, 17);
    EXPECT_FALSE(session->error());
    passTerminalWaits(1);
    EXPECT_EQ(*attempts, 18);
    EXPECT_EQ(session->error(), terminalFailureText);
    EXPECT_FALSE(session->isSending);
    EXPECT_TRUE(hasNoRun(*session));
    // As many sleeps as attempts: the wait comes before each attempt, and none follows the last.
    EXPECT_EQ(calls.count(QStringLiteral("sleep 5000")), 18);
    EXPECT_EQ(calls.count(QStringLiteral("reconcile ") + sessionThread), 18);

    // Two more waits would bring out a nineteenth attempt if the run had gone on.
    passTerminalWaits(2);
    EXPECT_EQ(*attempts, 18) << "the run is over";
}

// Each change is made while the run sleeps before its first attempt. On waking, the run must
// notice it, make no attempt and report nothing.
TEST_F(ChatStreamingManagerTerminalTest, ARunEndsSilentlyWhenItsSessionMovedOnDuringAWait)
{
    const struct
    {
        const char *name;
        std::function<void(ChatStreamingManager &, StreamingSession &)> change;
    } cases[] = {
        {"final message arrived",
            [](ChatStreamingManager &, StreamingSession &s) {
                ChatMessage reply;
                reply.id = QStringLiteral("reply-1");
                s.setCompletedMessage(reply);
            }},
        {"turn failed", [](ChatStreamingManager &, StreamingSession &s) { endStore(s, SessionStoreEnd::failed); }},
        {"turn cancelled",
            [](ChatStreamingManager &, StreamingSession &s) { endStore(s, SessionStoreEnd::cancelled); }},
        {"stop requested", [](ChatStreamingManager &, StreamingSession &s) { s.cancelRequested = true; }},
        {"another turn", [](ChatStreamingManager &, StreamingSession &s) { s.setTurnId(sessionTurnB); }},
        {"newer run",
            [](ChatStreamingManager &, StreamingSession &s) {
                // Only the generation changes; task and turn id stay, so the generation alone must
                // tell the old run that it has been superseded.
                s.terminalReconciliationGeneration = QUuid::createUuid();
            }},
        {"stopped: task cancelled and fields cleared",
            [](ChatStreamingManager &, StreamingSession &s) {
                // Cancelled before the reset, because the reset drops the session's handle to the
                // task.
                s.terminalReconciliationTask->cancel();
                s.terminalReconciliationTask.reset();
                s.terminalReconciliationGeneration.reset();
                s.terminalReconciliationTurnId.reset();
            }},
        {"session replaced",
            [this](ChatStreamingManager &streaming, StreamingSession &) {
                streaming.registry().storeSession(makeSession());
            }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        ChatStreamingManager &streaming = makeManager();
        const auto session = completedSession(streaming);
        const auto attempts = injectReconciliation(streaming);
        streaming.scheduleTerminalReconciliation(session, sessionTurnA);
        // Copied, since the session's field is cleared by the run or by the change, and the task's
        // finish is checked afterwards.
        const TaskHandle task = *session->terminalReconciliationTask;
        // Brings the run into its first wait; without this the change would be made before the run
        // had begun.
        pumpEvents();

        c.change(streaming, *session);
        // Read after the change: in the "newer run" case this is the new id, which the old run has
        // to leave in place.
        const auto newerGeneration = session->terminalReconciliationGeneration;
        // Enough time for a full run of 18 attempts, so a count of 0 means that the run ended, not
        // that it is still waiting.
        passTerminalWaits(18);
        EXPECT_TRUE(task.isFinished());
        EXPECT_EQ(*attempts, 0);
        // Rules out just the missing-message text, so an error set for some other reason would not
        // fail the case.
        EXPECT_FALSE(session->error() == terminalFailureText);
        // The run clears only its own fields.
        if (std::string_view(c.name) == "newer run")
            EXPECT_EQ(session->terminalReconciliationGeneration, newerGeneration);
        else
            EXPECT_TRUE(hasNoRun(*session));
    }
}

// An attempt can end the run in two ways: by answering true, or by answering false after the final
// message has reached the session.
TEST_F(ChatStreamingManagerTerminalTest, AnAttemptThatSettlesOrBringsTheMessageEndsTheRun)
{
    for (const bool settles : {true, false}) {
        SCOPED_TRACE(settles ? "settled" : "message arrived");
        ChatStreamingManager &streaming = makeManager();
        const auto session = completedSession(streaming);
        // `session` is captured by reference, so the run must be over before the pass ends; the
        // checks below confirm that it is.
        const auto attempts = injectReconciliation(streaming, [&](int call) {
            // Attempts 1 and 2 answer false. The third either settles or stores the message and
            // still answers false, so the run stops 15 s in although 18 waits are passed.
            if (call < 3)
                return false;
            if (!settles) {
                ChatMessage reply;
                reply.id = QStringLiteral("reply-1");
                session->setCompletedMessage(reply);
            }
            return settles;
        });
        streaming.scheduleTerminalReconciliation(session, sessionTurnA);
        passTerminalWaits(18);
        EXPECT_EQ(*attempts, 3);
        EXPECT_FALSE(session->error());
        EXPECT_TRUE(hasNoRun(*session));
    }
}

// The generation changes while attempt 18 is in progress. After that attempt the run would
// normally report the missing message, so it has to compare generations once more before writing
// an error or clearing fields.
TEST_F(ChatStreamingManagerTerminalTest, ARunReplacedDuringItsLastAttemptReportsNothingAndKeepsTheNewerRun)
{
    ChatStreamingManager &streaming = makeManager();
    const auto session = completedSession(streaming);
    const QUuid newer = QUuid::createUuid();
    injectReconciliation(streaming, [&](int call) {
        if (call == 18)
            session->terminalReconciliationGeneration = newer;
        return false;
    });
    streaming.scheduleTerminalReconciliation(session, sessionTurnA);
    passTerminalWaits(18);
    // Confirms that the last attempt was reached; otherwise the missing error would prove nothing.
    EXPECT_EQ(calls.count(QStringLiteral("reconcile ") + sessionThread), 18);
    EXPECT_FALSE(session->error());
    EXPECT_EQ(session->terminalReconciliationGeneration, newer);
    EXPECT_EQ(session->terminalReconciliationTurnId, sessionTurnA);
}

// No reconciliation is injected, so attempts go through the fixture's loaders: first the turn
// state, then the thread's events, then the message they name. The first 17 attempts stop after
// the state because a live stream still owns the turn; the eighteenth may take it over.
TEST_F(ChatStreamingManagerTerminalTest, OnlyTheLastAttemptPassesItsGenerationAndMayEndAStreamThatMissedTheEnd)
{
    ChatStreamingManager &streaming = makeManager();
    // Not `completedSession`: the store must not have ended yet, because the stream missed the
    // end.
    std::shared_ptr<StreamingSession> session = makeSession();
    session->adoptTurnId(sessionTurnA);
    // One hour outlasts the run's 90 s, so the stream can stop only by being cancelled.
    session->startStreamingTask(
        [this](CancellationToken token) -> QCoro::Task<void> { co_await clock.sleep(std::chrono::hours(1), token); });
    streaming.registry().storeSession(session);
    pumpEvents();
    // A copy of the handle, so the cancellation can still be seen whatever becomes of the
    // session's field.
    const TaskHandle stream = *session->streamingTask;
    loadTurnState = answering(terminalSessionSnapshot(sessionTurnA, "completed"));
    ChatMessage reply;
    reply.id = QStringLiteral("reply-1");
    reply.threadId = sessionThread;
    reply.role = QStringLiteral("assistant");
    reply.content = QStringLiteral("Deployed.");
    // Thread, role and `turn_id` all fit the ended turn, which the stream-end tests show to be
    // needed before a reply is taken.
    reply.metadata = QMap<QString, AnyCodable>{{QStringLiteral("turn_id"), AnyCodable{sessionTurnA}}};
    // The event lists "reply-1" as an assistant message of turn A, which gives the reconciliation
    // the id to load.
    loadThreadEvents = [](QString) {
        ThreadsAPI::ThreadEvent created;
        created.eventType = QStringLiteral("message.created");
        created.messageId = QStringLiteral("reply-1");
        created.turnId = sessionTurnA;
        created.payload.insert(QStringLiteral("role"), AnyCodable{QStringLiteral("assistant")});
        return ThreadsAPI::ThreadEventListResponse{.events = {created}};
    };
    loadMessage = [reply](QString) { return reply; };

    streaming.scheduleTerminalReconciliation(session, sessionTurnA);
    passTerminalWaits(17);
    // Without the run's generation, a live stream keeps the end to itself.
    EXPECT_EQ(calls.count(QStringLiteral("load state ") + sessionTurnA), 17);
    // No events were loaded, so the 17 attempts stopped at the turn state and left stream and
    // session untouched.
    EXPECT_FALSE(calls.contains(QStringLiteral("load events ") + sessionThread));
    EXPECT_FALSE(stream.isCancelled());
    EXPECT_TRUE(session->isSending);

    // The last attempt cancels the stream and finishes the turn with the loaded message, so the
    // run ends without the error that a failed eighteenth attempt would bring.
    passTerminalWaits(1);
    EXPECT_EQ(calls.count(QStringLiteral("load state ") + sessionTurnA), 18);
    EXPECT_TRUE(stream.isCancelled());
    EXPECT_EQ(session->completedMessage(), reply);
    EXPECT_FALSE(session->isSending);
    EXPECT_FALSE(session->error());
    EXPECT_TRUE(hasNoRun(*session));
}

TEST_F(ChatStreamingManagerTerminalTest, ARunHoldsNeitherItsManagerNorItsSession)
{
    ChatStreamingManager &streaming = makeManager();
    auto session = completedSession(streaming);
    const auto attempts = injectReconciliation(streaming);
    streaming.scheduleTerminalReconciliation(session, sessionTurnA);
    pumpEvents();
    // Ends the manager while its run sleeps; `streaming` refers to it and must not be used from
    // here on. The session is still held by the test, so its cleared fields can be checked.
    manager.reset();
    passTerminalWaits(1);
    EXPECT_EQ(*attempts, 0);
    EXPECT_TRUE(hasNoRun(*session)) << "the cancelled wait ends the run";

    // A session gone before its run starts leaves the run nothing to do.
    ChatStreamingManager &next = makeManager();
    const auto nextAttempts = injectReconciliation(next);
    session = completedSession(next);
    next.scheduleTerminalReconciliation(session, sessionTurnA);
    const TaskHandle task = *session->terminalReconciliationTask;
    // Storing another session drops the registry's hold and the reset below drops the test's.
    // Events have not been pumped since scheduling, so the session is gone before the run takes
    // its first step.
    next.registry().storeSession(makeSession());
    session.reset();
    passTerminalWaits(1);
    EXPECT_TRUE(task.isFinished());
    EXPECT_EQ(*nextAttempts, 0);
}

// Thread, turn, registration and token count in every check. A generation adds three more
// conditions: it must be the session's own, no stop may be requested, and the stream must be the
// one given.
TEST_F(ChatStreamingManagerTerminalTest, CurrencyWithAGenerationAlsoWantsNoStopAndTheSameStream)
{
    ChatStreamingManager &streaming = makeManager();
    const auto session = completedSession(streaming);
    const QUuid generation = QUuid::createUuid();
    session->terminalReconciliationGeneration = generation;
    const TaskHandle stream = startTaskLater([](CancellationToken) -> QCoro::Task<void> { co_return; });
    session->streamingTask = stream;
    const CancellationToken live;
    // Fixes thread and session so that each check below varies only the turn, the generation, the
    // stream or the token.
    const auto current = [&](const std::optional<QString> &turnId, const std::optional<QUuid> &run,
                             const std::optional<TaskHandle> &task, const CancellationToken &token = {}) {
        return streaming.isReconciliationCurrent(sessionThread, *session, turnId, run, task, token);
    };

    // The session has a stream and none is passed, yet this holds: without a generation the
    // streams are not compared.
    EXPECT_TRUE(current(sessionTurnA, std::nullopt, std::nullopt));
    EXPECT_TRUE(current(sessionTurnA, generation, stream));
    EXPECT_FALSE(current(sessionTurnB, std::nullopt, stream));
    // An absent turn id does not act as a wildcard; it fails against the session's turn A.
    EXPECT_FALSE(current(std::nullopt, std::nullopt, stream));
    EXPECT_FALSE(current(sessionTurnA, QUuid::createUuid(), stream));
    EXPECT_FALSE(current(sessionTurnA, generation, std::nullopt)) << "one absent task fails";
    // No generation is passed here, so a cancelled token is enough by itself to end currency.
    CancellationSource cancelled;
    cancelled.cancel();
    EXPECT_FALSE(current(sessionTurnA, std::nullopt, std::nullopt, cancelled.token()));

    session->cancelRequested = true;
    EXPECT_TRUE(current(sessionTurnA, std::nullopt, std::nullopt)) << "without a generation a stop does not count";
    EXPECT_FALSE(current(sessionTurnA, generation, stream));
    session->cancelRequested = false;

    session->streamingTask = startTaskLater([](CancellationToken) -> QCoro::Task<void> { co_return; });
    EXPECT_FALSE(current(sessionTurnA, generation, stream)) << "the stream was replaced";
    session->streamingTask.reset();
    EXPECT_TRUE(current(sessionTurnA, generation, std::nullopt)) << "two absent tasks are equal";

    // Same thread and turn as the registered session, but a different object. Currency goes by
    // which session the registry holds, not by equal ids.
    const auto other = makeSession();
    other->setTurnId(sessionTurnA);
    EXPECT_FALSE(
        streaming.isReconciliationCurrent(sessionThread, *other, sessionTurnA, std::nullopt, std::nullopt, live));
    // Lets the tasks started for later run to their end before the test's objects go away.
    pumpEvents();
}

} // namespace
} // namespace quorell::test
