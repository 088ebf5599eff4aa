// How long ago a link was opened or a copy made, in the largest calendar
// unit, with words for one unit either way.

#include "viewmodels/assets/AssetNamedRelativeDate.h"

#include <QtCore/QDateTime>
#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

using namespace quorell;

TEST(AssetNamedRelativeDate, NamesTheLargestWholeUnitEitherWay)
{
    // Noon in the local zone, so the calendar units are the local ones.
    const QDateTime now(QDate(2027, 3, 15), QTime(12, 0));
    const struct
    {
        QDateTime date;
        const char *expected;
    } cases[] = {
        {now, "now"},
        {now.addMSecs(-400), "now"},
        {now.addSecs(-1), "1 second ago"},
        {now.addSecs(-59), "59 seconds ago"},
        {now.addSecs(-60), "1 minute ago"},
        {now.addSecs(-3599), "59 minutes ago"},
        {now.addSecs(-3600), "1 hour ago"},
        {now.addSecs(-3 * 3600 - 59 * 60), "3 hours ago"},
        {now.addSecs(-23 * 3600), "23 hours ago"},
        {now.addDays(-1), "yesterday"},
        {now.addDays(-2), "2 days ago"},
        {now.addDays(-6), "6 days ago"},
        {now.addDays(-7), "last week"},
        {now.addDays(-13), "last week"},
        {now.addDays(-14), "2 weeks ago"},
        {now.addMonths(-1), "last month"},
        {now.addMonths(-5), "5 months ago"},
        {now.addYears(-1), "last year"},
        {now.addYears(-3).addDays(-40), "3 years ago"},
        {now.addSecs(90), "in 1 minute"},
        {now.addSecs(5 * 3600), "in 5 hours"},
        {now.addDays(1), "tomorrow"},
        {now.addDays(3), "in 3 days"},
        {now.addDays(8), "next week"},
        {now.addYears(2), "in 2 years"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(assetNamedRelativeDateText(c.date, now), QString::fromLatin1(c.expected))
            << c.date.toString(Qt::ISODate).toStdString();
}

TEST(AssetNamedRelativeDate, CountsWholeUnitsAcrossMidnightAndNewYear)
{
    const QDateTime newYear(QDate(2027, 1, 1), QTime(0, 5));
    // Six minutes across midnight and the year's end are still minutes.
    EXPECT_EQ(assetNamedRelativeDateText(QDateTime(QDate(2026, 12, 31), QTime(23, 59)), newYear), u"6 minutes ago"_qs);
    EXPECT_EQ(assetNamedRelativeDateText(QDateTime(QDate(2026, 12, 31), QTime(0, 5)), newYear), u"yesterday"_qs);
    EXPECT_EQ(assetNamedRelativeDateText(QDateTime(QDate(2026, 12, 1), QTime(0, 5)), newYear), u"last month"_qs);
    // The same moment given in another zone reads the same.
    const QDateTime utc = newYear.toUTC().addSecs(-7200);
    EXPECT_EQ(assetNamedRelativeDateText(utc, newYear), u"2 hours ago"_qs);
}
