// Progress events derived from snapshot changes, tool activity and the end of
// a finished turn.

#include "models/turn/ProgressEvents.h"

#include "models/chat/TurnStateSnapshot.h"
#include "models/turn/FinishedTurn.h"
#include "tests/models/TurnTestSupport.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

namespace {

// Builds one side of a snapshot comparison. Tool names become keys of toolsInProgress with empty
// values, and every argument after the answer defaults to empty, so a table row spells out just
// the parts it is about.
TurnStateInner inner(const char *answer, const char *scratchpad = "", QStringList tools = {},
    QList<AgentTask> tasks = {})
{
    TurnStateInner state;
    state.answer = u8(answer);
    state.scratchpad = u8(scratchpad);
    for (const QString &tool : tools)
        state.toolsInProgress.insert(tool, AnyCodable{});
    state.tasks = std::move(tasks);
    return state;
}

// Returns the variant rather than AnswerDelta itself, so the result can stand in a braced event
// list beside the other kinds and be compared with what progressEvents gives.
TurnProgressEvent delta(const char *text)
{
    return progress::AnswerDelta{u8(text)};
}

TurnProgressEvent planning(const char *text)
{
    return progress::PlanningDelta{u8(text)};
}

// With no previous snapshot there is no list to compare with, so the first one reports its tasks
// even when there are none. Later snapshots with equal tasks report nothing.
const TurnProgressEvent noTasks = progress::TasksUpdated{};

} // namespace

TEST(ProgressEvents, FromSnapshotChanges)
{
    // The two lists differ in the last flag alone, so the "tasks changed" row shows that this flag
    // is enough for an event and that the event carries the whole new list.
    const QList<AgentTask> tasks = {AgentTask{u8("1"), u8("One"), false}};
    const QList<AgentTask> done = {AgentTask{u8("1"), u8("One"), true}};
    const TurnStateInner base = inner("Hello", "plan", {u8("bash")}, tasks);
    struct Case
    {
        const char *name;
        std::optional<TurnStateInner> previous;
        TurnStateInner current;
        QList<TurnProgressEvent> events;
    };
    // The answer and the planning text follow different rules. An answer that no longer starts
    // with the old one sends AnswerReset before the new text, and the reset alone if the new text
    // is empty. Rewritten planning text is sent again without a reset, and planning that shrinks
    // to nothing sends no event. Tools report their start here, never their end.
    const Case cases[] = {
        {"first snapshot", std::nullopt, inner("Hi there"), {delta("Hi there"), noTasks}},
        {"first snapshot, nothing yet", std::nullopt, inner(""), {noTasks}},
        {"identical", base, base, {}},
        {"extended", inner("Hello"), inner("Hello world"), {delta(" world")}},
        {"rewritten", inner("Hello"), inner("Goodbye"), {progress::AnswerReset{}, delta("Goodbye")}},
        {"rewritten to empty", inner("Hello"), inner(""), {progress::AnswerReset{}}},
        {"markup tail", inner("Hello"), inner("Hello [TOOL_CALL: x][/TOOL_CALL]"), {}},
        // Pieces keep their edge blanks, or words would run together.
        {"blank edges kept", inner("Hello "), inner("Hello  <thought>x</thought>world \n"), {delta(" world \n")}},
        {"whole text keeps its edges", inner("Hello"), inner(" Bye "), {progress::AnswerReset{}, delta(" Bye ")}},
        // The next piece ("world") would otherwise follow "Hello" directly.
        {"grew by blanks only", inner("Hello"), inner("Hello \n"), {delta(" \n")}},
        {"planning grew", inner("", "a"), inner("", "ab"), {planning("b")}},
        {"planning shrank to empty", inner("", "abc"), inner("", ""), {}},
        {"planning rewritten", inner("", "abc"), inner("", "xy"), {planning("xy")}},
        {"new tool only", inner("", "", {u8("bash")}), inner("", "", {u8("bash"), u8("read")}),
            {progress::ToolStarted{u8("read")}}},
        {"tool finished", inner("", "", {u8("bash")}), inner(""), {}},
        {"tasks changed", inner("", "", {}, tasks), inner("", "", {}, done), {progress::TasksUpdated{done}}},
        {"all kinds, in order", inner("a", "p"), inner("ab", "pq", {u8("x")}, tasks),
            {delta("b"), planning("q"), progress::ToolStarted{u8("x")}, progress::TasksUpdated{tasks}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous state goes in by pointer, null for a first snapshot. Whole lists are
        // compared, so a surplus event or a wrong order fails the row too.
        EXPECT_EQ(progressEvents(c.previous ? &*c.previous : nullptr, c.current), c.events);
    }
}

TEST(ProgressEvents, PrefixIsByCharacter)
{
    // "e" is not a prefix of "é" written as e + combining accent.
    const TurnStateInner previous = inner("e");
    // Compared by code unit, "e" would be a prefix here and the delta would be a bare combining
    // accent followed by "!". The reset shows that the accent belongs to the character before it.
    const auto events = progressEvents(&previous, inner("e\u0301!"));
    EXPECT_EQ(events, (QList<TurnProgressEvent>{progress::AnswerReset{}, delta("e\u0301!")}));
}

TEST(ProgressEvents, FromToolActivity)
{
    const auto when = test::at(1);
    EXPECT_EQ(progressEvent({u8("bash"), TurnToolActivity::Phase::started, when, u8("T")}),
        TurnProgressEvent(progress::ToolStarted{u8("bash"), when, u8("T")}));
    EXPECT_EQ(progressEvent({u8("bash"), TurnToolActivity::Phase::succeeded, when, u8("T")}),
        TurnProgressEvent(progress::ToolFinished{u8("bash"), false, when, u8("T")}));
    // The time and the last text are optional and come through as absent.
    EXPECT_EQ(progressEvent({u8("bash"), TurnToolActivity::Phase::failed, std::nullopt, std::nullopt}),
        TurnProgressEvent(progress::ToolFinished{u8("bash"), true, std::nullopt, std::nullopt}));
    // The checks above rest on operator==. If it ignored the failed flag, a wrong flag would pass
    // them unseen; the next check does the same for the last member.
    EXPECT_NE(TurnProgressEvent(progress::ToolFinished{u8("bash"), true}),
        TurnProgressEvent(progress::ToolFinished{u8("bash"), false}));
    EXPECT_NE((TurnToolActivity{u8("bash"), TurnToolActivity::Phase::started, when, u8("T1")}),
        (TurnToolActivity{u8("bash"), TurnToolActivity::Phase::started, when, u8("T2")}));
}

// Terminal facts are asked first and the last of them decides. The snapshot's status counts only
// when there is no terminal fact at all.
TEST(ProgressEvents, TerminalOutcomeOfAFinishedTurn)
{
    // A null outcome makes a fact with an empty payload, which is how a terminal fact that names
    // no outcome is built.
    const auto fact = [](const char *kind, std::optional<const char *> outcome) {
        return TurnFact{.turnId = u8("t"),
            .kind = u8(kind),
            .payload = {.outcome = outcome ? std::optional(u8(*outcome)) : std::nullopt}};
    };
    const auto lastSnapshot = [](const char *status) {
        TurnStateSnapshot s;
        s.status = u8(status);
        return std::optional(s);
    };
    struct Case
    {
        const char *name;
        FinishedTurn turn;
        std::optional<const char *> outcome;
    };
    // In the second row the terminal fact has no outcome, yet the snapshot's "failed" is not used
    // in its place. The snapshot's word must also match exactly: "Completed" and "canceled" both
    // give no outcome.
    const Case cases[] = {
        {"later terminal wins",
            {std::nullopt, lastSnapshot("failed"),
                {fact("terminal", "completed"), fact("text", std::nullopt), fact("terminal", "cancelled")}},
            "cancelled"},
        {"terminal without outcome", {std::nullopt, lastSnapshot("failed"), {fact("terminal", std::nullopt)}},
            std::nullopt},
        {"snapshot decides", {std::nullopt, lastSnapshot("failed"), {fact("text", std::nullopt)}}, "failed"},
        {"capital C", {std::nullopt, lastSnapshot("Completed"), {}}, std::nullopt},
        {"canceled", {std::nullopt, lastSnapshot("canceled"), {}}, std::nullopt},
        {"nothing known", {}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.turn.terminalOutcome(), c.outcome ? std::optional(u8(*c.outcome)) : std::nullopt);
    }
}
