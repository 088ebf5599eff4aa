// The reload of a turn's state after "status_changed": the gate, the stall
// policy, the waiting reaction and the end of a turn that is over.

#include "services/turnstream/TurnRunner.h"

#include "base/async/Cancellation.h"
#include "base/async/Cancelled.h"
#include "models/chat/RunRecords.h"
#include "models/turn/TurnStreamEvent.h"
#include "tests/services/TurnRunnerFixture.h"
#include "tests/support/Async.h"
#include "tests/support/TaskOutcome.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

// Feeds a "status_changed" event to TurnRunner::applyTurnEvent and checks what the runner does
// with the state it then loads. ReloadRun joins a fixture to one run state. A test sets the
// fixture's turnState to choose what the reload returns or throws, reloads, and then reads the
// fixture's call log, the returned value and the run's stall policy. The log is compared as
// ordered text, so the sequence of load, gate, callbacks and message lookup is checked along with
// their content.
const QString kReloadTurn = QStringLiteral("6f1c2d3e-4b5a-4c6d-8e7f-9a0b1c2d3e4f");
// Repeats the id of kReloadTurn as text, because the log line is compared literally; change the
// two together.
const char *const kLoadReloadTurn = "load state 6f1c2d3e-4b5a-4c6d-8e7f-9a0b1c2d3e4f";
const QString kSuccessorTurn = QStringLiteral("7a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d");

TurnStreamEvent statusChanged()
{
    TurnStreamEvent event;
    event.type = QStringLiteral("status_changed");
    // Not read: the reloaded state decides.
    event.status = QStringLiteral("completed");
    return event;
}

// Without a turnId the metadata stays unset, so such a reply cannot be matched to a turn and is
// found only by its message id.
ChatMessage agentReply(const char *id, std::optional<QString> turnId)
{
    ChatMessage message;
    message.id = QString::fromUtf8(id);
    message.threadId = QStringLiteral("th1");
    message.role = QStringLiteral("assistant");
    message.content = QStringLiteral("Done.");
    if (turnId)
        message.metadata = QMap<QString, AnyCodable>{{QStringLiteral("turn_id"), AnyCodable{*turnId}}};
    return message;
}

// The turn id is overwritten after the fixture has built the snapshot, so a test can return a
// state that names another turn than the one asked for.
TurnStateSnapshot reloadedState(const char *status, const QString &turnId = kReloadTurn)
{
    TurnStateSnapshot snapshot = test::TurnRunnerFixture::snapshot(status, {}, 4);
    snapshot.turnId = turnId;
    snapshot.state.answer = QStringLiteral("Done.");
    return snapshot;
}

// A run of kReloadTurn, whose onSuspended
// checks that the policy already observed the reloaded state.
struct ReloadRun
{
    // Held by reference: the fixture must outlive this object, and its log is shared with whatever
    // else the test does.
    test::TurnRunnerFixture &fixture;
    TurnRunner::RunState run;

    explicit ReloadRun(test::TurnRunnerFixture &f)
        : fixture(f)
        , run(f.runState(kReloadTurn, QStringLiteral("th1")))
    {
        // Takes the place of the fixture's own callback. The lambda captures this, so a ReloadRun
        // must stay where it was constructed; a copy would still check the policy of the first
        // object.
        run.callbacks.onSuspended = [this](QString status) {
            EXPECT_TRUE(run.policy.isSuspended()) << "observed after the reaction";
            fixture.calls << QStringLiteral("suspended ") + status;
        };
    }

    // An empty result means the turn goes on, true that it is over, and false that the reload
    // failed. The run keeps its policy and cursor between calls, so a second reload sees what the
    // first one left.
    std::optional<bool> reload(const TurnRunner &runner)
    {
        return test::runTask(runner.applyTurnEvent(statusChanged(), run));
    }
};

} // namespace

TEST(TurnRunnerStatusReload, ActsOnTheReloadedStatus)
{
    const char *const load = kLoadReloadTurn;
    struct Case
    {
        const char *name;
        TurnStateSnapshot reloaded;
        std::optional<bool> result;
        QStringList calls;
        // Whether the policy observed the reloaded state.
        bool observed{true};
        // Left unset, no "gate" line appears in the log; when set, the value is the gate's answer
        // and the line "gate <status>" follows the load.
        std::optional<bool> gate{};
        std::optional<QString> terminalMessageId{};
        // Removes the callback to show that a waiting state is still observed by the policy when
        // there is no one to report it to.
        bool withoutSuspended{false};
        bool withoutFinalSnapshot{false};
    };
    // Carries both an approval and a question, which fixes their order: the suspension first, then
    // the approval, then the question. The "true" in the log marks a question that came from a
    // snapshot.
    TurnStateSnapshot waiting = reloadedState("awaiting_user");
    waiting.state.approvalRequest = HermesApprovalRequest{.id = QStringLiteral("a1")};
    waiting.state.clarificationQuestion = QStringLiteral("Which one?");
    // The question is set but empty, so only the suspension is reported and no clarification
    // follows.
    TurnStateSnapshot emptyQuestion = reloadedState("awaiting_user");
    emptyQuestion.state.clarificationQuestion = QString();
    // The error code is what yields the failure sentence. With it and no named reply, the runner
    // reports the sentence and does not load the thread's messages.
    TurnStateSnapshot failed = reloadedState("failed");
    failed.state.errorCode = QStringLiteral("usage_limit");
    const char *const sentence = "failure You've reached your Claude usage limit.";

    // A refusing gate stops the callbacks and the policy's observation, but not the verdict: a
    // refused "cancelled" still returns true and a refused "running" still returns nothing. A
    // cancelled turn finishes with "-", without any message lookup, while a completed one loads
    // the thread's messages first.
    const Case cases[] = {
        {"running", reloadedState("running"), std::nullopt, test::callLines({load})},
        {"waiting for the user", waiting, std::nullopt,
            test::callLines({load, "suspended awaiting_user", "approval", "clarification Which one? true"})},
        {"empty question", emptyQuestion, std::nullopt, test::callLines({load, "suspended awaiting_user"})},
        {.name = "paused, nobody to tell",
            .reloaded = reloadedState("paused"),
            .result = std::nullopt,
            .calls = test::callLines({load}),
            .withoutSuspended = true},
        {"failed with a sentence", failed, true, test::callLines({load, "final failed", sentence})},
        // The terminal fact named the reply: it is looked up in spite of the sentence.
        {.name = "failed with a reply",
            .reloaded = failed,
            .result = true,
            .calls = test::callLines({load, "final failed", "load messages th1 5", "finished m1 failed"}),
            .terminalMessageId = QStringLiteral("m1")},
        {.name = "completed",
            .reloaded = reloadedState("completed"),
            .result = true,
            .calls = test::callLines({load, "load messages th1 5", "finished m2 completed"}),
            .withoutFinalSnapshot = true},
        {"cancelled", reloadedState("cancelled"), true,
            test::callLines({load, "final cancelled", "finished - cancelled"})},
        {.name = "refused while over",
            .reloaded = reloadedState("cancelled"),
            .result = true,
            .calls = test::callLines({load, "gate cancelled"}),
            .observed = false,
            .gate = false},
        {.name = "refused while running",
            .reloaded = reloadedState("running"),
            .result = std::nullopt,
            .calls = test::callLines({load, "gate running"}),
            .observed = false,
            .gate = false},
        {.name = "let through",
            .reloaded = reloadedState("completed"),
            .result = true,
            .calls = test::callLines(
                {load, "gate completed", "final completed", "load messages th1 5", "finished m2 completed"}),
            .gate = true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::TurnRunnerFixture fixture;
        fixture.gate = c.gate;
        // Only m2 carries the turn's id. A completed turn therefore finishes with m2, and m1 is
        // chosen only where the cursor names it, as in "failed with a reply".
        fixture.threadMessages[QStringLiteral("th1")] = {agentReply("m1", std::nullopt), agentReply("m2", kReloadTurn)};
        const TurnStateSnapshot reloaded = c.reloaded;
        // Captures a local by reference, which holds because the reload runs to its end within
        // this iteration.
        fixture.turnState = [&reloaded](const QString &) { return reloaded; };
        const TurnRunner runner = fixture.runner();
        ReloadRun reload(fixture);
        reload.run.cursor.terminalMessageId = c.terminalMessageId;
        if (c.withoutSuspended)
            reload.run.callbacks.onSuspended = {};
        if (c.withoutFinalSnapshot)
            reload.run.callbacks.onFinalSnapshot = {};

        EXPECT_EQ(reload.reload(runner), c.result);
        EXPECT_EQ(fixture.calls, c.calls);
        // The sample is missing only in the two refused cases, where the gate says no before the
        // policy is told.
        EXPECT_EQ(reload.run.policy.lastObservedSample().has_value(), c.observed);
        // The reloaded state is never the base of the next catch-up snapshot.
        EXPECT_FALSE(reload.run.previousCatchUpState.has_value());
    }
}

// The second sample equals the first, so it counts as no progress and the error recorded in
// between stays at 1 instead of falling to 0. The user-facing callback is not filtered this way:
// "suspended" is logged on both reloads.
TEST(TurnRunnerStatusReload, RepeatedReloadsOfOneStateKeepTheBackOff)
{
    test::TurnRunnerFixture fixture;
    fixture.turnState = [](const QString &) { return reloadedState("awaiting_user"); };
    const TurnRunner runner = fixture.runner();
    ReloadRun reload(fixture);

    EXPECT_EQ(reload.reload(runner), std::nullopt);
    (void)reload.run.policy.retryDelayAfterTransientError();
    EXPECT_EQ(reload.reload(runner), std::nullopt);
    const char *const load = kLoadReloadTurn;
    EXPECT_EQ(fixture.calls, test::callLines({load, "suspended awaiting_user", load, "suspended awaiting_user"}));
    EXPECT_EQ(reload.run.policy.consecutiveTransientErrors(), 1);
}

TEST(TurnRunnerStatusReload, AFailedReloadInterruptsOnlyACancelledOneEndsTheCall)
{
    test::TurnRunnerFixture fixture;
    const TurnRunner runner = fixture.runner();
    {
        // An ordinary error with no cancellation is turned into an "interrupted" report and the
        // result false; it does not reach the caller.
        fixture.turnState = [](const QString &) -> TurnStateSnapshot { throw test::SampleError(); };
        ReloadRun reload(fixture);
        (void)reload.run.policy.retryDelayAfterTransientError();
        EXPECT_EQ(reload.reload(runner), false);
        EXPECT_EQ(fixture.calls, test::callLines({kLoadReloadTurn, "interrupted"}));
        // The count was raised to 1 before the reload and is still 1, so a failed reload neither
        // adds an error nor clears the earlier one.
        EXPECT_EQ(reload.run.policy.consecutiveTransientErrors(), 1);
    }
    // Our own cancellation, or any error once the run's token fired.
    CancellationSource source;
    // The order matters: the source is shared and stays cancelled once fired, so the case with an
    // unfired token has to come first.
    for (const bool tokenFired : {false, true}) {
        SCOPED_TRACE(tokenFired);
        // The fixture is shared with the block above, whose lines would otherwise be part of this
        // comparison.
        fixture.calls.clear();
        fixture.turnState = [&](const QString &) -> TurnStateSnapshot {
            if (!tokenFired)
                throw Cancelled();
            // Cancels before throwing, so the token has already fired when the runner meets the
            // error.
            source.cancel();
            throw test::SampleError();
        };
        ReloadRun reload(fixture);
        reload.run.token = source.token();
        if (tokenFired)
            EXPECT_THROW(reload.reload(runner), test::SampleError);
        else
            EXPECT_THROW(reload.reload(runner), Cancelled);
        // Both exceptions leave the call unchanged, and no "interrupted" line is logged.
        EXPECT_EQ(fixture.calls, test::callLines({kLoadReloadTurn}));
    }
}

TEST(TurnRunnerStatusReload, ACancelledRunReportsNoEnd)
{
    test::TurnRunnerFixture fixture;
    fixture.turnState = [](const QString &) { return reloadedState("completed"); };
    // The reply is there to be found, so a missing "finished" line can come only from the
    // cancellation.
    fixture.threadMessages[QStringLiteral("th1")] = {agentReply("m2", kReloadTurn)};
    const TurnRunner runner = fixture.runner();
    CancellationSource source;
    ReloadRun reload(fixture);
    reload.run.token = source.token();
    // Cancels at a point between the load and the report of the end. The co_return makes the
    // lambda a coroutine, as the callback's Task type requires.
    reload.run.callbacks.onFinalSnapshot = [&](TurnStateSnapshot) -> QCoro::Task<void> {
        source.cancel();
        co_return;
    };

    // The verdict is still true, since the turn itself is over; only the report of its end is
    // withheld.
    EXPECT_EQ(reload.reload(runner), true);
    EXPECT_FALSE(fixture.calls.contains(QStringLiteral("finished m2 completed")));
}

TEST(TurnRunnerStatusReload, ReloadsTheRunsTurnButLooksUpTheCursorsReply)
{
    // Facts of a successor moved the cursor; the state reloaded is the run's,
    // and the reply is the one the successor's terminal fact named.
    test::TurnRunnerFixture fixture;
    fixture.turnState = [](const QString &) { return reloadedState("completed", kSuccessorTurn); };
    // An empty thread makes the lookup among the loaded messages fail, which forces the second
    // step, loading m1 by its id.
    fixture.threadMessages[QStringLiteral("th1")] = {};
    fixture.messagesById[QStringLiteral("m1")] = agentReply("m1", std::nullopt);
    const TurnRunner runner = fixture.runner();
    ReloadRun reload(fixture);
    // Replaces the whole cursor, so terminalMessageId has to be set after it or it would be lost.
    reload.run.cursor = FactCursor::startingOn(kSuccessorTurn);
    reload.run.cursor.terminalMessageId = QStringLiteral("m1");

    EXPECT_EQ(reload.reload(runner), true);
    // The first line names the run's turn although both the cursor and the returned snapshot name
    // the successor. The thread's messages are tried before the single message is loaded.
    EXPECT_EQ(fixture.calls,
        test::callLines(
            {kLoadReloadTurn, "final completed", "load messages th1 5", "load message m1", "finished m1 completed"}));
}
