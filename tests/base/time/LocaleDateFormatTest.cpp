#include "base/time/LocaleDateFormat.h"

#include <QtCore/QDate>
#include <QtCore/QLocale>
#include <QtCore/QTime>

#include <gtest/gtest.h>

using namespace quorell;

TEST(LocaleDateFormat, DayAndMonthInTheLocalesOrderWithItsOwnWordsAroundTheYear)
{
    const QDate day(2025, 3, 4);
    const struct
    {
        const char *locale;
        const char16_t *monthForm;
        const char *withoutYear;
        const char *withYear;
    } cases[] = {
        {"en_US", u"MMMM", "March 4", "March 4, 2025"},
        {"en_US", u"MMM", "Mar 4", "Mar 4, 2025"},
        {"en_GB", u"MMMM", "4 March", "4 March 2025"},
        {"de_DE", u"MMMM", "4. März", "4. März 2025"},
        // Words that join the year go with it, before or after it.
        {"es_ES", u"MMMM", "4 de marzo", "4 de marzo de 2025"},
        {"ru_RU", u"MMMM", "4 марта", "4 марта 2025 г."},
        // The year leads; the month is a number whose word follows it.
        {"ja_JP", u"MMMM", "3月4日", "2025年3月4日"},
        {"ko_KR", u"MMM", "3월 4일", "2025년 3월 4일"},
    };
    for (const auto &c : cases) {
        const QLocale locale(QString::fromLatin1(c.locale));
        const QStringView form(c.monthForm);
        EXPECT_EQ(locale.toString(day, dayMonthFormat(locale, form, false)), QString::fromUtf8(c.withoutYear))
            << c.locale;
        EXPECT_EQ(locale.toString(day, dayMonthFormat(locale, form, true)), QString::fromUtf8(c.withYear)) << c.locale;
    }
}

TEST(LocaleDateFormat, ShortTimeInHoursAndMinutesWithTheLocalesOwnSeparatorsAndWords)
{
    const QTime time(9, 5, 7);
    const struct
    {
        const char *locale;
        const char *shown;
    } cases[] = {
        // The C locale's short format carries seconds; they go with their colon.
        {"C", "09:05"},
        {"en_US", "9:05 AM"},
        {"en_GB", "09:05"},
        {"fi_FI", "9.05"},
        // Quoted words stay, even with an "s" in them.
        {"fr_CA", "09 h 05"},
        {"bg_BG", "9:05 ч."},
    };
    for (const auto &c : cases) {
        const QLocale locale(QString::fromLatin1(c.locale));
        EXPECT_EQ(locale.toString(time, shortTimeFormat(locale)), QString::fromUtf8(c.shown)) << c.locale;
    }
}
