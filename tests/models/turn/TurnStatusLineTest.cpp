// The status line texts of a running turn.

#include "models/turn/TurnStatusLine.h"

#include "models/common/EnumCases.h"
#include "models/turn/TurnRendererState.h"
#include "tests/models/TurnTestSupport.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::at;
using test::u8;

namespace {

const QString agentName = u8("Ada");

TurnRendererState withAnswer(const QString &answer)
{
    TurnRendererState state = TurnRendererState::initialRunning();
    state.answer = answer;
    return state;
}

} // namespace

TEST(TurnStatusLine, FixedTextsByStatus)
{
    struct Case
    {
        RunDisplayStatus status;
        // This flag matters for held alone, where it picks the reason given after "Paused". The
        // paused row sets it too and keeps its plain text.
        bool agentsOff;
        const char *text;
    };
    const Case cases[] = {
        {RunDisplayStatus::waitingForApproval, false, "Needs your OK"},
        {RunDisplayStatus::awaitingUser, false, "Waiting for your answer"},
        {RunDisplayStatus::agentUnreachable, false, "Couldn't reach your agent"},
        {RunDisplayStatus::paused, true, "Paused"},
        {RunDisplayStatus::held, true, "Paused \u00B7 agents are off on this computer"},
        {RunDisplayStatus::held, false, "Paused \u00B7 your computer isn't connected"},
        {RunDisplayStatus::macAsleep, false, "Paused \u00B7 your computer isn't connected"},
        {RunDisplayStatus::cancelling, false, "Stopping\u2026"},
        {RunDisplayStatus::completed, false, "Finishing"},
        {RunDisplayStatus::failed, false, "Stopped on a problem"},
        {RunDisplayStatus::cancelled, false, "Stopped"},
    };
    // The answer would be shown by an active status, never by these.
    const TurnRendererState state = withAnswer(u8("First sentence. Second one."));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(statusLineText(state, agentName, c.status, c.agentsOff), u8(c.text));
    }
}

TEST(TurnStatusLine, ActiveStatusTexts)
{
    TurnRendererState tool = TurnRendererState::initialRunning();
    tool.toolsInProgress = {u8("web_search")};
    TurnRendererState toolWithLine = tool;
    // A line that is already there wins over one made from the tool's name.
    toolWithLine.currentOperation = u8("Searching web");
    // At 11 characters and without an end of sentence, this answer gives nothing to show yet, so
    // the planning text decides.
    TurnRendererState thinking = withAnswer(u8("Short start"));
    thinking.planning = u8("plan");
    TurnRendererState closedSegment = withAnswer(u8("Closed part. More."));
    // "Closed part. " is 13 characters with its space, which leaves "More." as the open segment.
    // Counted from 0, the answer would open with a finished sentence, and that would be shown
    // instead.
    closedSegment.answerSegmentStart = 13;
    closedSegment.trace = {test::noteStep(0, TurnTraceStep::Kind::said, "Closed part.")};

    struct Case
    {
        const char *name;
        TurnRendererState state;
        const char *text;
    };
    // An unfinished sentence counts as writing once it is longer than 80 characters: 80 still
    // gives "Sent to Ada", 81 gives "Ada is writing".
    const Case cases[] = {
        {"tool without a line", tool, "Using web_search"},
        {"tool with a line", toolWithLine, "Searching web"},
        {"nothing yet", TurnRendererState::initialRunning(), "Sent to Ada"},
        {"long single sentence", withAnswer(QString(120, u'x')), "Ada is writing"},
        {"80 characters", withAnswer(QString(80, u'x')), "Sent to Ada"},
        {"81 characters", withAnswer(QString(81, u'x')), "Ada is writing"},
        {"no sentence yet, planning", thinking, "Ada is thinking"},
        {"question first", withAnswer(u8("Shall I go on? I think so")), "Shall I go on?"},
        {"only the open segment counts", closedSegment, "Ada is thinking"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // These four statuses share one set of texts, so each row must read the same under all of
        // them.
        for (const RunDisplayStatus status : {RunDisplayStatus::pending, RunDisplayStatus::starting,
                 RunDisplayStatus::running, RunDisplayStatus::finalizing})
            EXPECT_EQ(statusLineText(c.state, agentName, status, false), u8(c.text));
    }
}

TEST(TurnStatusLine, StillWorking)
{
    const QDateTime reference = at(0);
    struct Case
    {
        const char *name;
        // Both times are seconds after reference. The text needs 120 seconds or more since
        // reference and a confirmation less than 180 seconds old. With now at 125 and confirmed at
        // 55 the age is 70, hence "1 min ago"; a confirmation later than now counts as just now.
        double now;
        std::optional<double> confirmed;
        std::optional<const char *> tool;
        // Taken off both ages. At 150 with an offset of 30, exactly 120 seconds have passed and
        // the text appears; at 145 it is 115 and there is none. At 205 the confirmation is 175
        // seconds old and reads "2 min ago", rounded down; at 210 it is 180 and too old.
        double offset;
        std::optional<const char *> text;
    };
    const Case cases[] = {
        {"not confirmed", 500, std::nullopt, std::nullopt, 0, std::nullopt},
        {"heard recently", 119, 100, std::nullopt, 0, std::nullopt},
        {"a minute ago", 125, 55, "run_tests", 0, "Still working \u00B7 running run tests \u00B7 checked 1 min ago"},
        {"just now", 125, 100, std::nullopt, 0, "Still working \u00B7 checked just now"},
        {"too long ago", 300, 119, std::nullopt, 0, std::nullopt},
        {"confirmed in the future", 130, 200, std::nullopt, 0, "Still working \u00B7 checked just now"},
        {"blank tool", 130, 100, " ", 0, "Still working \u00B7 checked just now"},
        // The device runs 30 s ahead: every age is 30 s shorter.
        {"device ahead", 150, 0, std::nullopt, 30, "Still working \u00B7 checked 2 min ago"},
        {"device ahead, not yet quiet", 145, 0, std::nullopt, 30, std::nullopt},
        {"device ahead, still fresh", 205, 0, std::nullopt, 30, "Still working \u00B7 checked 2 min ago"},
        {"device ahead, stale", 210, 0, std::nullopt, 30, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stillWorkingText(reference, c.confirmed ? std::optional(at(*c.confirmed)) : std::nullopt,
                      c.tool ? std::optional(u8(*c.tool)) : std::nullopt, at(c.now), c.offset),
            c.text ? std::optional(u8(*c.text)) : std::nullopt);
    }
}

TEST(TurnStatusLine, PublishableSegment)
{
    // One unbroken run of 100 characters, below the 160 that a partial answer must exceed, so
    // whether it comes out depends on the flags and the status set below.
    const QString hundred(100, u'y');
    TurnRendererState state = withAnswer(hundred);
    EXPECT_EQ(publishableSegmentText(state), QString());
    // Once this is set, the short segment is given out although the turn is still running.
    state.threadStateUpdateStarted = true;
    EXPECT_EQ(publishableSegmentText(state), hundred);

    state.threadStateUpdateStarted = false;
    state.isTerminal = true;
    struct Case
    {
        const char *status;
        bool shown;
    };
    // The status is compared without regard to case or outer spaces. A completed turn gives its
    // text at any length, while failed and both spellings of cancelled fall back on the limit,
    // which 100 characters don't pass.
    const Case cases[] = {{"completed", true}, {" Completed ", true}, {"failed", false}, {"cancelled", false},
        {"canceled", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        state.status = u8(c.status);
        EXPECT_EQ(publishableSegmentText(state), c.shown ? hundred : QString());
    }

    // A stopped turn keeps its partial answer once it is long enough.
    TurnRendererState stopped = withAnswer(QString(161, u'z') + u8(" <thought>half"));
    stopped.isTerminal = true;
    stopped.status = u8("cancelled");
    EXPECT_EQ(publishableSegmentText(stopped), QString(161, u'z'));
}

TEST(TurnStatusLine, NonNegativeInterval)
{
    EXPECT_EQ(nonNegativeInterval(at(0), at(2.5)), 2.5);
    // Going from 5 back to 2 would be -3 and is raised to 0. A missing end gives no value instead,
    // so the two cases stay distinct.
    EXPECT_EQ(nonNegativeInterval(at(5), at(2)), 0.0);
    EXPECT_EQ(nonNegativeInterval(std::nullopt, at(2)), std::nullopt);
    EXPECT_EQ(nonNegativeInterval(at(2), std::nullopt), std::nullopt);
}

// The limits count characters as a person does, however many units each
// takes, and however long the answer runs past them.
TEST(TurnStatusLine, LimitsCountCharactersNotUnits)
{
    // The accented letter takes two UTF-16 units, the thumb and the flag four each. Counted in
    // units, 80 accented letters would come to 160 and wrongly pass the limit of 80.
    const QString accented = u8("e\u0301");
    const QString thumb = u8("\U0001F44D\U0001F3FD");
    const QString flag = u8("\U0001F1E9\U0001F1EA");
    struct Case
    {
        const char *name;
        QString answer;
        bool writing;
        bool publishable;
    };
    // Flags are pairs of code points, so 320 of them in a row must be paired from the start to
    // give 160. The single letter after them is then the one that passes the limit.
    const Case cases[] = {
        {"80 accented", accented.repeated(80), false, false},
        {"81 accented", accented.repeated(81), true, false},
        {"160 thumbs", thumb.repeated(160), true, false},
        {"161 thumbs", thumb.repeated(161), true, true},
        {"160 flags", flag.repeated(160), true, false},
        {"160 flags and one letter", flag.repeated(160) + u8("a"), true, true},
        {"a long answer", QString(200'000, u'x'), true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TurnRendererState state = withAnswer(c.answer);
        EXPECT_EQ(statusLineText(state, agentName, RunDisplayStatus::running, false),
            c.writing ? u8("Ada is writing") : u8("Sent to Ada"));
        // The limit decides whether the segment is given out, not how much of it: the whole answer
        // comes back, all 200,000 characters in the last row.
        EXPECT_EQ(publishableSegmentText(state), c.publishable ? c.answer : QString());
    }
}
