/*
 * Checks the wording for a past visit and the day count it rests on. Both instants are turned into
 * calendar dates in a given zone and the dates are compared, so hours elapsed do not matter. The
 * count picks the form of the phrase, and the locale supplies the weekday or the date. Most cases
 * measure against one fixed now, so the results do not depend on the machine's clock.
 */
#include "viewmodels/workspace/LastHerePhrase.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// A Wednesday, ten past midnight in UTC.
const QDateTime visitPhraseNow(QDate(2025, 3, 12), QTime(0, 10), Qt::UTC);

QDateTime visitPhraseAt(int year, int month, int day, int hour = 12, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

TEST(LastHerePhrase, CountsCalendarDaysInTheZoneNotSpansOfHours)
{
    const QTimeZone newfoundland("America/St_Johns"); // UTC-2:30 in March, after its change to summer time
    // Twenty minutes can count as 1 and 47 hours 50 minutes as 1 too, since midnights are what
    // counts. In Newfoundland now is 21:40 on the 11th and the visit 09:30 that day, hence 0. A
    // start after the end gives a negative count, and an invalid time gives 0.
    const struct
    {
        const char *name;
        QDateTime from;
        QDateTime to;
        QTimeZone zone;
        qint64 expected;
    } cases[] = {
        {"same day", visitPhraseAt(2025, 3, 12, 0, 0), visitPhraseNow, QTimeZone::utc(), 0},
        {"twenty minutes over midnight", visitPhraseAt(2025, 3, 11, 23, 50), visitPhraseNow, QTimeZone::utc(), 1},
        {"47 hours over one midnight", visitPhraseAt(2025, 3, 11, 0, 5), visitPhraseAt(2025, 3, 12, 23, 55),
            QTimeZone::utc(), 1},
        {"from after to", visitPhraseAt(2025, 3, 14), visitPhraseNow, QTimeZone::utc(), -2},
        {"both on the 11th in Newfoundland", visitPhraseAt(2025, 3, 11, 12), visitPhraseNow, newfoundland, 0},
        {"over a year end", visitPhraseAt(2024, 12, 31), visitPhraseAt(2025, 1, 1), QTimeZone::utc(), 1},
        {"an invalid time", QDateTime(), visitPhraseNow, QTimeZone::utc(), 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(calendarDaysBetween(c.from, c.to, c.zone), c.expected) << c.name;
}

TEST(LastHerePhrase, NamesTheDayByHowManyCalendarDaysAgoItWas)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The count from the 12th chooses the form: 0 or less is "earlier today", 1 "yesterday", 2 to
    // 6 the weekday, 7 or more the date. Seven days back is a Wednesday like now, so its weekday
    // would be ambiguous. The year is added when it differs from that of now.
    const struct
    {
        const char *name;
        QDateTime visit;
        const char *expected;
    } cases[] = {
        {"earlier the same day", visitPhraseAt(2025, 3, 12, 0, 1), "earlier today"},
        {"after now, as after a clock change", visitPhraseAt(2025, 3, 14), "earlier today"},
        {"the previous day, less than an hour ago", visitPhraseAt(2025, 3, 11, 23, 45), "yesterday"},
        {"the previous day, at its start", visitPhraseAt(2025, 3, 11, 0, 0), "yesterday"},
        {"two days back", visitPhraseAt(2025, 3, 10), "on Monday"},
        {"six days back", visitPhraseAt(2025, 3, 6), "on Thursday"},
        {"seven days back", visitPhraseAt(2025, 3, 5), "on March 5"},
        {"first day of the year", visitPhraseAt(2025, 1, 1), "on January 1"},
        {"an earlier year", visitPhraseAt(2024, 12, 31, 23, 59), "on December 31, 2024"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lastHerePhrase(c.visit, visitPhraseNow, english, QTimeZone::utc()), QString::fromUtf8(c.expected))
            << c.name;
}

TEST(LastHerePhrase, TheZoneDecidesTheDayAndTheLocaleTheWords)
{
    // 23:00 UTC on the 11th and 03:00 UTC on the 12th are both the evening of
    // the 11th in New York.
    const QDateTime visit = visitPhraseAt(2025, 3, 11, 23, 0);
    // New York is at UTC-4 by then, so the two instants fall at 19:00 and 23:00 there.
    const QDateTime now = visitPhraseAt(2025, 3, 12, 3, 0);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(lastHerePhrase(visit, now, english, QTimeZone::utc()), QStringLiteral("yesterday"));
    EXPECT_EQ(lastHerePhrase(visit, now, english, QTimeZone("America/New_York")), QStringLiteral("earlier today"));

    const QLocale german(QLocale::German, QLocale::Germany);
    // The locale changes the weekday and the form of the date, while the "on" before them stays
    // English.
    EXPECT_EQ(lastHerePhrase(visitPhraseAt(2025, 3, 10), visitPhraseNow, german, QTimeZone::utc()),
        QStringLiteral("on Montag"));
    EXPECT_EQ(lastHerePhrase(visitPhraseAt(2024, 3, 4), visitPhraseNow, german, QTimeZone::utc()),
        QStringLiteral("on 4. März 2024"));
}

TEST(LastHerePhrase, ADayOfTwentyFiveHoursIsStillOneDay)
{
    // Berlin moved its clocks back on 26 October 2025: from five past
    // midnight to five to midnight that day are 24 hours and 50 minutes.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QTimeZone berlin("Europe/Berlin");
    const QDateTime visit(QDate(2025, 10, 26), QTime(0, 5), berlin);
    const QDateTime now(QDate(2025, 10, 26), QTime(23, 55), berlin);
    // Makes sure the zone data holds the long day; without it the checks below would prove nothing
    // about dividing seconds by 24 hours, which would give 1 here.
    ASSERT_GT(visit.secsTo(now), 24 * 3600);
    EXPECT_EQ(calendarDaysBetween(visit, now, berlin), 0);
    EXPECT_EQ(lastHerePhrase(visit, now, english, berlin), QStringLiteral("earlier today"));
    // Ten minutes after 23:55 is 00:05 on the 27th, one midnight later.
    EXPECT_EQ(lastHerePhrase(visit, now.addSecs(600), english, berlin), QStringLiteral("yesterday"));
}

} // namespace
} // namespace quorell
