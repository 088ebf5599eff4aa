// The strict internet date-time reader and the "Z" writers. Suite names hold
// "Date" so that they run again under a half-hour-offset zone.

#include "base/time/Iso8601.h"

#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

using namespace quorell;

namespace {

QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// What the second reader makes of a text: no date when it refuses the text, and whether a fraction
// was written. The flag counts only together with a date.
struct Reference
{
    std::optional<QDateTime> date;
    bool fractional = false;
};

// The same rules read another way: the fields by a pattern, the instant by
// Qt's calendar.
Reference readThroughQDate(const QString &text)
{
    // Groups 1 to 6 are the date and time fields, 7 the fraction with its dot, 8 the whole zone,
    // and 9 to 11 the offset's sign, hours and minutes. [0-9] admits ASCII digits only, so the
    // other scripts' digits tried below do not match.
    static const QRegularExpression form(QStringLiteral(
        "^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})(\\.[0-9]+)?(Z|([+-])([0-9]{2}):([0-9]{2}))$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return {};
    const auto field = [&](int i) { return match.captured(i).toInt(); };
    // Drops the dot. A missing fraction stays empty, and since the pattern wants a digit after the
    // dot, empty here means that none was written.
    const QString fraction = match.captured(7).mid(1);
    // Padded to at least three digits and then cut, never rounded: "5" becomes "500" and 500 ms,
    // while "1239" becomes "123900" and 123 ms.
    const int msec = fraction.isEmpty() ? 0 : (fraction + QStringLiteral("00")).left(3).toInt();
    const QDate date(field(1), field(2), field(3));
    const QTime time(field(4), field(5), field(6), msec);
    const Reference none{.date = std::nullopt, .fractional = !fraction.isEmpty()};
    // The pattern checks only the number of digits. Ranges are settled here: day 31 in April, year
    // 0, hour 24 and second 60 are all refused.
    if (!QDate::isValid(field(1), field(2), field(3)) || !QTime::isValid(field(4), field(5), field(6), msec))
        return none;
    // Stays 0 for "Z", where groups 9 to 11 captured nothing.
    int offset = 0;
    if (match.captured(8) != u'Z') {
        if (field(10) > 23 || field(11) > 59)
            return none;
        // In seconds, with the sign of the text: "+05:30" gives (5 * 60 + 30) * 60 = 19800.
        offset = (field(10) * 60 + field(11)) * 60 * (match.captured(9) == u'-' ? -1 : 1);
    }
    // The fields are first taken as if they were UTC, then the offset is subtracted, since local
    // time is UTC plus offset. 01:00 at -03:30 gains 12600 s and becomes 04:30.
    const QDateTime instant = QDateTime(date, time, Qt::UTC).addSecs(-offset);
    // Checked after the shift, because an offset can carry a valid local date out of range:
    // 9999-12-31T23:59:59.999-00:01 lands in year 10000.
    if (instant.date().year() < 1 || instant.date().year() > 9999)
        return none;
    return {.date = instant, .fractional = !fraction.isEmpty()};
}

} // namespace

TEST(Iso8601, AcceptsExactlyOneFormEachAndConvertsToUtc)
{
    struct Case
    {
        const char16_t *text;
        bool fractional; // which of the two forms reads it
        QDateTime expected;
    };
    // Offsets here cross a day and a year: 00:10 on 1 January at +23:59 is 00:11 on 31 December.
    // Fractions longer than three digits are cut, so .999999999 stays within its second as 999 ms.
    const Case cases[] = {
        {u"2026-12-16T19:13:19Z", false, utc(2026, 12, 16, 19, 13, 19)},
        {u"2026-12-16T19:13:19+00:00", false, utc(2026, 12, 16, 19, 13, 19)},
        {u"2026-12-16T19:13:19-00:00", false, utc(2026, 12, 16, 19, 13, 19)},
        {u"2026-12-16T01:00:00-03:30", false, utc(2026, 12, 16, 4, 30, 0)},
        {u"2026-12-31T23:30:00-01:00", false, utc(2027, 1, 1, 0, 30, 0)},
        {u"2026-01-01T00:10:00+23:59", false, utc(2025, 12, 31, 0, 11, 0)},
        {u"2024-02-29T23:59:59Z", false, utc(2024, 2, 29, 23, 59, 59)},
        {u"2000-02-29T00:00:00Z", false, utc(2000, 2, 29, 0, 0, 0)},
        {u"0001-01-01T00:00:00Z", false, utc(1, 1, 1, 0, 0, 0)},
        {u"0001-01-01T00:30:00+00:30", false, utc(1, 1, 1, 0, 0, 0)},
        {u"9999-12-31T22:59:59.999-01:00", true, utc(9999, 12, 31, 23, 59, 59, 999)},
        {u"2026-12-16T19:13:19.5Z", true, utc(2026, 12, 16, 19, 13, 19, 500)},
        {u"2026-12-16T19:13:19.12Z", true, utc(2026, 12, 16, 19, 13, 19, 120)},
        {u"2026-12-16T19:13:19.123Z", true, utc(2026, 12, 16, 19, 13, 19, 123)},
        {u"2026-12-16T19:13:19.1239Z", true, utc(2026, 12, 16, 19, 13, 19, 123)},
        {u"2026-12-16T19:13:19.999999999Z", true, utc(2026, 12, 16, 19, 13, 19, 999)},
        {u"2026-12-16T19:13:19.000Z", true, utc(2026, 12, 16, 19, 13, 19)},
        {u"2026-12-16T19:13:19.1+05:30", true, utc(2026, 12, 16, 13, 43, 19, 100)},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(qPrintable(text));
        const auto withFraction = iso8601::parseWithFractionalSeconds(text);
        const auto withoutFraction = iso8601::parseWithoutFractionalSeconds(text);
        // The two strict readers split the accepted texts between them: each text is read by one
        // and refused by the other, while parse takes both kinds.
        EXPECT_EQ(withFraction.has_value(), c.fractional);
        EXPECT_EQ(withoutFraction.has_value(), !c.fractional);

        const auto parsed = iso8601::parse(text);
        ASSERT_TRUE(parsed.has_value());
        // Checked apart from the instant, because equal instants in different time specs would
        // compare equal.
        EXPECT_EQ(parsed->timeSpec(), Qt::UTC);
        EXPECT_EQ(parsed->toMSecsSinceEpoch(), c.expected.toMSecsSinceEpoch());
        EXPECT_EQ(parseISO8601Timestamp(text), parsed);
    }
}

TEST(Iso8601, RefusesEverythingElse)
{
    const char16_t *rejected[] = {
        u"",
        u"2026-12-16",          // date only
        u"2026-12-16T19:13:19", // no zone: never local time
        u"2026-12-16T19:13:19.123",
        u"2026-12-16T19:13Z",    // no seconds
        u"2026-13-01T00:00:00Z", // month
        u"2026-00-01T00:00:00Z",
        u"2025-02-29T00:00:00Z", // not a leap year
        u"1900-02-29T00:00:00Z",
        u"2026-04-31T00:00:00Z", // day for the month
        u"2026-12-00T00:00:00Z", u"0000-01-01T00:00:00Z",
        u"9999-12-31T23:59:59-01:00", // UTC leaves years 0001-9999:
        u"0001-01-01T00:30:00+01:00", // it could not be written back
        u"9999-12-31T23:59:59.999-00:01",
        u"2026-12-16T24:00:00Z", // hour, minute, second
        u"2026-12-16T23:60:00Z", u"2026-12-16T23:59:60Z",
        u"2026-12-16T19:13:19+24:00", // offset
        u"2026-12-16T19:13:19+05:60", u"2026-12-16T19:13:19+0530", u"2026-12-16T19:13:19+05",
        u"2026-12-16T19:13:19 +05:30",
        u"2026-12-16T19:13:19.Z", // empty fraction
        u"2026-12-16T19:13:19,5Z", u"2026-12-16T19:13:19.5.5Z",
        u"2026-12-16t19:13:19z", // lower-case letters
        u"2026-12-16 19:13:19Z",
        u" 2026-12-16T19:13:19Z", // no trimming
        u"2026-12-16T19:13:19Z ", u"2026-12-16T19:13:19ZZ", u"26-12-16T19:13:19Z", u"+2026-12-16T19:13:19Z",
        u"2026-1-16T19:13:19Z",
        u"20261216T191319Z",                         // basic format
        u"\u0662\u0660\u0662\u0666-12-16T19:13:19Z", // Arabic-Indic digits
        u"\uFF12\uFF10\uFF12\uFF16-12-16T19:13:19Z", // full-width digits
    };
    for (const char16_t *text : rejected) {
        const QString string = QString::fromUtf16(text);
        SCOPED_TRACE(qPrintable(string));
        EXPECT_FALSE(iso8601::parseWithFractionalSeconds(string));
        EXPECT_FALSE(iso8601::parseWithoutFractionalSeconds(string));
        EXPECT_FALSE(parseISO8601Timestamp(string));
    }
    // An absent text gives an absent date, just as an unreadable one does.
    EXPECT_FALSE(parseISO8601Timestamp(std::nullopt));
}

// Compares the reader with readThroughQDate over generated texts. Many of them are invalid, and
// the reference decides which, so the lists below need not say what to expect.
TEST(Iso8601, ReadsAsQtsCalendarDoesOverEdgeInputs)
{
    QStringList texts;
    // Every month's last days, and the days past them, in leap and common years
    // and at the ends of the range.
    for (const int year : {1, 2, 3, 4, 99, 100, 101, 399, 400, 401, 1582, 1600, 1899, 1900, 1969, 1970, 2000, 2023,
             2024, 2100, 2400, 9998, 9999}) {
        // Months 0 and 13 and days 0 and 32 lie just outside the calendar. The years include both
        // sides of the century rule: 1900 and 2100 have no 29 February, 2000 and 2400 do.
        for (int month = 0; month <= 13; ++month) {
            for (const int day : {0, 1, 27, 28, 29, 30, 31, 32})
                texts.append(QString::asprintf("%04d-%02d-%02dT12:34:56Z", year, month, day));
        }
    }
    for (const char *time : {"00:00:00", "23:59:59", "24:00:00", "23:60:00", "23:59:60", "99:99:99"})
        texts.append(QStringLiteral("2024-02-29T%1Z").arg(QLatin1String(time)));
    // Fractions of 0 to 10 digits, under each kind of zone.
    const QString seconds = QStringLiteral("2026-12-16T19:13:19");
    // Falling digits make rounding show: .9876 must read as 987 ms, where rounding would give 988.
    const QString digits = QStringLiteral("9876543210");
    for (const char *zone : {"Z", "+00:00", "-00:00", "+05:30", "-03:30", "+23:59", "-23:59", "+24:00", "+05:60",
             "+0530", "+05", "z", " Z", ""}) {
        for (qsizetype n = 0; n <= digits.size(); ++n) {
            const QString fraction = n == 0 ? QString() : u'.' + digits.left(n);
            texts.append(seconds + fraction + QLatin1String(zone));
            // Malformed partners of the line above: a bare dot when n is 0, otherwise n zeros set
            // straight after the seconds without a dot, such as "19:13:1900Z" for n = 2.
            texts.append(seconds + (n == 0 ? QStringLiteral(".") : QString(n, u'0')) + QLatin1String(zone));
        }
    }
    // Offsets that carry the instant past either end of the writable years,
    // or across a day, a month and a year.
    for (const char *text : {"0001-01-01T00:00:00+00:01", "0001-01-01T00:00:00-00:01", "0001-01-01T00:00:00Z",
             "9999-12-31T23:59:59.999-00:01", "9999-12-31T23:59:59.999+00:01", "9999-12-31T23:59:59.999999Z",
             "2024-02-28T23:30:00-01:00", "2024-03-01T00:30:00+01:00", "2023-12-31T23:00:00-23:59",
             "1970-01-01T00:00:00.001+00:00", "1969-12-31T23:59:59.999Z"}) {
        texts.append(QLatin1String(text));
    }
    // Each character of the two forms replaced, and each prefix.
    const QString chars = QStringLiteral("x09-:T.Z+ ") + QChar(0x0661) + QChar(0xFF10);
    for (const QString &form :
        {QStringLiteral("2024-02-29T23:59:59.123456+05:30"), QStringLiteral("2024-02-29T23:59:59Z")}) {
        // A replacement can leave a valid text, as when the day 29 becomes 09. The full form is
        // not among the prefixes, but it does come up whenever a character is replaced by itself.
        for (qsizetype at = 0; at < form.size(); ++at) {
            texts.append(form.left(at));
            for (const QChar c : chars)
                texts.append(form.left(at) + c + form.mid(at + 1));
        }
    }

    for (const QString &text : texts) {
        SCOPED_TRACE(qPrintable(text));
        const Reference expected = readThroughQDate(text);
        const auto parsed = iso8601::parse(text);
        // Stops at the first text on which the two readers disagree; its trace names that text.
        ASSERT_EQ(parsed.has_value(), expected.date.has_value());
        EXPECT_EQ(iso8601::parseWithFractionalSeconds(text).has_value(), expected.date && expected.fractional);
        EXPECT_EQ(iso8601::parseWithoutFractionalSeconds(text).has_value(), expected.date && !expected.fractional);
        // Both refused the text, so there are no dates to compare.
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->timeSpec(), Qt::UTC);
        EXPECT_EQ(parsed->toMSecsSinceEpoch(), expected.date->toMSecsSinceEpoch());
        EXPECT_EQ(parsed->date(), expected.date->date());
        EXPECT_EQ(parsed->time(), expected.date->time());
        EXPECT_EQ(*parsed, *expected.date);
    }
}

TEST(Iso8601, WritesUtcWithWholeSecondsOrMilliseconds)
{
    struct Case
    {
        QDateTime value;
        const char *whole;
        const char *millis;
    };
    // Whole seconds are cut, not rounded: 19.999 s is written as 19. The +05:30 value shows the
    // conversion, 01:02:03.004 on 1 January becoming 19:32:03.004 on 31 December. The last two
    // rows have valid local dates whose UTC instants fall in year 10000 and before year 1.
    const Case cases[] = {
        {utc(2026, 12, 16, 19, 13, 19, 123), "2026-12-16T19:13:19Z", "2026-12-16T19:13:19.123Z"},
        {utc(2026, 12, 16, 19, 13, 19, 999), "2026-12-16T19:13:19Z", "2026-12-16T19:13:19.999Z"},
        {QDateTime(QDate(2026, 1, 1), QTime(1, 2, 3, 4), Qt::OffsetFromUTC, 5 * 3600 + 1800), "2025-12-31T19:32:03Z",
            "2025-12-31T19:32:03.004Z"},
        {QDateTime(QDate(999, 3, 4), QTime(5, 6, 7), Qt::UTC), "0999-03-04T05:06:07Z", "0999-03-04T05:06:07.000Z"},
        {QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC), "9999-12-31T23:59:59Z",
            "9999-12-31T23:59:59.999Z"},
        // Not writable: no text rather than one that does not read back.
        {QDateTime(), "", ""},
        {QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::OffsetFromUTC, -3600), "", ""},
        {QDateTime(QDate(1, 1, 1), QTime(0, 30), Qt::OffsetFromUTC, 3600), "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.whole);
        EXPECT_EQ(iso8601::format(c.value), QLatin1String(c.whole));
        EXPECT_EQ(iso8601::format(c.value, iso8601::Precision::milliseconds), QLatin1String(c.millis));
    }

    // Local time (a half-hour zone with daylight saving in the second run) is
    // converted, and the millisecond form reads back to the same instant.
    for (const QDate day : {QDate(2026, 1, 15), QDate(2026, 7, 15)}) {
        const QDateTime local(day, QTime(10, 20, 30, 456), Qt::LocalTime);
        const QString millis = iso8601::format(local, iso8601::Precision::milliseconds);
        EXPECT_TRUE(millis.endsWith(u'Z'));
        EXPECT_EQ(iso8601::parse(millis), local);
        // The default form drops the 456 ms, so it reads back as 10:20:30.000 of the same local
        // time.
        EXPECT_EQ(iso8601::parse(iso8601::format(local)), local.addMSecs(-456));
    }
}
