// The runner callbacks every watch of a turn uses, driven directly.

#include "services/streaming/ChatStreamingManager.h"

#include "tests/services/streaming/StreamingManagerFixture.h"
#include "tests/support/Async.h"

#include <gtest/gtest.h>

#include <memory>

namespace quorell::test {
namespace {

// Calls the runner's callbacks by hand, without a runner or a stream, and reads the result from
// the session and from its renderer state. Progress callbacks mostly change the session before
// they return. Those that go through the manager may leave the work to the event loop, so their
// tests call pumpEvents() before they look.
class ChatStreamingManagerProgressTest : public StreamingManagerFixture
{
protected:
    // A stored session without a turn id of its own, and the callbacks of a
    // watch of sessionTurnA on it.
    void SetUp() override
    {
        makeManager();
        session = makeSession();
        // The manager has to know the session under its thread before callbacks are used, as a
        // real watch would have it. The turn id is then given to the callbacks alone; tests that
        // need the session to have one call adoptTurnId themselves.
        manager->registry().storeSession(session);
        callbacks = manager->turnCallbacks(session, sessionThread, sessionTurnA);
    }

    static TurnToolActivity tool(const QString &name, TurnToolActivity::Phase phase = TurnToolActivity::Phase::started)
    {
        return TurnToolActivity{.tool = name, .phase = phase, .at = std::nullopt, .turnId = sessionTurnA};
    }

    // The title doubles as the id, so tasks in one list need different titles.
    static AgentTask task(const char *title, bool completed)
    {
        return AgentTask{.id = u8(title), .title = u8(title), .completed = completed};
    }

    // A reference to the live state, which changes with the next callback. To compare before and
    // after, a test has to copy it into a TurnRendererState first.
    const TurnRendererState &renderer() const { return session->turnSessionStore().rendererState(); }

    std::shared_ptr<StreamingSession> session;
    TurnRunner::RunCallbacks callbacks;
};

// Follows one session through blank, new, repeated and returning thoughts, then through a tool
// event that changes the prefix of the line.
TEST_F(ChatStreamingManagerProgressTest, PlanningLinesShowTheTrimmedTextAndAddOnlyANewLastThought)
{
    const auto changes = countSessionChanges(*session);
    // A copy, so the comparisons below are with the state before any delta.
    const TurnRendererState untouched = renderer();
    callbacks.progress.onPlanningDelta(QStringLiteral(" \n\t "));
    EXPECT_EQ(renderer(), untouched) << "a blank delta changes nothing";
    EXPECT_EQ(session->reasoningMessage, QStringLiteral("Thinking through your request…"));
    EXPECT_EQ(*changes, 0);

    callbacks.progress.onPlanningDelta(QStringLiteral("  Read the docs\n"));
    EXPECT_EQ(session->reasoningMessage, QStringLiteral("Planning: Read the docs"));
    EXPECT_NE(renderer(), untouched);
    callbacks.progress.onPlanningDelta(QStringLiteral("Read the docs"));
    EXPECT_EQ(session->thoughts, QStringList{QStringLiteral("Read the docs")}) << "equal to the last one";
    // Two after the two deltas that had text; the blank one before them added none.
    EXPECT_EQ(*changes, 2);

    callbacks.progress.onPlanningDelta(QStringLiteral("Check the build"));
    // The same text as the first thought, but no longer the last one, so it is added again and the
    // list holds it twice.
    callbacks.progress.onPlanningDelta(QStringLiteral("Read the docs"));
    EXPECT_EQ(session->thoughts,
        (QStringList{QStringLiteral("Read the docs"), QStringLiteral("Check the build"),
            QStringLiteral("Read the docs")}))
        << "only the last thought is compared";

    // Once a tool has started, usedTools is set and later planning lines open with "Using tools
    // and memory:" in place of "Planning:".
    callbacks.progress.onToolEvent(tool(QStringLiteral("web.search")));
    callbacks.progress.onPlanningDelta(QStringLiteral("Compare results"));
    EXPECT_EQ(session->reasoningMessage, QStringLiteral("Using tools and memory: Compare results"));
}

TEST_F(ChatStreamingManagerProgressTest, AStartedToolIsShownByTheFirstMatchingPrefix)
{
    // Names match by prefix: web.browse.page shows the line of web.browse, and github.createPRs
    // that of github.createPR. Case counts, so GitHub.readFile falls through to the general line
    // with the name as given. So does google_drive, which lacks the dot that google_drive.list
    // has.
    const struct
    {
        const char *tool;
        const char *line;
    } cases[] = {
        {"web.search", "Using web.search to look up information on the web…"},
        {"web.browse.page", "Using web.browse to read a web page…"},
        {"github.readFile", "Using github.readFile to inspect a file in your repo…"},
        {"github.listFiles", "Using github.listFiles to explore the repository structure…"},
        {"github.searchCode", "Using github.searchCode to search through your codebase…"},
        {"github.writeFile", "Using github.writeFile to apply code changes…"},
        {"github.createBranch", "Using github.createBranch to create a new branch…"},
        {"github.createPRs", "Using github.createPR to open a pull request…"},
        {"image.generate", "Using image.generate to create an image…"},
        {"video.generate", "Using video.generate to create a video…"},
        {"file.generate", "Using file.generate to create a file…"},
        {"shell.execute", "Using shell.execute to run a command on your machine…"},
        {"google_drive.list", "Using Google Workspace tools to work with your docs and files…"},
        {"google_docs.read", "Using Google Workspace tools to work with your docs and files…"},
        {"google_sheets.write", "Using Google Workspace tools to work with your docs and files…"},
        {"google_slides.create", "Using Google Workspace tools to work with your docs and files…"},
        {"GitHub.readFile", "Using tool GitHub.readFile…"},
        {"google_drive", "Using tool google_drive…"},
        {"memory.recall", "Using tool memory.recall…"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tool);
        // All cases share one session, so each start must replace the line of the one before.
        callbacks.progress.onToolEvent(tool(u8(c.tool)));
        EXPECT_EQ(session->reasoningMessage, u8(c.line));
        // The line ends in the single character U+2026, not in three dots.
        EXPECT_TRUE(session->reasoningMessage.endsWith(QChar(0x2026)));
    }
    EXPECT_TRUE(session->usedTools);
}

TEST_F(ChatStreamingManagerProgressTest, AFinishedToolChangesTheTraceButNotTheLine)
{
    for (const auto phase : {TurnToolActivity::Phase::succeeded, TurnToolActivity::Phase::failed}) {
        // The tool is started afresh for each phase, so success and failure are both tried on a
        // tool that is running.
        callbacks.progress.onToolEvent(tool(QStringLiteral("shell.execute")));
        const TurnRendererState before = renderer();
        callbacks.progress.onToolEvent(tool(QStringLiteral("shell.execute"), phase));
        EXPECT_NE(renderer(), before);
        EXPECT_EQ(session->reasoningMessage, QStringLiteral("Using shell.execute to run a command on your machine…"));
    }
}

// A finish that arrives without its start must not count as tool use. The planning line afterwards
// shows it too: it still opens with "Planning:".
TEST_F(ChatStreamingManagerProgressTest, AToolFinishAloneMarksNoToolUse)
{
    callbacks.progress.onToolEvent(tool(QStringLiteral("web.search"), TurnToolActivity::Phase::failed));
    EXPECT_FALSE(session->usedTools);
    EXPECT_EQ(session->reasoningMessage, QStringLiteral("Thinking through your request…"));
    callbacks.progress.onPlanningDelta(QStringLiteral("Next"));
    EXPECT_EQ(session->reasoningMessage, QStringLiteral("Planning: Next"));
}

TEST_F(ChatStreamingManagerProgressTest, TaskListsShowTheFirstOpenTaskOrTheCompletion)
{
    // The count is of completed tasks, not the place of the open one: Plan is done and Write is
    // second, which gives (1/3). The title holds %1 and %2 because chained QString::arg() calls
    // would fill markers that came in with the title; the line must show them untouched.
    callbacks.progress.onScratchpadUpdate(
        {task("Plan", true), task("Write %1 and %2 tests", false), task("Ship", false)});
    EXPECT_EQ(session->reasoningMessage, QStringLiteral("Working on: Write %1 and %2 tests (1/3)"));
    EXPECT_EQ(session->tasks.size(), 3);
    EXPECT_EQ(renderer().tasks.size(), 3);

    // With no open task left there is no title to show, so the line changes to the completion with
    // 3 of 3.
    callbacks.progress.onScratchpadUpdate({task("Plan", true), task("Write", true), task("Ship", true)});
    EXPECT_EQ(session->reasoningMessage, QStringLiteral("Completing tasks (3/3)…"));

    // An empty list has neither an open task nor a completion to report. The tasks are still
    // dropped, in the session as well as in the renderer state.
    callbacks.progress.onScratchpadUpdate({});
    EXPECT_EQ(session->reasoningMessage, QStringLiteral("Completing tasks (3/3)…")) << "an empty list keeps the line";
    EXPECT_TRUE(session->tasks.isEmpty());
    EXPECT_TRUE(renderer().tasks.isEmpty());
}

// Answer text is kept in two places, the session's buffer and the renderer state, and both have to
// grow and empty together.
TEST_F(ChatStreamingManagerProgressTest, AnswerTextAndResets)
{
    callbacks.progress.onAnswerDelta(QStringLiteral("Hello. "));
    EXPECT_FALSE(session->usedTools);
    callbacks.progress.onAnswerDelta(QStringLiteral("I checked web.example for you."));
    EXPECT_TRUE(session->usedTools) << "a tool namespace in the answer counts as tool use";
    // Deltas are joined as they come. Unlike planning text they are not trimmed, or the space
    // after "Hello." would be lost.
    EXPECT_EQ(session->answerBuffer, QStringLiteral("Hello. I checked web.example for you."));
    EXPECT_EQ(renderer().answer, session->answerBuffer);
    callbacks.progress.onPlanningDelta(QStringLiteral("Summarise"));
    EXPECT_EQ(session->reasoningMessage, QStringLiteral("Using tools and memory: Summarise"));

    callbacks.progress.onAnswerReset();
    EXPECT_TRUE(session->answerBuffer.isEmpty());
    EXPECT_TRUE(renderer().answer.isEmpty());

    callbacks.progress.onAnswerDelta(QStringLiteral("Final"));
    // The turn is ended before the counter is made, so the zero below speaks for the late reset
    // alone.
    endStore(*session);
    const auto changes = countSessionChanges(*session);
    callbacks.progress.onAnswerReset();
    EXPECT_EQ(session->answerBuffer, QStringLiteral("Final")) << "an ended turn keeps its answer";
    EXPECT_EQ(*changes, 0);
}

TEST_F(ChatStreamingManagerProgressTest, StatusNotesOwnershipAndHeardTimesReachTheSession)
{
    // Five seconds before the fixture's clock, so a session that stored the current time instead
    // of the one it was given would fail.
    const QDateTime heard = clock.now().addSecs(-5);
    callbacks.progress.onStatusUpdate(QStringLiteral("Indexing"), heard, sessionTurnA);
    // Another turn than the one being watched, so the id must come from the argument and not from
    // the watch.
    callbacks.progress.onFactAnswerOwnership(sessionTurnB);
    callbacks.progress.onHeard(heard);
    EXPECT_EQ(session->factAnswerTurnId, sessionTurnB);
    EXPECT_TRUE(renderer().factsOwnTrace);
    EXPECT_EQ(session->lastHeardAt, heard);
    // These two are left empty, so code that runs the callbacks has to test them before it calls
    // them.
    EXPECT_FALSE(callbacks.progress.onSnapshot);
    EXPECT_FALSE(callbacks.onStreamOpened) << "connection attempts are not reported";
}

TEST_F(ChatStreamingManagerProgressTest, WaitsAndStatusChangesApplyInTasksOfTheirOwn)
{
    // The session has no turn id: the watch's stands in for it.
    session->answeredQuestionFloor = StreamingSession::AnsweredQuestionFloor{.id = QUuid::createUuid(),
        .turnId = sessionTurnA,
        .version = 1,
        .text = QStringLiteral("Which region?"),
        .responded = false};
    // The first question repeats the text that the floor holds for version 1, the second is new.
    // Both are handed over before the loop runs, and the second is the one that stands afterwards,
    // along with the status awaiting_user.
    callbacks.onClarification(QStringLiteral("Which region?"), false);
    callbacks.onClarification(QStringLiteral("Which bucket?"), false);
    EXPECT_EQ(session->clarificationQuestion(), std::nullopt) << "not before the task runs";
    pumpEvents();
    EXPECT_EQ(session->clarificationQuestion(), QStringLiteral("Which bucket?"));
    EXPECT_EQ(session->liveQuestion, QStringLiteral("Which bucket?"));
    EXPECT_EQ(session->turnStatus, QStringLiteral("awaiting_user"));

    // Again two in a row, with the numbers 0 and 2. The second is shown, and it takes the place of
    // the question, since a session waits for one or the other.
    callbacks.onApprovalRequest(sessionApproval(0));
    callbacks.onApprovalRequest(sessionApproval(2));
    pumpEvents();
    EXPECT_EQ(session->approvalRequest, sessionApproval(2)) << "only a fresh request shows";
    EXPECT_EQ(session->clarificationQuestion(), std::nullopt);

    // The approval is still there right after the call and goes only when the task has run,
    // together with the change of status.
    callbacks.onSuspended(QStringLiteral("running"));
    EXPECT_EQ(session->approvalRequest, sessionApproval(2));
    pumpEvents();
    EXPECT_EQ(session->turnStatus, QStringLiteral("running"));
    EXPECT_EQ(session->approvalRequest, std::nullopt);
}

TEST_F(ChatStreamingManagerProgressTest, TheStreamEndDropsTheApprovalAndItsEvidence)
{
    // Sets all that an approval can leave on a session, with the same evidence version 3
    // throughout. The recorded failure version is what ties the error text to the approval, and so
    // lets the stream's end clear it.
    session->approvalRequest = sessionApproval(3);
    session->consumedApprovalEvidenceVersion = 3;
    session->answeringApprovalEvidenceVersion = 3;
    session->approvalFailureEvidenceVersion = 3;
    session->setError(QStringLiteral("Approval could not be resolved."));
    // Counted from here, after the error has been set, so the single change expected below is the
    // stream's end: everything is dropped under one notification.
    const auto changes = countSessionChanges(*session);

    runTask(callbacks.onFinalSnapshot(terminalSessionSnapshot(sessionTurnA, "completed")));
    EXPECT_EQ(session->approvalRequest, std::nullopt);
    // This one goes back to 0, while the other two versions become empty.
    EXPECT_EQ(session->consumedApprovalEvidenceVersion, 0);
    EXPECT_EQ(session->answeringApprovalEvidenceVersion, std::nullopt);
    EXPECT_EQ(session->approvalFailureEvidenceVersion, std::nullopt);
    EXPECT_EQ(session->error(), std::nullopt);
    EXPECT_EQ(*changes, 1);

    // Without a recorded failure the error stays.
    session->setError(QStringLiteral("Something else"));
    // The first end has already cleared the failure version, so this error belongs to no approval
    // and must outlive the same callback.
    runTask(callbacks.onFinalSnapshot(terminalSessionSnapshot(sessionTurnA, "completed")));
    EXPECT_EQ(session->error(), QStringLiteral("Something else"));
}

TEST_F(ChatStreamingManagerProgressTest, ASteeringReplyAsksTheThreadScreenToReload)
{
    callbacks.progress.onSteeringReply();
    // Nothing is recorded until the loop runs, so the stream's own callback returns before the
    // reload is asked for.
    EXPECT_TRUE(collaborators.calls.isEmpty());
    pumpEvents();
    EXPECT_EQ(collaborators.calls, QStringList{QStringLiteral("refresh messages ") + sessionThread});
}

TEST_F(ChatStreamingManagerProgressTest, AnInterruptedStreamHandsTheSessionsTurnToTheTerminalReconciliation)
{
    // The session moves on to turn B while the callbacks were made for turn A. Reconciling the
    // watch's id here would settle the wrong turn.
    session->adoptTurnId(sessionTurnB);
    runTask(callbacks.onStreamInterrupted());
    EXPECT_EQ(session->terminalReconciliationTurnId, sessionTurnB) << "the session's own turn, not the watch's";
    EXPECT_TRUE(session->terminalReconciliationTask);
}

TEST_F(ChatStreamingManagerProgressTest, AThreadStateUpdateIsStoppedWhenMessagesWaitInTheQueue)
{
    session->adoptTurnId(sessionTurnA);
    cancelTurn = answering(terminalSessionSnapshot(sessionTurnA, "running"));
    // The first update finds an empty queue: it is noted in the renderer state, but the turn is
    // left to go on.
    callbacks.progress.onThreadStateUpdateStarted();
    EXPECT_TRUE(renderer().threadStateUpdateStarted);
    EXPECT_FALSE(session->stoppedThreadStateUpdate) << "nothing waits";

    QueuedMessage waiting;
    waiting.idempotencyKey = QStringLiteral("queued-key");
    // The queue is keyed by thread, so the message has to be filed under the session's own thread
    // to count as waiting.
    manager->records().setQueuedMessages({{sessionThread, {waiting}}});
    callbacks.progress.onThreadStateUpdateStarted();
    EXPECT_TRUE(session->stoppedThreadStateUpdate);
    pumpEvents();
    // One cancel for two updates: only the second, which found a message waiting, asked for it.
    EXPECT_EQ(calls, QStringList{QStringLiteral("cancel ") + sessionTurnA});
}

TEST_F(ChatStreamingManagerProgressTest, CallbacksThatNeedTheManagerDoNothingOnceItIsGone)
{
    // The session lives on through the fixture's shared pointer, so the callbacks can still reach
    // it and the checks below can show that it was left alone.
    manager.reset();
    callbacks.onFailureText(QStringLiteral("Lost"));
    callbacks.onClarification(QStringLiteral("Which region?"), false);
    callbacks.progress.onSteeringReply();
    // Without a manager the answer is no, so a late snapshot is not applied.
    EXPECT_FALSE(runTask(callbacks.shouldApplySnapshot(terminalSessionSnapshot(sessionTurnA, "completed"))));
    runTask(callbacks.onFinished(std::nullopt, terminalSessionSnapshot(sessionTurnA, "completed")));
    runTask(callbacks.onStreamInterrupted());
    pumpEvents();
    EXPECT_EQ(session->error(), std::nullopt);
    EXPECT_EQ(session->clarificationQuestion(), std::nullopt);
    // Still set although onFinished has run: ending the send is the manager's work, and it does
    // not happen once the manager is gone.
    EXPECT_TRUE(session->isSending);
    EXPECT_TRUE(collaborators.calls.isEmpty());

    // Progress needs only the session.
    callbacks.progress.onAnswerDelta(QStringLiteral("Still here"));
    EXPECT_EQ(session->answerBuffer, QStringLiteral("Still here"));
}

} // namespace
} // namespace quorell::test
