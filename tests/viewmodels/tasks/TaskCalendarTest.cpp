/*
 * Checks where the next day and the next week begin in a given time zone, including around clock
 * changes. Inputs and results are UTC instants, while the boundaries are local midnights.
 */
#include "viewmodels/tasks/TaskCalendar.h"

#include "base/time/Iso8601.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

// The text must be valid ISO 8601, as the parsed result is dereferenced straight away.
QDateTime utcInstant(const char *text)
{
    return *iso8601::parse(QString::fromLatin1(text));
}

// Results are compared as text, so expected values must be written exactly as format() writes
// them.
QString utcText(const QDateTime &date)
{
    return iso8601::format(date);
}

} // namespace

TEST(TaskCalendar, TheNextDayStartsAtTheZonesMidnightAcrossClockChanges)
{
    struct Case
    {
        const char *zone;
        const char *at;
        const char *expected;
    };
    // On 29 March Berlin moves from UTC+1 to UTC+2, so that local day runs from 23:00Z to 22:00Z,
    // 23 hours; adding 24 hours would miss midnight. In Tokyo (UTC+9) 23:30Z is already 08:30 on 5
    // March, so the next day starts at 15:00Z.
    const Case cases[] = {
        // Berlin: the day before, and the day of, the spring change.
        {"Europe/Berlin", "2026-03-28T11:00:00Z", "2026-03-28T23:00:00Z"},
        {"Europe/Berlin", "2026-03-29T08:00:00Z", "2026-03-29T22:00:00Z"},
        // Already the next day in Tokyo.
        {"Asia/Tokyo", "2026-03-04T23:30:00Z", "2026-03-05T15:00:00Z"},
        // Midnight itself belongs to the day it starts.
        {"UTC", "2026-03-04T00:00:00Z", "2026-03-05T00:00:00Z"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.at);
        const TaskCalendar calendar{.zone = QTimeZone(c.zone)};
        EXPECT_EQ(utcText(calendar.startOfNextDay(utcInstant(c.at))), QString::fromLatin1(c.expected));
    }
}

TEST(TaskCalendar, TheNextWeekStartsOnTheCalendarsFirstWeekday)
{
    struct Case
    {
        const char *name;
        const char *zone;
        Qt::DayOfWeek firstWeekday;
        const char *at;
        const char *expected;
    };
    // The New York week from Sunday 8 March starts at 05:00Z and ends at 04:00Z on the 15th: 167
    // hours, not 168.
    const Case cases[] = {
        {"on the first weekday: seven days after its start", "Europe/Berlin", Qt::Monday, "2026-03-02T09:00:00Z",
            "2026-03-08T23:00:00Z"},
        {"the day before the first weekday: the next day", "Europe/Berlin", Qt::Monday, "2026-03-01T09:00:00Z",
            "2026-03-01T23:00:00Z"},
        {"a Sunday week that springs forward is an hour short", "America/New_York", Qt::Sunday, "2026-03-08T15:00:00Z",
            "2026-03-15T04:00:00Z"},
        {"Saturday in a Sunday week", "America/New_York", Qt::Sunday, "2026-03-07T15:00:00Z", "2026-03-08T05:00:00Z"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TaskCalendar calendar{.zone = QTimeZone(c.zone), .firstWeekday = c.firstWeekday};
        EXPECT_EQ(utcText(calendar.startOfNextWeek(utcInstant(c.at))), QString::fromLatin1(c.expected));
    }
}
