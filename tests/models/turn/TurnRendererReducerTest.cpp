// Progress events applied to a turn's renderer state.

#include "models/turn/TurnRendererReducer.h"

#include "base/text/Graphemes.h"
#include "models/text/AgentMarkupSanitizer.h"
#include "tests/models/TurnTestSupport.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::at;
using test::u8;
using TraceStepKind = TurnTraceStep::Kind;
using Outcome = TurnTraceStep::Outcome;

namespace {

const QString turnT = u8("T");
const QString turnS = u8("S");

TurnProgressEvent answer(const char *text)
{
    return progress::AnswerDelta{u8(text)};
}

// A null time makes an undated start, which the reducer ignores when the tool is already running
// or when facts own the trace. Leaving out the turn id gives a step that belongs to no turn.
TurnProgressEvent started(const char *tool, std::optional<double> when, std::optional<QString> turnId = {})
{
    return progress::ToolStarted{u8(tool), when ? std::optional(at(*when)) : std::nullopt, std::move(turnId)};
}

// Without a turn id the finish can close a running step of any turn; with one, only a step of that
// same turn.
TurnProgressEvent finished(const char *tool, double when, std::optional<QString> turnId = {}, bool failed = false)
{
    return progress::ToolFinished{u8(tool), failed, at(when), std::move(turnId)};
}

TurnProgressEvent note(const char *text, double when, const QString &turnId)
{
    return progress::StatusUpdate{u8(text), at(when), turnId};
}

// Applies the events in order to a fresh running state, so each call starts with an empty answer
// and trace.
TurnRendererState run(const QList<TurnProgressEvent> &events)
{
    return applying(TurnRendererState::initialRunning(), events);
}

} // namespace

TEST(TurnRendererReducer, EmptyEventsOnlyRefreshTheOperation)
{
    TurnRendererState state = TurnRendererState::initialRunning();
    state.planning = u8("Check the logs");
    state.currentOperation = u8("stale");
    TurnRendererState expected = state;
    // Even with no events the operation line is worked out again, here from the planning text, and
    // the stale value is replaced.
    expected.currentOperation = u8("Thinking: Check the logs");
    EXPECT_EQ(applying(state, {}), expected);

    // While tools run the line is left to the tool events.
    state.toolsInProgress = {u8("bash")};
    // The whole state must come back unchanged, "stale" included.
    EXPECT_EQ(applying(state, {}), state);
}

TEST(TurnRendererReducer, AnswerSegmentsCloseAroundToolsAndNotes)
{
    const TurnRendererState state = run({answer("Let me look. "), started("bash", 1, turnT), finished("bash", 2, turnT),
        answer("Found it."), note("Checked tests", 3, turnT)});
    // Answer pieces carry neither a time nor a turn, so a said step takes both from the event that
    // closes it: at(1) from the start of bash and at(3) from the note. It is added before that
    // event's own step. Its text is trimmed, while the full answer below keeps the space after
    // "look.".
    const QList<TurnTraceStep> expected = {
        {0, TraceStepKind::said, u8("Let me look."), at(1), std::nullopt, std::nullopt, turnT},
        {1, TraceStepKind::tool, u8("bash"), at(1), at(2), Outcome::succeeded, turnT},
        {2, TraceStepKind::said, u8("Found it."), at(3), std::nullopt, std::nullopt, turnT},
        {3, TraceStepKind::update, u8("Checked tests"), at(3), std::nullopt, std::nullopt, turnT},
    };
    EXPECT_EQ(state.trace, expected);
    EXPECT_EQ(state.answer, u8("Let me look. Found it."));
    // The note closed the last segment, so nothing of the answer is left open.
    EXPECT_EQ(state.answerSegmentStart, state.answer.size());
    EXPECT_TRUE(state.toolsInProgress.isEmpty());
    EXPECT_EQ(state.latestUpdateText(), u8("Checked tests"));
}

// An answer streamed a few characters at a time, its segment read after each
// piece as the screens read it, closed by a tool and reset: each reading is
// the open answer cleaned whole, and a state kept from before keeps its own.
TEST(TurnRendererReducer, AStreamedAnswersSegmentIsTheOpenAnswerCleanedWhole)
{
    // Pieces of three characters cut the tags in the middle, so the cleaning meets half-written
    // markup. The scratchpad is never closed, which leaves the last readings with an open block.
    const QString text =
        u8("Intro. <thought>plan\n\n\n</thought>Then [TOOL_CALL: x] more\n\n\n\ntext <scratchpad>notes");
    TurnRendererState state = TurnRendererState::initialRunning();
    TurnRendererState earlier = state;
    // The positions 36 and 60 used below are multiples of 3 and less than the text's 83
    // characters. With another step or a shorter text the tool start or the reset might never
    // happen, and the test would still pass.
    for (qsizetype at = 0; at < text.size(); at += 3) {
        if (at == 36)
            state = applying(state, {started("bash", 1, turnT)});
        if (at == 60)
            state = applying(state, {progress::AnswerReset{}});
        // Taken after a close or reset at the same position and before the next piece is added, so
        // this copy falls up to 12 characters behind. Reading both states on each pass shows that
        // a result remembered for one never turns up in the other.
        if (at % 12 == 0)
            earlier = state;
        state = applying(state, {progress::AnswerDelta{text.mid(at, 3)}});
        // The reference value is computed from nothing but the answer and the segment start. The
        // closed part is cut at a whole character, as a plain cut by index could split a letter
        // from its combining mark.
        const QString open =
            state.answer.mid(text::truncatedToGraphemes(state.answer, state.answerSegmentStart).size());
        ASSERT_EQ(state.openAnswerSegment(), sanitizeAgentMarkup(open, true)) << "at " << at;
        const QString earlierOpen =
            earlier.answer.mid(text::truncatedToGraphemes(earlier.answer, earlier.answerSegmentStart).size());
        ASSERT_EQ(earlier.openAnswerSegment(), sanitizeAgentMarkup(earlierOpen, true)) << "at " << at;
    }
}

TEST(TurnRendererReducer, AnAnswerStartedAgainLongerIsCleanedAnew)
{
    TurnRendererState state = run({answer("Old")});
    EXPECT_EQ(state.openAnswerSegment(), u8("Old"));
    // Both events are applied before the segment is read again, so between two reads the answer
    // only seems to grow from 3 to 10 characters. Cleaning just the added tail, judged by length,
    // would mix old and new text.
    state = applying(state, {progress::AnswerReset{}, answer("Newer text")});
    EXPECT_EQ(state.openAnswerSegment(), u8("Newer text"));
}

TEST(TurnRendererReducer, MarkupOnlySegmentClosesNothing)
{
    // The markup cleans to nothing, so no said step is added, but the segment start still moves
    // past it. Otherwise the same raw text would be part of the next segment.
    const TurnRendererState state = run({answer("[TOOL_CALL: x][/TOOL_CALL]"), note("n", 1, turnT)});
    ASSERT_EQ(state.trace.size(), 1);
    EXPECT_EQ(state.trace.first().kind, TraceStepKind::update);
    EXPECT_EQ(state.answerSegmentStart, state.answer.size());
}

TEST(TurnRendererReducer, ResetStartsTheAnswerAgain)
{
    const TurnRendererState state =
        run({answer("Old text"), progress::AnswerReset{}, answer("New text"), note("n", 1, turnT)});
    // The discarded "Old text" leaves no step behind: the trace holds the new segment and the
    // note.
    ASSERT_EQ(state.trace.size(), 2);
    EXPECT_EQ(state.trace.first().text, u8("New text"));
    EXPECT_EQ(state.answer, u8("New text"));
}

TEST(TurnRendererReducer, UndatedStartOfARunningToolIsIgnored)
{
    const TurnRendererState once = run({started("bash", 1)});
    EXPECT_EQ(applying(once, {started("bash", std::nullopt)}).trace, once.trace);

    // A dated start is taken as a second run of the tool and gets its own step, while the list of
    // running tools holds each name once.
    const TurnRendererState twice = applying(once, {started("bash", 2)});
    EXPECT_EQ(twice.trace.size(), 2);
    EXPECT_EQ(twice.toolsInProgress, QStringList({u8("bash")}));
    EXPECT_EQ(twice.currentOperation, u8("Using tool: bash"));

    // An undated start of a new tool still counts, until facts own the trace.
    EXPECT_EQ(run({started("grep", std::nullopt)}).trace.size(), 1);
    EXPECT_TRUE(run({progress::FactStreamTookOver{turnT}, started("grep", std::nullopt)}).trace.isEmpty());
}

TEST(TurnRendererReducer, FinishClosesTheFirstMatchingRunningStep)
{
    // The two runs of bash can't be told apart by name, so the oldest one is closed. The name
    // stays in the running list because the second step is still running.
    const TurnRendererState state = run(
        {started("bash", 1, turnT), started("bash", 2, turnT), started("read", 3, turnT), finished("bash", 4, turnT)});
    EXPECT_EQ(state.trace.at(0).outcome, Outcome::succeeded);
    EXPECT_EQ(state.trace.at(0).finishedAt, at(4));
    EXPECT_EQ(state.trace.at(1).outcome, Outcome::running);
    EXPECT_EQ(state.toolsInProgress, QStringList({u8("bash"), u8("read")}));
    EXPECT_EQ(state.currentOperation, u8("Using tool: read"));

    // A failed finish clears the tool just as a successful one does, and the operation line falls
    // back to the tool that remains.
    const TurnRendererState next = applying(state, {finished("read", 5, turnT, true)});
    EXPECT_EQ(next.trace.at(2).outcome, Outcome::failed);
    EXPECT_EQ(next.toolsInProgress, QStringList({u8("bash")}));
    EXPECT_EQ(next.currentOperation, u8("Using tool: bash"));
}

TEST(TurnRendererReducer, FinishOfAnotherTurnLeavesTheStepRunning)
{
    // The id T2 matches neither the step of T1 nor the step without a turn: a missing id on a step
    // is no wildcard, though a missing id on a finish event is.
    const TurnRendererState state =
        run({started("bash", 1, u8("T1")), started("bash", 2), finished("bash", 3, u8("T2"))});
    EXPECT_EQ(state.trace.at(0).outcome, Outcome::running);
    EXPECT_EQ(state.trace.at(1).outcome, Outcome::running);
    EXPECT_EQ(state.toolsInProgress, QStringList({u8("bash")}));

    // An event without a turn id finishes the first running step of any turn.
    const TurnRendererState next = applying(state, {finished("bash", 4)});
    EXPECT_EQ(next.trace.at(0).outcome, Outcome::succeeded);
    EXPECT_EQ(next.trace.at(1).outcome, Outcome::running);
}

TEST(TurnRendererReducer, FinishWithoutARunningStepStillClearsTheTool)
{
    TurnRendererState state = TurnRendererState::initialRunning();
    // Tool names without trace steps are what fromSnapshot produces. The finish must still remove
    // the name, and it adds no step to make up for the missing one.
    state.toolsInProgress = {u8("bash"), u8("read")};
    const TurnRendererState next = applying(state, {finished("bash", 1)});
    EXPECT_EQ(next.toolsInProgress, QStringList({u8("read")}));
    EXPECT_TRUE(next.trace.isEmpty());
}

TEST(TurnRendererReducer, FactStreamTakeOverKeepsOtherTurnsDatedSteps)
{
    TurnRendererState state = run({started("snap_tool", std::nullopt), started("t_tool", 1, turnT),
        started("s_tool", 2, turnS), note("s note", 3, turnS)});
    // The id 99 is out of sequence; after the take-over the surviving steps are numbered again
    // from 0, and this one becomes 2.
    state.trace.append(test::toolStep(99, "plain_tool", 4, std::nullopt, Outcome::running));
    state.toolsInProgress.append(u8("plain_tool"));

    // Two steps go: snap_tool because it has no date, and t_tool because it belongs to the turn
    // whose facts now supply the trace. The running tools must then match the steps that are left,
    // so both names disappear from that list too, and the remaining ones are sorted.
    const TurnRendererState next = applying(state, {progress::FactStreamTookOver{turnT}});
    EXPECT_TRUE(next.factsOwnTrace);
    QList<QString> texts;
    QList<qint64> ids;
    for (const TurnTraceStep &step : next.trace) {
        texts.append(step.text);
        ids.append(step.id);
    }
    EXPECT_EQ(texts, QList<QString>({u8("s_tool"), u8("s note"), u8("plain_tool")}));
    EXPECT_EQ(ids, QList<qint64>({0, 1, 2}));
    EXPECT_EQ(next.toolsInProgress, QStringList({u8("plain_tool"), u8("s_tool")}));
}

TEST(TurnRendererReducer, SimpleFieldEvents)
{
    const QList<AgentTask> tasks = {AgentTask{u8("1"), u8("One"), false}};
    // Planning pieces are joined, so "a" and "b" give "ab". The unfinished task then takes
    // precedence over that planning text in the operation line.
    const TurnRendererState state = run({progress::PlanningDelta{u8("a")}, progress::PlanningDelta{u8("b")},
        progress::TasksUpdated{tasks}, progress::ThreadStateUpdateStarted{}});
    EXPECT_EQ(state.planning, u8("ab"));
    EXPECT_EQ(state.tasks, tasks);
    EXPECT_TRUE(state.threadStateUpdateStarted);
    EXPECT_EQ(state.status, u8("running"));
    EXPECT_EQ(state.currentOperation, u8("Working on: One"));
}

TEST(TurnRendererReducer, ToolNamesSortInStandardOrder)
{
    // U+FF21 sorts before U+1F600 by scalar value, though not by UTF-16 unit.
    const TurnRendererState state = run({started("\U0001F600", 1), started("\uFF21", 2), started("b", 3)});
    // In UTF-16 the emoji begins with the unit D83D, which is less than FF21, so the plain
    // comparison of QString would put it before the full-width letter.
    EXPECT_EQ(state.toolsInProgress, QStringList({u8("b"), u8("\uFF21"), u8("\U0001F600")}));
}
