/*
 * Checks how a draft's age is worded and how the note's sentence uses it, against a fixed current
 * time and the US English locale, so the machine's own settings play no part. Ages under an hour
 * are in minutes, later ones on the same day a time, then a weekday, then a date.
 */
#include "services/drafts/DraftNote.h"

#include <QtCore/QLocale>
#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

using namespace quorell;

namespace {

const QDateTime noteNow(QDate(2025, 1, 8), QTime(15, 45), Qt::UTC); // a Wednesday

QString noteAge(const QDateTime &typedAt, const QTimeZone &zone = QTimeZone::utc())
{
    return DraftNote::age(typedAt, noteNow, QLocale(QLocale::English, QLocale::UnitedStates), zone);
}

} // namespace

TEST(DraftNote, AgeInMinutesWithinTheHour)
{
    // Whole minutes, rounded down but at least 1: 119 s gives 1 and 120 s gives 2. The row with
    // -600 puts the typing ten minutes after now, as a device with a fast clock would, and still
    // reads 1 minute.
    const struct
    {
        qint64 seconds;
        const char *expected;
    } cases[] = {
        {0, "1 min ago"},
        {59, "1 min ago"},
        {119, "1 min ago"},
        {120, "2 min ago"},
        {3599, "59 min ago"},
        {-600, "1 min ago"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(noteAge(noteNow.addSecs(-c.seconds)), QString::fromUtf8(c.expected)) << c.seconds;
}

TEST(DraftNote, AgeAsTimeWeekdayOrDate)
{
    // Calendar days count, not hours: 23:59 on the 7th is under 16 hours ago, yet reads "on
    // Tuesday". January 2nd, six days back, is the last with a weekday; seven days back would
    // repeat today's name, so it takes a date. The year appears when it is not the current one.
    const struct
    {
        QDateTime typedAt;
        const char *expected;
    } cases[] = {
        {noteNow.addSecs(-3600), "at 2:45 PM"},
        {QDateTime(QDate(2025, 1, 8), QTime(0, 5), Qt::UTC), "at 12:05 AM"},
        {QDateTime(QDate(2025, 1, 7), QTime(23, 59), Qt::UTC), "on Tuesday"},
        {QDateTime(QDate(2025, 1, 2), QTime(9, 0), Qt::UTC), "on Thursday"},
        {QDateTime(QDate(2025, 1, 1), QTime(9, 0), Qt::UTC), "on Jan 1"},
        {QDateTime(QDate(2024, 12, 31), QTime(9, 0), Qt::UTC), "on Dec 31, 2024"},
        {QDateTime(QDate(2023, 3, 5), QTime(9, 0), Qt::UTC), "on Mar 5, 2023"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(noteAge(c.typedAt), QString::fromUtf8(c.expected)) << c.expected;

    // The zone decides the day: 01:00 UTC on the 8th is the 7th in New York,
    // while now is still the 8th there.
    const QDateTime earlyUtc(QDate(2025, 1, 8), QTime(1, 0), Qt::UTC);
    EXPECT_EQ(noteAge(earlyUtc), QStringLiteral("at 1:00 AM"));
    EXPECT_EQ(noteAge(earlyUtc, QTimeZone("America/New_York")), QStringLiteral("on Tuesday"));
}

TEST(DraftNote, TextNamesTheDevice)
{
    const struct
    {
        DevicePlatform kind;
        const char *expected;
    } cases[] = {
        {DevicePlatform::iphone, "A different draft from your iPhone, 5 min ago."},
        {DevicePlatform::ipad, "A different draft from your iPad, 5 min ago."},
        {DevicePlatform::mac, "A different draft from your computer, 5 min ago."},
    };
    for (const auto &c : cases) {
        // 300 s before now is the "5 min ago" of every row; the kind picks the device's name, and
        // the id does not show in the text.
        const DraftNote note{.deviceId = QStringLiteral("D"), .deviceKind = c.kind, .typedAt = noteNow.addSecs(-300)};
        EXPECT_EQ(note.text(noteNow, QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc()),
            QString::fromUtf8(c.expected));
    }
}
