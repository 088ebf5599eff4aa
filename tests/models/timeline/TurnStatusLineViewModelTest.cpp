// The status line's time-dependent sentences: silence, confirmation, the
// server clock offset, and which statuses may speak at all.

#include "models/timeline/TurnStatusLineViewModel.h"

#include "models/common/EnumCases.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

// All times are measured back from this fixed moment, which is passed in as the current time, so
// results don't depend on when the test runs.
const QDateTime now(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

QDateTime secondsAgo(double seconds)
{
    // Working in milliseconds keeps fractions of a second that whole seconds would lose.
    return now.addMSecs(qint64(-seconds * 1000));
}

// The three times that the sentences depend on are left unset, so each test states exactly which
// of them are known.
TurnStatusLineViewModel line(RunDisplayStatus status = RunDisplayStatus::running)
{
    TurnStatusLineViewModel l;
    l.id = QStringLiteral("status:t1");
    l.turnId = QStringLiteral("t1");
    l.displayStatus = status;
    l.agentName = QStringLiteral("Scout");
    return l;
}

} // namespace

TEST(TurnStatusLineViewModel, SilenceNoticeAfterTwoMinutesWithoutNews)
{
    struct Case
    {
        const char *name;
        std::optional<double> startedAgo;
        std::optional<double> heardAgo;
        std::optional<double> confirmedAgo;
        double deviceAhead;
        std::optional<const char16_t *> notice;
    };
    const std::nullopt_t none = std::nullopt;
    // Silence is measured from the last news, or from the start if nothing was heard, and is
    // reported from 120 s on. A confirmation 179 s old suppresses the notice. One 200 s old is
    // named in it only if it is no older than the last news: against news from 600 s ago it is,
    // against news from 150 s ago it is not.
    const Case cases[] = {
        {"heard 119 s ago", 600, 119, none, 0, none},
        {"heard 120 s ago", 600, 120, none, 0, u"No update for 2 minutes"},
        {"only started, 150 s ago", 150, none, none, 0, u"No update for 3 minutes"},
        {"nothing to measure from", none, none, 500, 0, none},
        {"fresh confirmation", 900, 600, 179, 0, none},
        {"stale confirmation after the reference", 900, 600, 200, 0, u"Scout confirmed it was working 3 minutes ago"},
        {"stale confirmation before the reference", 900, 150, 200, 0, u"No update for 3 minutes"},
        {"confirmation at the reference", 900, 400, 400, 0, u"Scout confirmed it was working 7 minutes ago"},
        {"long silence", 9000, 3720, none, 0, u"No update for 1 hour, 2 minutes"},
        // The device runs 30 s ahead: every interval to now is 30 s shorter.
        {"offset hides the silence", 600, 140, none, 30, none},
        {"offset shortens the silence", 600, 150, none, 30, u"No update for 2 minutes"},
        {"offset keeps a confirmation fresh", 900, 600, 200, 30, none},
        // A device behind the server lengthens them.
        {"negative offset", 600, 100, none, -20, u"No update for 2 minutes"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TurnStatusLineViewModel l = line();
        if (c.startedAgo)
            l.startedAt = secondsAgo(*c.startedAgo);
        if (c.heardAgo)
            l.lastHeardAt = secondsAgo(*c.heardAgo);
        if (c.confirmedAgo)
            l.runningConfirmedAt = secondsAgo(*c.confirmedAgo);
        const std::optional<QString> expected =
            c.notice ? std::optional<QString>(QString::fromUtf16(*c.notice)) : std::nullopt;
        // The offset is how far the device is ahead, and it is taken off each interval. News from
        // 140 s ago with 30 s ahead counts as 110 s and stays quiet; 100 s with -20 counts as 120
        // s and is reported.
        EXPECT_EQ(l.silenceNotice(now, c.deviceAhead), expected);
    }
}

TEST(TurnStatusLineViewModel, StillWorkingLineReplacesTheNoticeWhileConfirmed)
{
    // Finalizing is used to show that running is not the only status that may say this.
    TurnStatusLineViewModel l = line(RunDisplayStatus::finalizing);
    l.lastHeardAt = secondsAgo(600);
    // The news is 600 s old, long past the limit, so only the confirmation, still fresh at 179 s,
    // holds back the notice and brings up the working line.
    l.runningConfirmedAt = secondsAgo(179);
    l.runningTool = QStringLiteral("run_tests");
    EXPECT_EQ(l.silenceNotice(now, 0), std::nullopt);
    const std::optional<QString> working = l.stillWorkingLine(now, 0);
    ASSERT_TRUE(working.has_value());
    EXPECT_TRUE(working->startsWith(QStringLiteral("Still working")));
    // The tool's name is made readable, with the underscore of "run_tests" shown as a space.
    EXPECT_TRUE(working->contains(QStringLiteral("run tests")));

    // At most one of the two at any moment.
    for (double confirmedAgo : {10.0, 100.0, 179.0, 180.0, 400.0}) {
        for (double heardAgo : {30.0, 119.0, 120.0, 600.0}) {
            l.runningConfirmedAt = secondsAgo(confirmedAgo);
            l.lastHeardAt = secondsAgo(heardAgo);
            EXPECT_FALSE(l.silenceNotice(now, 0) && l.stillWorkingLine(now, 0)) << confirmedAgo << " " << heardAgo;
        }
    }

    // A fresh confirmation is not enough by itself. With neither a start nor any news there is no
    // silence to measure, so the line stays empty.
    TurnStatusLineViewModel noReference = line();
    noReference.runningConfirmedAt = secondsAgo(10);
    EXPECT_EQ(noReference.stillWorkingLine(now, 0), std::nullopt);
}

TEST(TurnStatusLineViewModel, RecentSignalNeedsNewsNotJustAStart)
{
    // A start one second ago is as recent as it gets, yet it doesn't count as a sign of life.
    TurnStatusLineViewModel started = line(RunDisplayStatus::starting);
    started.startedAt = secondsAgo(1);
    EXPECT_FALSE(started.hasRecentSignal(now, 0));

    TurnStatusLineViewModel heard = line(RunDisplayStatus::pending);
    heard.lastHeardAt = secondsAgo(10);
    EXPECT_TRUE(heard.hasRecentSignal(now, 0));

    // A confirmation does count as a signal, even though nothing was heard from the run.
    TurnStatusLineViewModel confirmed = line();
    confirmed.startedAt = secondsAgo(30);
    confirmed.runningConfirmedAt = secondsAgo(5);
    EXPECT_TRUE(confirmed.hasRecentSignal(now, 0));

    // News can also be too old: 300 s is no longer recent.
    TurnStatusLineViewModel silent = line();
    silent.lastHeardAt = secondsAgo(300);
    EXPECT_FALSE(silent.hasRecentSignal(now, 0));
}

TEST(TurnStatusLineViewModel, OnlyActiveStatusesSpeak)
{
    // Going through all cases of the enum means that a newly added status is checked too, with
    // isActive as the single source for what is expected.
    for (const RunDisplayStatus status : allCases<RunDisplayStatus>()) {
        SCOPED_TRACE(json::rawValue(status).latin1());
        TurnStatusLineViewModel l = line(status);
        l.startedAt = secondsAgo(900);
        l.lastHeardAt = secondsAgo(600);
        // News from 600 s ago with a confirmation from 100 s ago is the combination that brings up
        // the working line, so a missing line can only be due to the status.
        l.runningConfirmedAt = secondsAgo(100);
        const bool active = isActive(status);
        EXPECT_EQ(l.stillWorkingLine(now, 0).has_value(), active);

        // The confirmation has to go before the notice is checked, because while fresh it would
        // suppress the notice for active statuses as well.
        l.runningConfirmedAt = std::nullopt;
        EXPECT_EQ(l.silenceNotice(now, 0).has_value(), active);

        l.lastHeardAt = secondsAgo(5);
        EXPECT_EQ(l.hasRecentSignal(now, 0), active);
    }
}
