// The relative and absolute dates of asset screens against a pinned now:
// the hour and minute rules of today, the calendar's yesterday across
// midnight and New Year, elapsed whole days ("1 days" as it stands), the
// week's edge, the future, and the locale's order of day and month.

#include "tests/support/DefaultLocale.h"
#include "viewmodels/assets/AssetRelativeDate.h"

#include <QtCore/QLocale>

#include <gtest/gtest.h>

using namespace quorell;

namespace {

// Local time keeps each case a plain clock reading: 23:59 and 00:05 lie on either side of midnight
// in whatever zone the test runs.
QDateTime assetDateLocal(int year, int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime);
}

} // namespace

TEST(AssetRelativeDateText, EachRuleAroundMidnightAndNewYear)
{
    // The date functions take no locale argument, so the default one is pinned here; otherwise
    // "Mar 10" would follow the settings of the machine.
    const test::ScopedDefaultLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    struct RelativeCase
    {
        const char *name;
        std::optional<QDateTime> date;
        QDateTime now;
        QString text;
    };
    const QDateTime morning = assetDateLocal(2026, 3, 10, 11, 30);
    // The order of the rules shows in the edge rows. 23:59 to 00:05 is six minutes, yet the
    // calendar's yesterday wins over "6m ago". Mar 8 23:00 to Mar 10 01:00 crosses two midnights
    // but is only 26 hours, so it is past yesterday and counts one whole day. Seven days less an
    // hour still reads "6 days"; a full seven switch to the date, as does any moment ahead of now,
    // even by one minute.
    const QList<RelativeCase> cases{
        {"no date", std::nullopt, morning, QStringLiteral("\u2014")},
        {"now", morning, morning, QStringLiteral("Just now")},
        {"59 seconds", morning.addSecs(-59), morning, QStringLiteral("Just now")},
        {"60 seconds", morning.addSecs(-60), morning, QStringLiteral("1m ago")},
        {"hours win over minutes", assetDateLocal(2026, 3, 10, 8, 0), morning, QStringLiteral("3h ago")},
        {"minutes", assetDateLocal(2026, 3, 10, 11, 0), assetDateLocal(2026, 3, 10, 11, 45), QStringLiteral("45m ago")},
        {"a minute ahead", morning.addSecs(60), morning, QStringLiteral("Mar 10")},
        {"yesterday six minutes ago", assetDateLocal(2026, 3, 9, 23, 59), assetDateLocal(2026, 3, 10, 0, 5),
            QStringLiteral("Yesterday")},
        {"yesterday across New Year", assetDateLocal(2026, 12, 31, 23, 50), assetDateLocal(2027, 1, 1, 0, 10),
            QStringLiteral("Yesterday")},
        {"two calendar days, one elapsed", assetDateLocal(2026, 3, 8, 23, 0), assetDateLocal(2026, 3, 10, 1, 0),
            QStringLiteral("1 days")},
        {"two days across New Year", assetDateLocal(2026, 12, 30, 12, 0), assetDateLocal(2027, 1, 1, 13, 0),
            QStringLiteral("2 days")},
        {"six full days", morning.addDays(-6), morning, QStringLiteral("6 days")},
        {"six days and hours", morning.addDays(-7).addSecs(3600), morning, QStringLiteral("6 days")},
        {"seven full days", morning.addDays(-7), morning, QStringLiteral("Mar 3")},
        {"last year", assetDateLocal(2026, 12, 20, 9, 0), assetDateLocal(2027, 1, 1, 9, 0), QStringLiteral("Dec 20")},
    };
    for (const RelativeCase &each : cases)
        EXPECT_EQ(assetRelativeDateText(each.date, each.now), each.text) << each.name;
}

TEST(AssetRelativeDateText, TheLocaleOrdersDayAndMonth)
{
    const QDateTime date = assetDateLocal(2026, 3, 3, 14, 5);
    {
        const test::ScopedDefaultLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(assetShortDateText(date.date()), QStringLiteral("Mar 3"));
        // Only the order of day and month follows the locale: the time stays on the 24-hour clock
        // even for the United States.
        EXPECT_EQ(assetAbsoluteDateText(date), QStringLiteral("Mar 3, 14:05"));
    }
    {
        const test::ScopedDefaultLocale british(QLocale(QLocale::English, QLocale::UnitedKingdom));
        EXPECT_EQ(assetShortDateText(date.date()), QStringLiteral("3 Mar"));
        EXPECT_EQ(assetAbsoluteDateText(date), QStringLiteral("3 Mar, 14:05"));
        // Ten days is beyond the week's edge, so the relative text falls back to the short date
        // and must take the same British order.
        EXPECT_EQ(assetRelativeDateText(date, date.addDays(10)), QStringLiteral("3 Mar"));
    }
    // No locale is pinned at this point, as the dash for a missing date does not depend on one.
    EXPECT_EQ(assetAbsoluteDateText(std::nullopt), QStringLiteral("\u2014"));
}
