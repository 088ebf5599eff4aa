// The condensed work trace of a turn.

#include "models/turn/WorkTrace.h"

#include "tests/models/TurnTestSupport.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::at;
using test::toolStep;
using test::u8;
using Outcome = TurnTraceStep::Outcome;
using StepKind = WorkTrace::Step::Kind;

namespace {

// Runs the real builder on a given trace. A finished turn ends at second 1000, later than every
// step used here; passing nullopt as startedAt leaves the turn without a start.
WorkTrace build(const QList<TurnTraceStep> &trace, bool finished, std::optional<double> startedAt = 0)
{
    TurnRendererState state = TurnRendererState::initialRunning();
    state.trace = trace;
    return WorkTrace::build(u8("t1"), {}, state, startedAt ? std::optional(at(*startedAt)) : std::nullopt,
        finished ? std::optional(at(1000)) : std::nullopt, false, std::nullopt);
}

// Fills only the debug timeline and leaves the trace as the initial state has it, so the rows must
// come from the timeline.
WorkTrace buildFromTimeline(const QList<HermesRunTimelineEvent> &timeline)
{
    TurnRendererState state = TurnRendererState::initialRunning();
    state.debugTimeline = timeline;
    return WorkTrace::build(u8("t1"), {}, state, at(0), at(1000), false, std::nullopt);
}

// Every event gets the same id, so distinct row ids can't have come from the events.
HermesRunTimelineEvent runEvent(const char *message, std::optional<QString> timestamp = {})
{
    return HermesRunTimelineEvent{.id = u8("e"),
        .event = u8("progress"),
        .message = u8(message),
        .timestamp = std::move(timestamp)};
}

} // namespace

TEST(WorkTrace, EmptyTraceAndTimeline)
{
    const WorkTrace trace = build({}, true);
    EXPECT_TRUE(trace.steps.isEmpty());
    EXPECT_EQ(trace.toolCount, 0);
    // The turn's own id is in the set even when no other ids are passed.
    EXPECT_EQ(trace.turnIds, QSet<QString>({u8("t1")}));
}

TEST(WorkTrace, OverlappingCallsOfOneToolFold)
{
    // The third call starts at 7, after the first has ended at 5 but before the second ends at 8.
    // What counts is the latest finish so far, so all three share a row. It runs from the earliest
    // start, 1, to the latest end, 9, which gives offset 1 and duration 8. One failed call is
    // enough to make the finished row failed.
    const QList<TurnTraceStep> burst = {
        toolStep(0, "read_file", 1, 5, Outcome::succeeded),
        toolStep(1, "read_file", 2, 8, Outcome::failed),
        toolStep(2, "read_file", 7, 9, Outcome::succeeded),
    };
    const WorkTrace done = build(burst, true);
    ASSERT_EQ(done.steps.size(), 1);
    const WorkTrace::Step row = done.steps.first();
    EXPECT_EQ(row.text, u8("read file"));
    EXPECT_EQ(row.count, 3);
    EXPECT_EQ(row.failedCount, 1);
    EXPECT_EQ(row.outcome, Outcome::failed);
    EXPECT_EQ(row.offset, 1.0);
    EXPECT_EQ(row.duration, 8.0);
    EXPECT_EQ(done.toolCount, 3);

    // Live, a call still running makes the row running.
    QList<TurnTraceStep> live = burst;
    // The second call has still failed, so this also shows that running outranks failed while the
    // turn is live.
    live[2] = toolStep(2, "read_file", 7, std::nullopt, Outcome::running);
    EXPECT_EQ(build(live, false).steps.first().outcome, Outcome::running);
    // Finished, a step that still reads running has no known outcome.
    const WorkTrace finished = build({toolStep(0, "bash", 1, std::nullopt, Outcome::running)}, true);
    EXPECT_EQ(finished.steps.first().outcome, std::nullopt);
}

TEST(WorkTrace, BurstsEnd)
{
    struct Case
    {
        const char *name;
        QList<TurnTraceStep> trace;
        QList<qint64> counts;
    };
    // The counts are calls per row, in row order. A start equal to the latest finish, 3 and 3, is
    // no overlap. An instant call gets a row of its own, yet the call at 3 still joins the first
    // row, hence 2 and 1. An undated call closes the burst instead, so the same third call starts
    // a new row. Two tools can share a burst with a row each: the second grep joins the first
    // across the read.
    const Case cases[] = {
        {"called again after the latest finish",
            {toolStep(0, "grep", 1, 3, Outcome::succeeded), toolStep(1, "grep", 3, 4, Outcome::succeeded)}, {1, 1}},
        {"a said step between",
            {toolStep(0, "grep", 1, 5, Outcome::succeeded), test::noteStep(1, TurnTraceStep::Kind::said, "hm", 2),
                toolStep(2, "grep", 3, 4, Outcome::succeeded)},
            {1, 1, 1}},
        {"an instant call stays alone and keeps the burst",
            {toolStep(0, "grep", 1, 5, Outcome::succeeded), toolStep(1, "grep", 2, 2, Outcome::succeeded),
                toolStep(2, "grep", 3, 4, Outcome::succeeded)},
            {2, 1}},
        {"an undated call ends the burst",
            {toolStep(0, "grep", 1, 5, Outcome::succeeded),
                toolStep(1, "grep", std::nullopt, std::nullopt, Outcome::succeeded),
                toolStep(2, "grep", 3, 4, Outcome::succeeded)},
            {1, 1, 1}},
        {"different tools in one burst",
            {toolStep(0, "grep", 1, 5, Outcome::succeeded), toolStep(1, "read", 2, 6, Outcome::succeeded),
                toolStep(2, "grep", 3, 4, Outcome::succeeded)},
            {2, 1}},
        {"blank names never fold",
            {toolStep(0, " ", 1, 5, Outcome::succeeded), toolStep(1, " ", 2, 6, Outcome::succeeded)}, {1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<qint64> counts;
        // The loop binds to a data member of the returned WorkTrace, which keeps the whole
        // temporary alive until the loop ends.
        for (const WorkTrace::Step &step : build(c.trace, true).steps)
            counts.append(step.count);
        EXPECT_EQ(counts, c.counts);
    }
}

TEST(WorkTrace, KeepsTheLastRowsAndEveryUpdate)
{
    // Calls start 10 seconds apart and last one, so none fold and each is a row. Notes follow
    // calls 5, 25 and 45, which makes 253 steps in all.
    QList<TurnTraceStep> trace;
    for (int i = 0; i < 250; ++i) {
        trace.append(test::toolStep(trace.size(), i % 2 ? "a" : "b", i * 10, i * 10 + 1, Outcome::succeeded));
        if (i % 20 == 5 && i < 50)
            trace.append(test::noteStep(trace.size(), TurnTraceStep::Kind::update, "note", i * 10 + 2));
    }
    const WorkTrace result = build(trace, true);
    // The last 200 calls are kept, 50 to 249, plus the three updates, although these are older
    // than the cut. Call 50 sits at index 53 of the trace because three notes precede it, and 253
    // - 200 = 53. The tool count still covers all 250 calls, dropped rows included.
    ASSERT_EQ(result.steps.size(), 203);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(result.steps.at(i).kind, StepKind::update);
    EXPECT_EQ(result.steps.at(3).id, trace.at(trace.size() - 200).id);
    EXPECT_EQ(result.steps.last().id, trace.last().id);
    EXPECT_EQ(result.toolCount, 250);
}

TEST(WorkTrace, RowTexts)
{
    // Tool names have underscores turned into spaces. A path is shortened so that its folders and
    // file name don't show, and a name with nothing left but blanks falls back to "A tool". What
    // was said is text, not a name, and keeps its underscore.
    const WorkTrace result = build({toolStep(0, "web_search_v2", 1, 2, Outcome::succeeded),
                                       toolStep(1, "/Users/me/bin/tool", 3, 4, Outcome::succeeded),
                                       toolStep(2, "___", 5, 6, Outcome::succeeded),
                                       test::noteStep(3, TurnTraceStep::Kind::said, "keep_as is", 7)},
        true);
    QStringList texts;
    for (const WorkTrace::Step &step : result.steps)
        texts.append(step.text);
    EXPECT_EQ(texts, QStringList({u8("web search v2"), u8("~/\u2026"), u8("A tool"), u8("keep_as is")}));
}

TEST(WorkTrace, OffsetsNeedAStart)
{
    // The step starts at 5. With the turn starting at 10 the difference is -5, which is raised to
    // 0; starting at 1 gives 4. Without a start there is no offset at all, which is not the same
    // as 0. A call without an end has no duration.
    const QList<TurnTraceStep> trace = {toolStep(0, "bash", 5, 7, Outcome::succeeded)};
    EXPECT_EQ(build(trace, true, std::nullopt).steps.first().offset, std::nullopt);
    EXPECT_EQ(build(trace, true, 10).steps.first().offset, 0.0);
    EXPECT_EQ(build(trace, true, 1).steps.first().offset, 4.0);
    EXPECT_EQ(build({toolStep(0, "bash", 5, std::nullopt, Outcome::running)}, false).steps.first().duration,
        std::nullopt);
}

TEST(WorkTrace, RunTimelineFallback)
{
    // Stock progress messages are dropped whatever their case and closing dots, ellipsis or
    // exclamation marks, and so are blank ones.
    const WorkTrace generic = buildFromTimeline({runEvent("Hermes is running..."),
        runEvent("THE AGENT IS WORKING\u2026"), runEvent("working on this!!"), runEvent("   ")});
    EXPECT_TRUE(generic.steps.isEmpty());

    // Timestamps may be milliseconds, seconds or ISO text, and the size of the number tells the
    // first two apart. The event at -3 lies before the start and is put at 0. A number with a
    // leading space isn't read, so that row stays but has no offset.
    const WorkTrace steps = buildFromTimeline({
        runEvent("Cloned repo", u8("1773144005000")), // milliseconds: 5 s after the start
        runEvent("agent is working"),
        runEvent("Ran tests", u8("1773144010")), // seconds
        runEvent("Pushed", test::isoAt(12)),
        runEvent("Opened PR", test::isoAt(-3)),
        runEvent("Undated", u8(" 1773144010")),
    });
    QStringList texts;
    QList<qint64> ids;
    QList<std::optional<double>> offsets;
    for (const WorkTrace::Step &step : steps.steps) {
        texts.append(step.text);
        ids.append(step.id);
        offsets.append(step.offset);
        EXPECT_EQ(step.kind, StepKind::runMessage);
    }
    EXPECT_EQ(texts, QStringList({u8("Cloned repo"), u8("Ran tests"), u8("Pushed"), u8("Opened PR"), u8("Undated")}));
    // Ids are positions in the timeline, counted before stock messages are dropped, which is why 1
    // is missing.
    EXPECT_EQ(ids, QList<qint64>({0, 2, 3, 4, 5}));
    EXPECT_EQ(offsets, (QList<std::optional<double>>{5.0, 10.0, 12.0, 0.0, std::nullopt}));

    QList<HermesRunTimelineEvent> many;
    for (int i = 0; i < 230; ++i)
        many.append(runEvent("step"));
    // Equal messages don't fold. Of 230 the last 200 stay, so the first row left is number 30.
    const WorkTrace capped = buildFromTimeline(many);
    ASSERT_EQ(capped.steps.size(), 200);
    EXPECT_EQ(capped.steps.first().id, 30);
}

TEST(WorkTrace, ReasoningTasksAndCopiedFields)
{
    // Reasoning is split into lines, each trimmed, with blank ones dropped and the value after
    // secret= masked. Runs of spaces in a task title become one, and a task whose title is blank
    // is left out.
    TurnRendererState state = TurnRendererState::initialRunning();
    state.planning = u8("first\n\n second \nsecret=abc\n");
    state.tasks = {AgentTask{u8("1"), u8("  Fix   it "), true}, AgentTask{u8("2"), u8(" \n"), false}};
    const WorkTrace trace =
        WorkTrace::build(u8("t1"), {u8("u1"), u8("t0")}, state, at(0), std::nullopt, true, u8("m9"));
    EXPECT_EQ(trace.reasoning, QStringList({u8("first"), u8("second"), u8("secret=[redacted]")}));
    EXPECT_EQ(trace.tasks, QList<AgentTask>({AgentTask{u8("1"), u8("Fix it"), true}}));
    EXPECT_EQ(trace.turnIds, QSet<QString>({u8("t1"), u8("u1"), u8("t0")}));
    // The flag is passed on as given, even though this turn has no finish time.
    EXPECT_TRUE(trace.finishedDespiteStop);
    EXPECT_EQ(trace.answerMessageId, u8("m9"));
    EXPECT_EQ(trace.startedAt, at(0));
    EXPECT_EQ(trace.finishedAt, std::nullopt);
}
