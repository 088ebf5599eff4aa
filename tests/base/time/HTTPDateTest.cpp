// The HTTP "Date" header form. Suite name holds "Date" for the second-zone run.

#include "base/time/HTTPDate.h"

#include <gtest/gtest.h>

using namespace quorell;

TEST(HTTPDate, ParsesOnlyTheFixedEnglishForm)
{
    const auto parsed = parseHttpDate(u"Sun, 06 Nov 1994 08:49:37 GMT");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->timeSpec(), Qt::UTC);
    EXPECT_EQ(*parsed, QDateTime(QDate(1994, 11, 6), QTime(8, 49, 37), Qt::UTC));

    EXPECT_EQ(parseHttpDate(u"Thu, 29 Feb 2024 23:59:59 GMT"),
        QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59), Qt::UTC));
    // The date fields decide; a wrong weekday name does not reject the stamp.
    EXPECT_EQ(parseHttpDate(u"Mon, 06 Nov 1994 08:49:37 GMT"), parsed);

    const char16_t *rejected[] = {
        u"",
        u"Sunday, 06-Nov-94 08:49:37 GMT", // RFC 850 form
        u"Sun Nov  6 08:49:37 1994",       // asctime form
        u"sun, 06 nov 1994 08:49:37 gmt",  // names are case-sensitive
        u"Sun, 6 Nov 1994 08:49:37 GMT",
        u"Sun, 06 Nov 94 08:49:37 GMT",
        u"Sun, 06 Nov 1994 08:49:37 UTC",
        u"Sun, 06 Nov 1994 08:49:37 +0000",
        u"Sun, 06 Nov 1994 08:49:37",
        u"Sun, 06 Nov 1994 08:49:37 GMT ",
        u" Sun, 06 Nov 1994 08:49:37 GMT",
        u"Sun, 31 Nov 1994 08:49:37 GMT", // no 31 November
        u"Sun, 06 Nov 1994 24:00:00 GMT",
        u"Sun, 06 Nov 1994 08:49:60 GMT",
        u"Sun, 06 Foo 1994 08:49:37 GMT",
        u"Son, 06 Nov 1994 08:49:37 GMT",
        u"Sun, 06 Nov 1994 08:49 GMT",
    };
    for (const char16_t *text : rejected) {
        SCOPED_TRACE(qPrintable(QString::fromUtf16(text)));
        EXPECT_FALSE(parseHttpDate(QString::fromUtf16(text)));
    }
}

TEST(HTTPDate, FormatsInGmtAndRoundTrips)
{
    EXPECT_EQ(formatHttpDate(QDateTime(QDate(1994, 11, 6), QTime(8, 49, 37, 900), Qt::UTC)),
        QStringLiteral("Sun, 06 Nov 1994 08:49:37 GMT"));
    EXPECT_EQ(formatHttpDate(QDateTime(QDate(2026, 1, 1), QTime(1, 0), Qt::OffsetFromUTC, 2 * 3600)),
        QStringLiteral("Wed, 31 Dec 2025 23:00:00 GMT"));
    EXPECT_TRUE(formatHttpDate(QDateTime()).isEmpty());

    // Every weekday and month name, from local times (a half-hour zone in the second run).
    for (int month = 1; month <= 12; ++month) {
        for (int day = 1; day <= 7; ++day) {
            const QDateTime local(QDate(2026, month, day), QTime(23, 45, 1), Qt::LocalTime);
            const QString text = formatHttpDate(local);
            SCOPED_TRACE(qPrintable(text));
            EXPECT_EQ(parseHttpDate(text), local);
        }
    }
}
