// Older "turn_event" reports mapped onto the progress callbacks, with the
// stall policy told of progress and of a question for the user.

#include "services/turnstream/TurnRunner.h"

#include "models/turn/TurnStreamEvent.h"
#include "tests/services/TurnRunnerFixture.h"
#include "tests/support/Async.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

// Passes single events to TurnRunner::applyTurnEvent and compares the callbacks logged by the
// fixture with the effect on the run's stall policy. The builders leave unset each field they are
// not given, because the runner treats a missing value differently from an empty one. A transient
// error is counted before each event of the table, so a count that falls to 0 shows progress and
// one that stays at 1 shows an ignored event.
TurnStreamEvent turnEvent(std::optional<const char *> type, std::optional<const char *> content = std::nullopt)
{
    TurnStreamEvent event;
    if (type)
        event.type = QString::fromUtf8(*type);
    if (content)
        event.content = QString::fromUtf8(*content);
    return event;
}

// Leaves content unset. The opposite case, a tool event with "bash" as its content and no name, is
// ignored: content does not stand in for the name.
TurnStreamEvent namedTurnEvent(const char *type, const char *name)
{
    TurnStreamEvent event = turnEvent(type);
    event.name = QString::fromUtf8(name);
    return event;
}

// An empty list is still a list: it is reported as "tasks 0", while an event without tasks is
// ignored.
TurnStreamEvent taskTurnEvent(const char *type, QList<AgentTask> tasks)
{
    TurnStreamEvent event = turnEvent(type);
    event.tasks = std::move(tasks);
    return event;
}

} // namespace

TEST(TurnRunnerTurnEvents, MapOneToOneOntoTheProgressCallbacks)
{
    struct Case
    {
        const char *name;
        TurnStreamEvent event;
        QStringList calls;
        // Whether the policy learned of progress (or of a wait).
        bool moved;
    };
    const QList<AgentTask> tasks = {AgentTask{QStringLiteral("1"), QStringLiteral("One"), false}};
    // Types match exactly, so "Answer_Chunk" does nothing, and neither does a status such as
    // "paused" used as a type. An empty answer chunk is passed on, but an empty question is not.
    // In the expected lines the first space belongs to the log: the chunk "
    // <thought>x</thought>more" becomes " more" and is logged as "answer  more", with two spaces.
    const Case cases[] = {
        {"no type", turnEvent(std::nullopt, "Hello"), {}, false},
        {"answer chunk", turnEvent("answer_chunk", "Hello"), test::callLines({"answer Hello"}), true},
        // The next chunk keeps its space: "Hello" + " word" reads "Hello word".
        {"answer chunk keeps its edges", turnEvent("answer_chunk", " word\n"), test::callLines({"answer  word\n"}),
            true},
        {"answer chunk without markup", turnEvent("answer_chunk", " <thought>x</thought>more"),
            test::callLines({"answer  more"}), true},
        {"blank answer chunk", turnEvent("answer_chunk", " "), test::callLines({"answer  "}), true},
        {"empty answer chunk", turnEvent("answer_chunk", ""), test::callLines({"answer "}), true},
        {"answer chunk without content", turnEvent("answer_chunk"), {}, false},
        {"capitalised type", turnEvent("Answer_Chunk", "Hello"), {}, false},
        // The facts own the answer in every case: older events do not ask.
        {"answer reset", turnEvent("answer_reset", "ignored"), test::callLines({"reset"}), true},
        {"planning", turnEvent("planning_delta", "Plan "), test::callLines({"planning Plan "}), true},
        {"planning without content", turnEvent("planning_delta"), {}, false},
        {"tool", namedTurnEvent("tool_started", "bash"), test::callLines({"tool bash started"}), true},
        {"tool without name", turnEvent("tool_started", "bash"), {}, false},
        {"tasks", taskTurnEvent("scratchpad_update", tasks), test::callLines({"tasks 1"}), true},
        {"empty tasks", taskTurnEvent("scratchpad_update", {}), test::callLines({"tasks 0"}), true},
        {"tasks missing", turnEvent("scratchpad_update"), {}, false},
        {"question", turnEvent("clarification_needed", "Which one?"),
            test::callLines({"clarification Which one? false", "suspended awaiting_user"}), true},
        {"empty question", turnEvent("clarification_needed", ""), {}, false},
        {"waiting status as a type", turnEvent("paused"), {}, false},
        {"unreachable as a type", turnEvent("agent_unreachable"), {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::TurnRunnerFixture fixture;
        const TurnRunner runner = fixture.runner();
        TurnRunner::RunState run = fixture.runState(QStringLiteral("t1"), QStringLiteral("th1"));
        // Set in each case to show that the answer events are delivered whatever this flag says.
        run.cursor.ownsAnswer = true;
        (void)run.policy.retryDelayAfterTransientError();

        // None of these events ends the turn, not even the question.
        EXPECT_EQ(test::runTask(runner.applyTurnEvent(c.event, run)), std::nullopt);
        EXPECT_EQ(fixture.calls, c.calls);
        EXPECT_EQ(run.policy.consecutiveTransientErrors(), c.moved ? 0 : 1);
        // Progress and waiting are recorded without a sample, since an event of this kind brings
        // no state to compare with later.
        EXPECT_FALSE(run.policy.lastObservedSample().has_value());
    }
}

// The wait has to be recorded before the callback runs, so that code reacting to the question
// already finds the policy suspended. The check therefore sits inside the callback; looking only
// afterwards would not show the order.
TEST(TurnRunnerTurnEvents, QuestionMarksTheTurnWaitingBeforeTellingTheUser)
{
    test::TurnRunnerFixture fixture;
    const TurnRunner runner = fixture.runner();
    TurnRunner::RunState run = fixture.runState(QStringLiteral("t1"), QStringLiteral("th1"));
    run.callbacks.onClarification = [&](QString question, bool fromSnapshot) {
        EXPECT_TRUE(run.policy.isSuspended());
        EXPECT_FALSE(fromSnapshot);
        fixture.calls << question;
    };
    // With no callback for the suspension the question is still delivered and the turn still
    // marked as waiting.
    run.callbacks.onSuspended = {};

    test::runTask(runner.applyTurnEvent(turnEvent("clarification_needed", "Why?"), run));
    EXPECT_EQ(fixture.calls, test::callLines({"Why?"}));
    EXPECT_TRUE(run.policy.isSuspended());
}
