/*
 * Checks the short label that dates a thread row: a time for today, a weekday for nearby days, a
 * date for older ones. The day count comes from calendar dates in the given zone, and the locale
 * forms the text. A fixed now is passed in, so the weekdays and dates expected here do not shift
 * with the day the tests run.
 */
#include "viewmodels/workspace/ThreadRowDayLabel.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// A Wednesday, ten past midnight in UTC.
const QDateTime rowDayNow(QDate(2025, 3, 12), QTime(0, 10), Qt::UTC);

QDateTime rowDayAt(int year, int month, int day, int hour = 12, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

TEST(ThreadRowDayLabel, ShowsTheTimeTodayTheWeekdayThisWeekAndTheDateBeyond)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QTimeZone utc = QTimeZone::utc();
    // Counted from Wednesday the 12th, 1 to 6 days back give the weekday and 7 days back the date.
    // Days ahead keep the weekday, even at a full week, as the 19th shows. The year appears when
    // it is not that of now, and an invalid date gives an empty label.
    const struct
    {
        const char *name;
        QDateTime date;
        QString expected;
    } cases[] = {
        {"earlier the same day", rowDayAt(2025, 3, 12, 0, 5), english.toString(QTime(0, 5), QLocale::ShortFormat)},
        {"the previous day is a weekday, not a word", rowDayAt(2025, 3, 11, 23, 50), QStringLiteral("Tue")},
        {"six days back", rowDayAt(2025, 3, 6), QStringLiteral("Thu")},
        {"after now, as after a clock change", rowDayAt(2025, 3, 14), QStringLiteral("Fri")},
        {"seven days back", rowDayAt(2025, 3, 5), QStringLiteral("Mar 5")},
        {"another year", rowDayAt(2024, 12, 24), QStringLiteral("Dec 24, 2024")},
        {"a future day", rowDayAt(2025, 3, 19), QStringLiteral("Wed")},
        {"no date", QDateTime(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(threadRowDayLabel(c.date, rowDayNow, english, utc), c.expected) << c.name;
}

TEST(ThreadRowDayLabel, ShowsTodaysTimeInHoursAndMinutesAsEveryRowDoes)
{
    // A thread made just now carries seconds; the C locale's short format has them too.
    const QDateTime created(QDate(2025, 3, 12), QTime(0, 5, 7, 250), Qt::UTC);
    // The seconds and milliseconds of 00:05:07.250 must be left out, even where the locale's own
    // short format would show seconds.
    EXPECT_EQ(threadRowDayLabel(created, rowDayNow, QLocale::c(), QTimeZone::utc()), QStringLiteral("00:05"));
    EXPECT_EQ(threadRowDayLabel(created, rowDayNow, QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc()),
        QStringLiteral("12:05 AM"));
}

TEST(ThreadRowDayLabel, CountsDaysWhereTheZoneBeginsThem)
{
    // 23:30 UTC on the 11th is already the 12th in Tokyo, the day of now there.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QTimeZone tokyo("Asia/Tokyo");
    // In Tokyo this is 08:30 on the 12th and now is 09:10 that same day, so a time is shown. In
    // UTC it is the day before, a Tuesday.
    const QDateTime date = rowDayAt(2025, 3, 11, 23, 30);
    EXPECT_EQ(threadRowDayLabel(date, rowDayNow, english, tokyo),
        english.toString(date.toTimeZone(tokyo).time(), QLocale::ShortFormat));
    EXPECT_EQ(threadRowDayLabel(date, rowDayNow, english, QTimeZone::utc()), QStringLiteral("Tue"));
}

TEST(ThreadRowDayLabel, TheYearShowsByTheCalendarYearNotByTheSpanOfDays)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QTimeZone utc = QTimeZone::utc();
    // Sixteen days apart, yet in different calendar years, so the year is written out.
    EXPECT_EQ(threadRowDayLabel(rowDayAt(2024, 12, 20), rowDayAt(2025, 1, 5), english, utc),
        QStringLiteral("Dec 20, 2024"));
    // Two days back is within the week, and the weekday wins over the change of year.
    EXPECT_EQ(threadRowDayLabel(rowDayAt(2024, 12, 31), rowDayAt(2025, 1, 2), english, utc), QStringLiteral("Tue"));
}

TEST(ThreadRowDayLabel, CountsCalendarDaysOverAClockChange)
{
    // Berlin moved its clocks forward on 30 March 2025: from noon on the
    // 24th to noon on the 31st are seven calendar days but only 167 hours.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QTimeZone berlin("Europe/Berlin");
    const QDateTime now(QDate(2025, 3, 31), QTime(12, 0), berlin);
    // Dividing 167 hours by 24 would give six whole days and so "Mon"; seven calendar days call
    // for the date.
    EXPECT_EQ(threadRowDayLabel(QDateTime(QDate(2025, 3, 24), QTime(12, 0), berlin), now, english, berlin),
        QStringLiteral("Mar 24"));
    // Six calendar days back, the last one that still shows a weekday.
    EXPECT_EQ(threadRowDayLabel(QDateTime(QDate(2025, 3, 25), QTime(12, 0), berlin), now, english, berlin),
        QStringLiteral("Tue"));
    // Summer time: 07:15 UTC is 09:15 in Berlin.
    EXPECT_EQ(threadRowDayLabel(QDateTime(QDate(2025, 3, 31), QTime(7, 15), Qt::UTC), now, english, berlin),
        QStringLiteral("9:15 AM"));
}

} // namespace
} // namespace quorell
