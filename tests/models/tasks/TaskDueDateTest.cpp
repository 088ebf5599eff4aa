// Due days: only real days in the one form, the day of a moment in a given
// zone (never the machine's), chronological order, and when a day is overdue.

#include "models/tasks/TaskDueDate.h"

#include "base/json/Document.h"
#include "base/json/JSONError.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <QtCore/QTimeZone>

using namespace quorell;
using namespace quorell::test;

namespace {

// Five hours behind UTC all year, and a zone that moves its clocks.
const QTimeZone fiveHoursBehind(-5 * 3600);
const QTimeZone newYork("America/New_York");

QDateTime dueUtc(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc());
}

} // namespace

TEST(TaskDueDate, TakesOnlyRealDaysWrittenInFull)
{
    for (const char *text : {"2025-03-07", "2024-02-29", "2000-02-29", "9999-12-31"}) {
        const auto due = TaskDueDate::fromText(u8(text));
        ASSERT_TRUE(due) << text;
        EXPECT_EQ(due->rawValue(), u8(text));
    }
    for (const char *text : {"2025-3-07", "2025-03-7", "2025-02-29", "1900-02-29", "2025-02-30", "2025-13-01",
             "2025-00-10", "2025-04-31", "+202-01-05", "2025-+1-05", "2025- 1-05", "2025-01-0x", "२०२५-01-05",
             "2025-01-05-", "-2025-01-05", "2025--01-05", "20250105", "", "2025-01-05T00:00"})
        EXPECT_FALSE(TaskDueDate::fromText(u8(text))) << text;
}

TEST(TaskDueDate, TheDayOfAMomentIsTheDayInTheGivenZone)
{
    // 23:30 on 7 March five hours behind UTC is already 8 March in UTC.
    const QDateTime lateEvening = dueUtc(2025, 3, 8, 4, 30);
    EXPECT_EQ(TaskDueDate::fromDate(lateEvening, fiveHoursBehind)->rawValue(), u8("2025-03-07"));
    EXPECT_EQ(TaskDueDate::fromDate(lateEvening, QTimeZone::utc())->rawValue(), u8("2025-03-08"));
    // New York is five hours behind in winter and four in summer.
    EXPECT_EQ(TaskDueDate::fromDate(dueUtc(2025, 3, 9, 4, 59), newYork)->rawValue(), u8("2025-03-08"));
    EXPECT_EQ(TaskDueDate::fromDate(dueUtc(2025, 3, 9, 5, 0), newYork)->rawValue(), u8("2025-03-09"));
    EXPECT_EQ(TaskDueDate::fromDate(dueUtc(2025, 7, 1, 4, 30), newYork)->rawValue(), u8("2025-07-01"));
    EXPECT_EQ(TaskDueDate::fromDate(dueUtc(2025, 7, 1, 4, 30), fiveHoursBehind)->rawValue(), u8("2025-06-30"));
    EXPECT_EQ(TaskDueDate::fromDate(dueUtc(2025, 11, 3, 4, 59), newYork)->rawValue(), u8("2025-11-02"));
    EXPECT_FALSE(TaskDueDate::fromDate(QDateTime(), newYork));
}

TEST(TaskDueDate, StartsAtMidnightInTheZone)
{
    const TaskDueDate springForward = *TaskDueDate::fromText(u8("2025-03-09"));
    EXPECT_EQ(springForward.date(newYork), dueUtc(2025, 3, 9, 5, 0));
    EXPECT_EQ(springForward.date(fiveHoursBehind), dueUtc(2025, 3, 9, 5, 0));
    EXPECT_EQ(TaskDueDate::fromText(u8("2025-07-01"))->date(newYork), dueUtc(2025, 7, 1, 4, 0));
    EXPECT_EQ(TaskDueDate::fromText(u8("2025-07-01"))->date(QTimeZone::utc()), dueUtc(2025, 7, 1, 0, 0));
}

TEST(TaskDueDate, IsOverdueOnlyOnceItsDayHasPassedInTheZone)
{
    const TaskDueDate seventh = *TaskDueDate::fromText(u8("2025-03-07"));
    // 02:00 UTC on 8 March is still 7 March five hours behind: due today.
    EXPECT_FALSE(seventh.isOverdue(dueUtc(2025, 3, 8, 2, 0), fiveHoursBehind));
    EXPECT_TRUE(seventh.isOverdue(dueUtc(2025, 3, 8, 2, 0), QTimeZone::utc()));
    EXPECT_TRUE(seventh.isOverdue(dueUtc(2025, 3, 8, 5, 0), fiveHoursBehind));
    EXPECT_FALSE(seventh.isOverdue(dueUtc(2025, 3, 6, 12, 0), fiveHoursBehind));
    // In summer New York's day turns an hour sooner than the fixed zone's.
    const TaskDueDate juneThirtieth = *TaskDueDate::fromText(u8("2025-06-30"));
    EXPECT_FALSE(juneThirtieth.isOverdue(dueUtc(2025, 7, 1, 3, 59), newYork));
    EXPECT_TRUE(juneThirtieth.isOverdue(dueUtc(2025, 7, 1, 4, 0), newYork));
    EXPECT_FALSE(juneThirtieth.isOverdue(dueUtc(2025, 7, 1, 4, 0), fiveHoursBehind));
}

TEST(TaskDueDate, OrdersChronologically)
{
    const TaskDueDate seventh = *TaskDueDate::fromText(u8("2025-03-07"));
    EXPECT_LT(seventh, *TaskDueDate::fromText(u8("2025-03-10")));
    EXPECT_GT(seventh, *TaskDueDate::fromText(u8("2024-12-31")));
    EXPECT_LE(seventh, *TaskDueDate::fromText(u8("2025-03-07")));
    EXPECT_EQ(seventh, *TaskDueDate::fromText(u8("2025-03-07")));
}

TEST(TaskDueDate, ReadsAndWritesItsText)
{
    EXPECT_EQ(json::decode<TaskDueDate>(R"("2024-02-29")").rawValue(), u8("2024-02-29"));
    EXPECT_EQ(json::write(*TaskDueDate::fromText(u8("2024-02-29"))), QJsonValue(u8("2024-02-29")));
    try {
        json::decode<TaskDueDate>(R"("2025-3-7")");
        FAIL() << "a one-digit month read";
    } catch (const json::JSONError &error) {
        EXPECT_EQ(error.kind(), json::JSONError::Kind::invalidValue);
        EXPECT_EQ(error.description(), u8("Expected a due date in YYYY-MM-DD form"));
    }
    EXPECT_THROW(json::decode<TaskDueDate>("20250307"), json::JSONError);
}
