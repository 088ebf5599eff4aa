// Catch-up snapshots reported as the difference to the last one applied, the
// gate before them, the waiting reaction and the stall policy after them.

#include "services/turnstream/TurnRunner.h"

#include "models/chat/RunRecords.h"
#include "tests/services/TurnRunnerFixture.h"
#include "tests/support/Async.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

// Hand-built turn states go into TurnRunner's catch-up functions, and the tests compare the
// callback lines that the fixture logs, in order, in calls. The RunState carries the last applied
// state and the stall policy from one call to the next, so each expected log depends on the
// snapshots sent before it. applyCatchUpState covers the comparison alone; applyCatchUp adds the
// gate, the waiting reaction and the policy's observation. The small builders fill just the state
// fields that a test needs.
TurnStateInner catchUpInner(const char *answer, const char *scratchpad = "")
{
    TurnStateInner state;
    state.answer = QString::fromUtf8(answer);
    state.scratchpad = QString::fromUtf8(scratchpad);
    return state;
}

// The names are keys with default values, because these tests look only at which tools are
// present.
TurnStateInner catchUpTools(std::initializer_list<const char *> tools)
{
    TurnStateInner state;
    for (const char *tool : tools)
        state.toolsInProgress.insert(QString::fromUtf8(tool), AnyCodable());
    return state;
}

// No question leaves the field unset, while "" sets it to an empty string; the waiting cases below
// need both.
TurnStateInner catchUpWaiting(std::optional<const char *> question, bool approval)
{
    TurnStateInner state;
    if (question)
        state.clarificationQuestion = QString::fromUtf8(*question);
    if (approval)
        state.approvalRequest = HermesApprovalRequest{.id = QStringLiteral("a1")};
    return state;
}

} // namespace

TEST(TurnRunnerCatchUp, ReportsOnlyWhatChangedSinceTheLastAppliedState)
{
    test::TurnRunnerFixture fixture;
    TurnRunner::RunState run = fixture.runState(QStringLiteral("t1"), QStringLiteral("th1"));

    // Added text keeps its own spaces, so streamed words stay apart.
    TurnRunner::applyCatchUpState(catchUpInner("Hello"), run);
    // "Hello world" extends "Hello", so only " world" is reported, while "Plan" is new as a whole.
    TurnRunner::applyCatchUpState(catchUpInner("Hello world", "Plan"), run);
    // "Bye" does not extend "Hello world", so the answer is reset and sent in full. The unchanged
    // scratchpad reports nothing.
    TurnRunner::applyCatchUpState(catchUpInner("Bye", "Plan"), run);
    // "tasks 0" comes with the first state alone; the same empty task list is not reported again.
    EXPECT_EQ(fixture.calls,
        test::callLines({"reset", "answer Hello", "tasks 0", "answer  world", "planning Plan", "reset", "answer Bye"}));

    // Once the facts own the answer, snapshots leave it alone.
    fixture.calls.clear();
    // Set by hand here; the scratchpad is still compared, so "Plan more" after "Plan" gives "
    // more".
    run.cursor.ownsAnswer = true;
    TurnRunner::applyCatchUpState(catchUpInner("Other", "Plan more"), run);
    EXPECT_EQ(fixture.calls, test::callLines({"planning  more"}));
    // The unreported answer is still remembered, so the stored state stays equal to the last
    // snapshot.
    EXPECT_EQ(run.previousCatchUpState->answer, QStringLiteral("Other"));
}

TEST(TurnRunnerCatchUp, RunningSnapshotsAreAppliedThenObserved)
{
    test::TurnRunnerFixture fixture;
    const TurnRunner runner = fixture.runner();
    TurnRunner::RunState run = fixture.runState(QStringLiteral("t1"), QStringLiteral("th1"));

    // Not "completed": a running status like any other.
    const TurnStateSnapshot first = test::TurnRunnerFixture::snapshot("complete", catchUpInner("Hello"), 3);
    test::runTask(runner.applyCatchUp(first, run));
    EXPECT_EQ(fixture.calls, test::callLines({"reset", "answer Hello", "tasks 0"}));
    // The sample takes version 3 from the snapshot, and its non-empty answer counts as observable
    // content.
    EXPECT_EQ(run.policy.lastObservedSample(),
        TurnStallPolicy::Sample(TurnStallPolicy::Running{.version = 3, .hasObservableContent = true}));

    // The same snapshot again reports nothing, and the policy sees no progress
    // in it: its back-off goes on.
    fixture.calls.clear();
    (void)run.policy.retryDelayAfterTransientError();
    test::runTask(runner.applyCatchUp(first, run));
    EXPECT_TRUE(fixture.calls.isEmpty());
    // Still 1 from the call above: the repeated snapshot neither cleared the count nor added to
    // it.
    EXPECT_EQ(run.policy.consecutiveTransientErrors(), 1);
}

TEST(TurnRunnerCatchUp, ToolsAreReportedWhenTheyStart)
{
    test::TurnRunnerFixture fixture;
    const TurnRunner runner = fixture.runner();
    TurnRunner::RunState run = fixture.runState(QStringLiteral("t1"), QStringLiteral("th1"));

    // One run sees all four states. "read" is the only new tool in the second, the empty third
    // reports nothing, and "bash" in the fourth is new against that empty state, so it starts
    // again.
    for (const TurnStateInner &state :
        {catchUpTools({"bash"}), catchUpTools({"bash", "read"}), catchUpTools({}), catchUpTools({"bash"})})
        test::runTask(runner.applyCatchUp(test::TurnRunnerFixture::snapshot("running", state), run));
    EXPECT_EQ(fixture.calls,
        test::callLines({"tool bash started", "tasks 0", "tool read started", "tool bash started"}));
}

TEST(TurnRunnerCatchUp, RefusedSnapshotLeavesEverythingAsItWas)
{
    test::TurnRunnerFixture fixture;
    const TurnRunner runner = fixture.runner();
    TurnRunner::RunState run = fixture.runState(QStringLiteral("t1"), QStringLiteral("th1"));
    test::runTask(runner.applyCatchUp(test::TurnRunnerFixture::snapshot("running", catchUpInner("Hello")), run));
    // Kept from before the refusal, to show below that the refused snapshot was not observed.
    const std::optional<TurnStallPolicy::Sample> observed = run.policy.lastObservedSample();

    fixture.calls.clear();
    // The gate logs each snapshot it is asked about and refuses just "paused", so the same gate
    // lets the later "running" one through.
    run.callbacks.shouldApplySnapshot = [&fixture](TurnStateSnapshot s) -> QCoro::Task<bool> {
        fixture.calls << QStringLiteral("gate ") + s.status;
        co_return s.status != QLatin1String("paused");
    };
    // A waiting status is used on purpose: if it got past the gate, it would log a suspension and
    // suspend the policy.
    test::runTask(runner.applyCatchUp(test::TurnRunnerFixture::snapshot("paused", catchUpInner("Gone"), 2), run));
    EXPECT_EQ(fixture.calls, test::callLines({"gate paused"}));
    EXPECT_EQ(run.previousCatchUpState->answer, QStringLiteral("Hello"));
    EXPECT_EQ(run.policy.lastObservedSample(), observed);
    EXPECT_FALSE(run.policy.isSuspended());

    // The next snapshot is compared with the last one applied.
    fixture.calls.clear();
    // "Hello!" against the applied "Hello" gives "!". Had the refused "Gone" been stored, the log
    // would show a reset and the whole answer.
    test::runTask(runner.applyCatchUp(test::TurnRunnerFixture::snapshot("running", catchUpInner("Hello!"), 3), run));
    EXPECT_EQ(fixture.calls, test::callLines({"gate running", "answer !"}));
}

TEST(TurnRunnerCatchUp, WaitingSnapshotsTellTheUserBeforeThePolicyLearnsIt)
{
    struct Case
    {
        const char *name;
        const char *status;
        TurnStateInner state;
        QStringList calls;
    };
    // With awaiting_user the approval is told before the question, and an empty question is not
    // told at all. The other statuses log only the suspension, even when the state holds a
    // question and an approval.
    const Case cases[] = {
        {"approval and question", "awaiting_user", catchUpWaiting("Which one?", true),
            test::callLines({"suspended awaiting_user", "approval", "clarification Which one? true"})},
        {"empty question", "awaiting_user", catchUpWaiting("", false), test::callLines({"suspended awaiting_user"})},
        {"paused reads neither", "paused", catchUpWaiting("Which one?", true), test::callLines({"suspended paused"})},
        {"agent out of reach", "agent_unreachable", catchUpWaiting(std::nullopt, false),
            test::callLines({"suspended agent_unreachable"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::TurnRunnerFixture fixture;
        const TurnRunner runner = fixture.runner();
        TurnRunner::RunState run = fixture.runState(QStringLiteral("t1"), QStringLiteral("th1"));
        // An empty previous state, not a missing one: a first snapshot with nothing before it logs
        // "tasks 0", as in the tests above.
        run.previousCatchUpState = TurnStateInner{};
        // This runs inside applyCatchUp, so it can see the policy between the two steps. Observing
        // the snapshot first would make the check fail.
        run.callbacks.onSuspended = [&fixture, &run](QString status) {
            EXPECT_FALSE(run.policy.isSuspended()) << "observed before the reaction";
            fixture.calls << QStringLiteral("suspended ") + status;
        };
        test::runTask(runner.applyCatchUp(test::TurnRunnerFixture::snapshot(c.status, c.state), run));
        EXPECT_EQ(fixture.calls, c.calls);
        EXPECT_TRUE(run.policy.isSuspended());
    }

    // A missing callback skips only its own step.
    test::TurnRunnerFixture fixture;
    TurnRunner::RunCallbacks callbacks = fixture.callbacks();
    callbacks.onSuspended = {};
    callbacks.onApprovalRequest = {};
    // Called directly, with no gate or policy involved. The third argument comes out as the last
    // word of the clarification line: false here, true through applyCatchUp. The approval in the
    // state goes unreported, yet the question after it is still told.
    TurnRunner::runWaitingReaction(QStringLiteral("awaiting_user"), catchUpWaiting("Why?", true), false, callbacks);
    EXPECT_EQ(fixture.calls, test::callLines({"clarification Why? false"}));
}
