// A turn's renderer state built from snapshots and active-turn summaries.

#include "models/turn/TurnRendererState.h"

#include "models/chat/TurnStateSnapshot.h"
#include "tests/models/TurnTestSupport.h"
#include "tests/support/FieldCheck.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

namespace {

// Fills a snapshot with a value for each field the tests below look at. The tools are out of order
// so that sorting shows, the version (9) and the consumed approval version (4) differ so that a
// mix-up shows, and a pending approval is present, which affects the operation line.
TurnStateSnapshot snapshot(const char *status)
{
    TurnStateSnapshot s;
    s.turnId = u8("t1");
    s.status = u8(status);
    s.version = 9;
    s.state.answer = u8("Hello");
    s.state.scratchpad = u8("plan");
    s.state.toolsInProgress = {{u8("write"), AnyCodable{}}, {u8("bash"), AnyCodable{}}, {u8("read"), AnyCodable{}}};
    s.state.tasks = {AgentTask{u8("1"), u8("Task"), false}};
    s.state.approvalRequest = HermesApprovalRequest{.id = u8("a1"), .title = u8("OK?")};
    s.state.approvalConsumedVersion = 4;
    s.state.runningConfirmedAt = test::isoAt(30);
    s.state.runningTool = u8("bash");
    s.state.lifecycleEvent = u8("run.started");
    s.state.artifacts = {RunArtifact{.artifactId = u8("pr"), .kind = u8("pull_request")}};
    return s;
}

} // namespace

TEST(TurnRendererState, InitialStates)
{
    const TurnRendererState &initial = TurnRendererState::initial();
    EXPECT_EQ(initial.status, u8("pending"));
    EXPECT_FALSE(initial.isTerminal);
    EXPECT_TRUE(initial.trace.isEmpty());
    EXPECT_EQ(initial.currentOperation, std::nullopt);
    TurnRendererState running = TurnRendererState::initialRunning();
    EXPECT_EQ(running.status, u8("running"));
    // The two starting states may differ in status alone; any other difference would make the
    // comparison below fail.
    running.status = u8("pending");
    EXPECT_EQ(running, initial);
}

TEST(TurnRendererState, FromSnapshotCopiesTheStateAndSortsTools)
{
    const TurnRendererState state = TurnRendererState::fromSnapshot(snapshot("running"), test::at(0));
    EXPECT_EQ(state.answer, u8("Hello"));
    EXPECT_EQ(state.planning, u8("plan"));
    EXPECT_EQ(state.toolsInProgress, QStringList({u8("bash"), u8("read"), u8("write")}));
    EXPECT_EQ(state.version, 9);
    EXPECT_EQ(state.approvalConsumedVersion, 4);
    EXPECT_EQ(state.runningConfirmedAt, test::at(30));
    EXPECT_EQ(state.runningTool, u8("bash"));
    EXPECT_EQ(state.lifecycleEvent, u8("run.started"));
    EXPECT_EQ(state.artifacts.size(), 1);
    // A pending approval outranks the three running tools and the planning text, which would
    // otherwise supply this line.
    EXPECT_EQ(state.currentOperation, u8("Waiting for approval"));
    EXPECT_FALSE(state.isTerminal);
    EXPECT_EQ(state.failureReason, std::nullopt);
    // The snapshot names running tools but creates no steps for them, so a later finish event may
    // find a name without a step.
    EXPECT_TRUE(state.trace.isEmpty());
}

TEST(TurnRendererState, OnlyExactEndStatusesAreTerminal)
{
    struct Case
    {
        const char *status;
        bool terminal;
    };
    // The status is compared as it stands, without trimming or folding case, and "canceled" with
    // one l doesn't count. The failure reason of fromActiveTurn is more lenient with the status.
    const Case cases[] = {
        {"completed", true},
        {"failed", true},
        {"cancelled", true},
        {"Completed", false},
        {" failed", false},
        {"canceled", false},
        {"running", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(TurnRendererState::fromSnapshot(snapshot(c.status), test::at(0)).isTerminal, c.terminal);
    }
}

TEST(TurnRendererState, FailureReasonFromTheSnapshot)
{
    TurnStateSnapshot failed = snapshot("failed");
    failed.state.errorCode = u8("claude_error");
    // The reason is the sentence for the code rather than the code itself.
    EXPECT_EQ(TurnRendererState::fromSnapshot(failed, test::at(0)).failureReason,
        u8("Claude couldn't answer this message. You can send it again."));
}

TEST(TurnRendererState, UnreadableConfirmationTimeIsAbsent)
{
    TurnStateSnapshot s = snapshot("running");
    s.state.runningConfirmedAt = u8("yesterday");
    TurnRendererState expected = TurnRendererState::fromSnapshot(snapshot("running"), test::at(0));
    // Comparing the whole state shows that an unreadable time costs this one field and leaves the
    // others as they were.
    expected.runningConfirmedAt.reset();
    EXPECT_EQ(TurnRendererState::fromSnapshot(s, test::at(0)), expected);
}

TEST(TurnRendererState, ActiveTurnApprovalAndFailureReason)
{
    const TurnStateInner inner = snapshot("running").state;
    // The request is kept only when the flag is set and the turn hasn't ended: the failed turn
    // loses it despite the flag.
    EXPECT_TRUE(TurnRendererState::fromActiveTurn(u8("running"), 2, inner, true).approvalRequest);
    EXPECT_FALSE(TurnRendererState::fromActiveTurn(u8("running"), 2, inner, false).approvalRequest);
    EXPECT_FALSE(TurnRendererState::fromActiveTurn(u8("failed"), 2, inner, true).approvalRequest);

    struct Case
    {
        const char *status;
        std::optional<const char *> code;
        std::optional<const char *> reason;
    };
    // A code that isn't blank is used first, trimmed, even for a running turn. Without one, the
    // status is trimmed and matched in any letter case, but quoted as received: " Failed " keeps
    // its spaces, which gives two before the word and one before the full stop. A running turn
    // without a code has no reason.
    const Case cases[] = {
        {"ERROR", std::nullopt, "Turn ended with status ERROR."},
        {" Failed ", std::nullopt, "Turn ended with status  Failed ."},
        {"errored", std::nullopt, "Turn ended with status errored."},
        {"running", "  quota_hit \n", "quota_hit"},
        {"failed", " ", "Turn ended with status failed."},
        {"running", std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        TurnStateInner state;
        state.errorCode = c.code ? std::optional(u8(*c.code)) : std::nullopt;
        EXPECT_EQ(TurnRendererState::fromActiveTurn(u8(c.status), 1, state, false).failureReason,
            c.reason ? std::optional(u8(*c.reason)) : std::nullopt);
    }
}

TEST(TurnRendererState, LatestUpdateAndEquality)
{
    TurnRendererState state = TurnRendererState::initialRunning();
    EXPECT_EQ(state.latestUpdateText(), std::nullopt);
    state.trace = {test::noteStep(0, TurnTraceStep::Kind::update, "first"),
        test::noteStep(1, TurnTraceStep::Kind::update, "second"),
        test::noteStep(2, TurnTraceStep::Kind::said, "words")};
    // The search wants the newest update, not the newest step, so the said step after it is passed
    // over.
    EXPECT_EQ(state.latestUpdateText(), u8("second"));

    test::FieldCheck(state)
        .change("trace", [](TurnRendererState &s) { s.trace.removeLast(); })
        .field("currentOperation", &TurnRendererState::currentOperation, u8("Using tool: x"));
}

// The open segment is remembered between reads, never across a change: a
// grown answer, a moved segment start, or a copy that went its own way.
TEST(TurnRendererState, OpenSegmentFollowsEveryChangeOfTheAnswer)
{
    TurnRendererState state = TurnRendererState::initialRunning();
    state.answer = u8("Closed. Open");
    // "Closed. " is 8 characters long, so the open segment begins at the O of "Open".
    state.answerSegmentStart = 8;
    EXPECT_EQ(state.openAnswerSegment(), u8("Open"));
    // Copied after a read, so the copy takes over the remembered segment. Changing the original
    // must neither alter that result nor let the original go on using it.
    const TurnRendererState copy = state;
    state.answer += u8(" more <thought>hidden");
    EXPECT_EQ(state.openAnswerSegment(), u8("Open more"));
    EXPECT_EQ(copy.openAnswerSegment(), u8("Open")) << "copies share what was computed, not the answer";
    // The answer itself doesn't change here. A remembered result checked against the text alone
    // would still give "Open more".
    state.answerSegmentStart = 13;
    EXPECT_EQ(state.openAnswerSegment(), u8("more"));

    // A mark that arrives right after the closed part joins its last
    // character.
    TurnRendererState joined = TurnRendererState::initialRunning();
    joined.answer = u8("ab");
    joined.answerSegmentStart = 2;
    EXPECT_EQ(joined.openAnswerSegment(), QString());
    // The start stays 2, yet the closed part now covers three UTF-16 units, the a, the b and the
    // accent. The open segment therefore begins at x instead of with a stray accent.
    joined.answer += u8("\u0301x");
    EXPECT_EQ(joined.openAnswerSegment(), u8("x"));
    // After a character that stays whole, the closed part stands.
    joined.answer += u8("\u0301y");
    EXPECT_EQ(joined.openAnswerSegment(), u8("x\u0301y"));
}

TEST(TurnRendererState, TheOpenSegmentsLeadingSentenceFollowsTheSegment)
{
    TurnRendererState state = TurnRendererState::initialRunning();
    state.answer = u8("Closed. Open");
    state.answerSegmentStart = 8;
    // "Open" has no sentence end yet, so there is nothing to return.
    EXPECT_EQ(state.openAnswerLeadingSentence(), std::nullopt);
    state.answer += u8(" now. <thought>x</thought>Then more.");
    // The hidden thought is removed first, so the text searched is "Open now. Then more." and the
    // result stops at the first full stop.
    EXPECT_EQ(state.openAnswerLeadingSentence(), u8("Open now."));
    // Position 18 lies just after "Closed. Open now. ", which leaves "Then more." once cleaned. It
    // ends in a full stop but nothing follows it, and no leading sentence is reported.
    state.answerSegmentStart = 18;
    EXPECT_EQ(state.openAnswerLeadingSentence(), std::nullopt);
}
