/*
 * Checks the texts and flags that the activity list's row helpers produce: summary line, time
 * label, moving row detail, stop label and ring. Most tests are tables whose rows go through one
 * helper, with the row's name or text attached to a failure. The moving row tests start from
 * movingFacts, which sets a status alone, add a status line or notes, and pass the result to
 * movingRowFace. Where several facts are set at once, the expected text tells which one wins. No
 * test shares state with another, so rows and tests can be added in any order.
 */
#include "viewmodels/activity/ActivityRowFaces.h"

#include <QtCore/QLocale>
#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

namespace quorell {
namespace {

TEST(ActivityRowFaces, SummaryLineTakesALeadingSentenceElseTheWholeTextCollapsed)
{
    const struct
    {
        QString text;
        QString expected;
    } cases[] = {
        {u"Done with the report. Next I will file it."_qs, u"Done with the report."_qs},
        {u"Just one sentence."_qs, u"Just one sentence."_qs},
        {u"first line\n   second line"_qs, u"first line second line"_qs},
        {u"no end punctuation here\nand more"_qs, u"no end punctuation here and more"_qs},
        {u"  padded   text  "_qs, u"padded text"_qs},
    };
    for (const auto &c : cases)
        EXPECT_EQ(activitySummaryLine(c.text), c.expected) << c.text.toStdString();
}

// Days are counted by date, not by elapsed hours. 11 March 23:00 is just ten hours before now and
// still reads "Tue", and 6 March 01:00 is more than six full days back yet keeps its weekday,
// because the dates are six apart. From seven days back the label turns into month and day. A day
// ahead, 14 March, gets its weekday too.
TEST(ActivityRowFaces, TimeLabelCountsCalendarDays)
{
    // Locale and zone are fixed so the labels don't depend on the machine. The expected text for
    // today is built with the same locale, so the test doesn't hang on how Qt spells the short
    // time format.
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    const QTimeZone zone = QTimeZone::utc();
    // Wednesday 12 March 2025, 09:00.
    const QDateTime now(QDate(2025, 3, 12), QTime(9, 0), Qt::UTC);
    const auto at = [](int day, int hour, int minute = 0) {
        return QDateTime(QDate(2025, 3, day), QTime(hour, minute), Qt::UTC);
    };
    const struct
    {
        const char *name;
        std::optional<QDateTime> date;
        // Empty optional means no label at all. A missing date and an invalid QDateTime both have
        // to end there, not in an empty string.
        std::optional<QString> expected;
    } cases[] = {
        {"no date", std::nullopt, std::nullopt},
        {"an unreadable date", QDateTime(), std::nullopt},
        {"earlier today", at(12, 3, 45), locale.toString(QTime(3, 45), QLocale::ShortFormat)},
        {"yesterday", at(11, 23), u"Tue"_qs},
        // Six days and 20 hours back is seven calendar days back.
        {"seven calendar days", at(5, 13), u"Mar 5"_qs},
        {"six calendar days", at(6, 1), u"Thu"_qs},
        {"another day ahead", at(14, 10), u"Fri"_qs},
    };
    for (const auto &c : cases)
        EXPECT_EQ(activityTimeLabel(c.date, now, locale, zone), c.expected) << c.name;
}

MovingTurnFacts movingFacts(const QString &status)
{
    MovingTurnFacts facts;
    facts.status = status;
    return facts;
}

// The agent name set here comes back in the expected text of the unconfirmed stop row, "Ombry may
// still be working.", so changing it breaks that row.
TurnStatusLineViewModel movingLine(RunDisplayStatus status, const QString &text)
{
    TurnStatusLineViewModel line;
    line.displayStatus = status;
    line.text = text;
    line.agentName = u"Ombry"_qs;
    return line;
}

// The rows fix an order of precedence. Some set facts that must lose: the failed answer row also
// has a line saying "Thinking", and the silence row has a line and a progress note beside it.
// Removing those extra facts would leave the row passing without testing the order.
TEST(ActivityRowFaces, MovingDetailFollowsPauseReachAnswerStopAndNotes)
{
    using Style = ActivityCardDetailStyle;
    // The returned closure keeps the bare pointer, not a copy of the text, so pass string
    // literals, which live as long as the program. A pointer into a temporary would dangle by the
    // time the row reads the note.
    const auto note = [](const char *text) {
        return [text] { return std::optional<QString>(QString::fromUtf8(text)); };
    };
    // Takes the facts by value, so the change is made to this row's own copy and can be written
    // inside the table.
    const auto withFacts = [](MovingTurnFacts facts, auto change) {
        change(facts);
        return facts;
    };
    const struct
    {
        const char *name;
        MovingTurnFacts facts;
        QString detail;
        Style style;
    } cases[] = {
        {"held in any case, agents off here",
            withFacts(movingFacts(u"  HELD "_qs), [](auto &f) { f.agentsOffHere = true; }),
            u"Paused · agents are off on this computer"_qs, Style::secondary},
        {"held, Mac not connected", movingFacts(u"held"_qs), u"Paused · your computer isn't connected"_qs,
            Style::secondary},
        {"Mac asleep", withFacts(movingFacts(u"running"_qs), [](auto &f) { f.macAsleep = true; }),
            u"Paused · your computer isn't connected"_qs, Style::secondary},
        {"held with a status line shows the line, no notes",
            withFacts(movingFacts(u"held"_qs),
                [&](auto &f) {
                    f.statusLine = movingLine(RunDisplayStatus::held, u"Held for your Mac"_qs);
                    f.silenceNote = note("never asked");
                }),
            u"Held for your Mac"_qs, Style::secondary},
        {"agent-unreachable", movingFacts(u"agent-unreachable"_qs), u"Couldn't reach your agent"_qs, Style::water},
        {"empty status works", movingFacts(u""_qs), u"Working"_qs, Style::water},
        {"a failed answer wins",
            withFacts(movingFacts(u"running"_qs),
                [&](auto &f) {
                    f.answerFailed = true;
                    f.statusLine = movingLine(RunDisplayStatus::running, u"Thinking"_qs);
                }),
            u"Couldn't confirm your answer."_qs, Style::rust},
        {"unconfirmed stop",
            withFacts(movingFacts(u"running"_qs),
                [&](auto &f) {
                    f.statusLine = movingLine(RunDisplayStatus::cancelling, u"Stopping"_qs);
                    f.statusLine->stopUnconfirmed = true;
                }),
            u"Your stop wasn't confirmed. Ombry may still be working."_qs, Style::rust},
        {"silence note quietens",
            withFacts(movingFacts(u"running"_qs),
                [&](auto &f) {
                    f.statusLine = movingLine(RunDisplayStatus::running, u"Thinking"_qs);
                    f.silenceNote = note("No update for 3 minutes");
                    f.progressNote = note("Still working");
                }),
            u"No update for 3 minutes"_qs, Style::secondary},
        {"progress note",
            withFacts(movingFacts(u"running"_qs), [&](auto &f) { f.progressNote = note("Still working"); }),
            u"Still working"_qs, Style::water},
        {"status line text",
            withFacts(movingFacts(u"running"_qs),
                [&](auto &f) { f.statusLine = movingLine(RunDisplayStatus::running, u"Reading files"_qs); }),
            u"Reading files"_qs, Style::water},
    };
    for (const auto &c : cases) {
        const MovingRowFace face = movingRowFace(c.facts, false);
        EXPECT_EQ(face.detail, c.detail) << c.name;
        EXPECT_EQ(face.detailStyle, c.style) << c.name;
    }
}

// Stop is offered by default, even with no status line. Compact rows and terminal lines have none,
// and a cancelling line has none until the stop is unconfirmed, when it returns as "Stop again".
TEST(ActivityRowFaces, StopShowsUnlessCompactEndedOrStopping)
{
    const auto lineFacts = [](RunDisplayStatus status, bool terminal, bool unconfirmed) {
        MovingTurnFacts facts = movingFacts(u"running"_qs);
        // The line must be assigned before the next two statements, which write through the
        // optional; dereferencing it while empty is undefined.
        facts.statusLine = movingLine(status, u"x"_qs);
        facts.statusLine->isTerminal = terminal;
        facts.statusLine->stopUnconfirmed = unconfirmed;
        return facts;
    };
    const struct
    {
        const char *name;
        MovingTurnFacts facts;
        bool compact;
        std::optional<QString> stop;
    } cases[] = {
        {"no status line", movingFacts(u"running"_qs), false, u"Stop"_qs},
        {"compact", movingFacts(u"running"_qs), true, std::nullopt},
        {"terminal line", lineFacts(RunDisplayStatus::completed, true, false), false, std::nullopt},
        {"cancelling", lineFacts(RunDisplayStatus::cancelling, false, false), false, std::nullopt},
        {"cancelling, unconfirmed", lineFacts(RunDisplayStatus::cancelling, false, true), false, u"Stop again"_qs},
        {"running line", lineFacts(RunDisplayStatus::running, false, false), false, u"Stop"_qs},
    };
    for (const auto &c : cases)
        EXPECT_EQ(movingRowFace(c.facts, c.compact).stopLabel, c.stop) << c.name;
}

TEST(ActivityRowFaces, RingTurnsWithTheLinesSignalElseWithProgress)
{
    // One object is changed step by step, so order matters. The progress note is still set when
    // the line is added, and the ring stops anyway: with a line present, its recent signal decides
    // and the note no longer counts.
    MovingTurnFacts still = movingFacts(u"running"_qs);
    EXPECT_FALSE(movingRowFace(still, false).ringTurning);
    still.progressNote = [] { return std::optional<QString>(u"Still working"_qs); };
    EXPECT_TRUE(movingRowFace(still, false).ringTurning);
    still.statusLine = movingLine(RunDisplayStatus::running, u"x"_qs);
    EXPECT_FALSE(movingRowFace(still, false).ringTurning);
    still.statusLineHasRecentSignal = true;
    EXPECT_TRUE(movingRowFace(still, false).ringTurning);
}

} // namespace
} // namespace quorell
