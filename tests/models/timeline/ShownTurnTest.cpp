/*
 * Checks what a turn card says after a spell without news: a silence notice, a line telling that
 * work goes on, or nothing. Times are counted back from one fixed moment, which is also passed in
 * as the current time, so the results do not depend on the real clock. Most tests build a quiet
 * running card, change one field at a time and ask again. The second argument of both questions is
 * the device clock's lead in seconds.
 */
#include "models/timeline/ShownTurn.h"

#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

namespace {

// The Z makes this a UTC moment, so the time zone of the machine running the tests does not
// matter.
const QDateTime shownTurnNow = QDateTime::fromString(u8("2024-05-01T12:00:00Z"), Qt::ISODate);

QDateTime secondsBeforeNow(qint64 seconds)
{
    return shownTurnNow.addSecs(-seconds);
}

// Sets no confirmation, tool or status line, so the silence alone decides the answer until a test
// adds more.
ShownTurn quietCard(qint64 heardSecondsAgo)
{
    ShownTurn card;
    card.turn.turnId = u8("turn-1");
    card.turn.status = u8("running");
    card.lastHeardAt = secondsBeforeNow(heardSecondsAgo);
    return card;
}

} // namespace

TEST(ShownTurn, SilenceNoticeWithoutStatusLine)
{
    // The limit is inclusive: 119 seconds give nothing, while 120 seconds give the notice and read
    // as 2 minutes.
    EXPECT_EQ(quietCard(119).silenceNotice(shownTurnNow, 0), std::nullopt);
    EXPECT_EQ(quietCard(120).silenceNotice(shownTurnNow, 0), u8("No update for 2 minutes"));
    EXPECT_EQ(ShownTurn().silenceNotice(shownTurnNow, 0), std::nullopt);

    // A device clock 30 seconds ahead does not lengthen the silence.
    EXPECT_EQ(quietCard(149).silenceNotice(shownTurnNow, 30), std::nullopt);

    // A confirmation under three minutes old silences the notice; one not
    // earlier than the last word is what the notice then tells.
    ShownTurn confirmed = quietCard(600);
    confirmed.runningConfirmedAt = secondsBeforeNow(179);
    EXPECT_EQ(confirmed.silenceNotice(shownTurnNow, 0), std::nullopt);
    // At exactly 180 seconds the confirmation no longer silences the notice. It is newer than the
    // last word 600 seconds ago, so the text counts 180 / 60 = 3 minutes from it, not 10.
    confirmed.runningConfirmedAt = secondsBeforeNow(180);
    EXPECT_EQ(confirmed.silenceNotice(shownTurnNow, 0), u8("Your agent confirmed it was working 3 minutes ago"));

    // One older than the last word leaves the plain silence.
    ShownTurn confirmedEarlier = quietCard(300);
    // Confirmed 400 seconds ago but heard from 300 seconds ago: the later moment counts, which
    // gives 300 / 60 = 5 minutes.
    confirmedEarlier.runningConfirmedAt = secondsBeforeNow(400);
    EXPECT_EQ(confirmedEarlier.silenceNotice(shownTurnNow, 0), u8("No update for 5 minutes"));
}

TEST(ShownTurn, StillWorkingLineOnlyForActiveTurns)
{
    // This card does show the line. Each copy below changes one field, so that field alone
    // explains why the line goes away.
    ShownTurn card = quietCard(150);
    card.runningConfirmedAt = secondsBeforeNow(60);
    card.runningTool = u8("search");
    EXPECT_TRUE(card.stillWorkingLine(shownTurnNow, 0).has_value());

    ShownTurn waiting = card;
    waiting.turn.status = u8("awaiting_user");
    EXPECT_EQ(waiting.stillWorkingLine(shownTurnNow, 0), std::nullopt);
    ShownTurn ended = card;
    // The status text still says running here; the terminal flag alone is enough to end the line.
    ended.turn.isTerminal = true;
    EXPECT_EQ(ended.stillWorkingLine(shownTurnNow, 0), std::nullopt);
    ShownTurn unheard = card;
    // A fresh confirmation does not stand in for a last word: without one there is no line.
    unheard.lastHeardAt.reset();
    EXPECT_EQ(unheard.stillWorkingLine(shownTurnNow, 0), std::nullopt);
}

TEST(ShownTurn, StatusLineAnswersForTheCard)
{
    // The card's own dates say ten minutes of silence; the line's say otherwise.
    ShownTurn card = quietCard(600);
    TurnStatusLineViewModel line;
    line.displayStatus = RunDisplayStatus::running;
    line.agentName = u8("Ada");
    line.lastHeardAt = secondsBeforeNow(10);
    card.statusLine = line;
    EXPECT_EQ(card.silenceNotice(shownTurnNow, 0), std::nullopt);
    // With a status line set, its own time is used: 300 seconds read as 5 minutes, where the
    // card's 600 would read as 10.
    card.statusLine->lastHeardAt = secondsBeforeNow(300);
    EXPECT_EQ(card.silenceNotice(shownTurnNow, 0), u8("No update for 5 minutes"));
}

TEST(ShownTurn, CardsDifferingInAnyFieldDiffer)
{
    const ShownTurn card = quietCard(10);
    ShownTurn tool = card;
    tool.runningTool = u8("search");
    EXPECT_NE(card, tool);
    ShownTurn later = card;
    // One millisecond is enough, so the comparison must not round times to the seconds or minutes
    // that are shown.
    later.lastHeardAt = later.lastHeardAt->addMSecs(1);
    EXPECT_NE(card, later);
    // Cards built separately are equal because both count from the same fixed moment.
    EXPECT_EQ(card, quietCard(10));
}

TEST(ShownTurn, StillWorkingLineWithoutStatusLineFollowsTheDisplayedStatus)
{
    struct Case
    {
        const char *name;
        // Raw text as a turn carries it. The cases include a capital letter and a blank string,
        // both of which must still map to a displayed status.
        const char *status;
        bool approvalRequested;
        bool macAsleep;
        bool shown;
    };
    const Case cases[] = {
        {"queued is pending", "queued", false, false, true},
        {"a blank status is pending", "  ", false, false, true},
        {"connecting is starting", "Connecting", false, false, true},
        {"finalizing", "finalizing", false, false, true},
        {"running", "running", false, false, true},
        {"an open approval request", "running", true, false, false},
        {"an asleep computer", "running", false, true, false},
        {"stopping", "stopping", false, false, false},
        {"paused", "paused", false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ShownTurn card = quietCard(150);
        card.turn.status = QString::fromLatin1(c.status);
        // This flag and the approval below are set while the status stays running, so they must
        // override it.
        card.turn.macAsleep = c.macAsleep;
        if (c.approvalRequested)
            card.turn.approval = HermesApprovalRequest{.id = u8("approval-1")};
        card.runningConfirmedAt = secondsBeforeNow(60);
        card.runningTool = u8("web_search");
        // The expected text has the tool's underscore turned into a space and the confirmation 60
        // seconds ago told as 1 min.
        EXPECT_EQ(card.stillWorkingLine(shownTurnNow, 0),
            c.shown ? std::optional(u8("Still working · running web search · checked 1 min ago")) : std::nullopt);
    }
}
