// The schedule line: occurrences found in the task's zone (daylight-saving
// gaps and repeats included), read in the viewer's, and the stored text when
// the schedule cannot be read.

#include "models/tasks/ScheduledTask.h"
#include "models/tasks/UpdateScheduledTaskRequest.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QJsonDocument>
#include <QtCore/QTimeZone>

#include <limits>

using namespace quorell;
using quorell::test::u8;

namespace {

ScheduledTask scheduleTask(const char *type, const char *timeOfDay, const char *zone, std::optional<QList<qint64>> days,
    const char *nextFireAt)
{
    return ScheduledTask{.id = u8("s1"),
        .title = u8("Digest"),
        .prompt = u8("Sum up"),
        .scheduleType = u8(type),
        .timeOfDay = u8(timeOfDay),
        .timezone = u8(zone),
        .daysOfWeek = std::move(days),
        .nextFireAt = u8(nextFireAt),
        .isActive = true,
        .createdAt = u8("c"),
        .updatedAt = u8("u")};
}

QTimeZone scheduleZone(const char *id)
{
    return QTimeZone(QByteArray(id));
}

struct ScheduleLineCase
{
    const char *type;
    const char *timeOfDay;
    const char *zone;
    std::optional<QList<qint64>> days;
    const char *nextFireAt;
    const char *viewerZone;
    const char *line;
};

} // namespace

TEST(ScheduledTaskSchedule, LinesInTheViewersZone)
{
    const ScheduleLineCase cases[] = {
        {"daily", "23:30", "UTC", std::nullopt, "2025-03-03T23:30:00Z", "Asia/Tokyo", "Daily at 08:30"},
        // The viewer's day is the next day.
        {"weekly", "23:30", "UTC", QList<qint64>{0}, "2025-03-03T23:30:00Z", "Asia/Tokyo", "Weekly on Tue at 08:30"},
        // Thursday falls before the end of summer time in London, Monday after.
        {"weekly", "09:00", "Europe/London", QList<qint64>{0, 3}, "2025-10-23T08:00:00Z", "UTC",
            "Weekly on Mon at 09:00, Thu at 08:00"},
        {"weekly", "09:00", "Europe/London", QList<qint64>{0, 3}, "2025-10-23T08:00:00Z", "Europe/London",
            "Weekly on Mon, Thu at 09:00"},
        {"once", "23:30", "UTC", std::nullopt, "2025-03-03T23:30:00Z", "Asia/Tokyo", "Once at 08:30"},
        {"hourly", "23:30", "UTC", std::nullopt, "2025-03-03T23:30:00Z", "Asia/Tokyo", "hourly at 08:30"},
        {"Daily", "23:30", "UTC", std::nullopt, "2025-03-03T23:30:00Z", "UTC", "Daily at 23:30"},
        // The time of day, the zone or the next fire cannot be read.
        {"daily", "9", "UTC", std::nullopt, "2025-03-03T23:30:00Z", "Asia/Tokyo", "Daily at 9 UTC"},
        {"weekly", "09:30", "Not/AZone", QList<qint64>{1, 3}, "2025-03-03T23:30:00Z", "UTC",
            "Weekly on Tue, Thu at 09:30 Not/AZone"},
        {"daily", "09:30:00", "UTC", std::nullopt, "soon", "UTC", "Daily at 09:30:00 UTC"},
        {"daily", "09:30:00", "UTC", std::nullopt, "2025-03-03T09:30:00Z", "UTC", "Daily at 09:30"},
        // Pieces that are not numbers are skipped, empty ones dropped.
        {"daily", "x:9::+5", "UTC", std::nullopt, "2025-03-03T09:05:00Z", "UTC", "Daily at 09:05"},
        // Out of range, or beyond 64 bits: the stored text.
        {"daily", "24:00", "UTC", std::nullopt, "2025-03-03T09:30:00Z", "UTC", "Daily at 24:00 UTC"},
        {"daily", "-1:30", "UTC", std::nullopt, "2025-03-03T09:30:00Z", "UTC", "Daily at -1:30 UTC"},
        {"daily", "99999999999999999999:30", "UTC", std::nullopt, "2025-03-03T09:30:00Z", "UTC",
            "Daily at 99999999999999999999:30 UTC"},
        // London's gap hour on 30 March 2025 resolves to the end of the gap.
        {"daily", "01:30", "Europe/London", std::nullopt, "2025-03-29T02:00:00Z", "UTC", "Daily at 01:00"},
        {"weekly", "01:30", "Europe/London", QList<qint64>{6}, "2025-03-29T02:00:00Z", "Europe/London",
            "Weekly on Sun at 02:00"},
        // London's repeated hour on 26 October 2025: the first of the two...
        {"daily", "01:30", "Europe/London", std::nullopt, "2025-10-25T23:00:00Z", "UTC", "Daily at 00:30"},
        // ...unless the next fire is the second one.
        {"daily", "01:30", "Europe/London", std::nullopt, "2025-10-26T01:30:00Z", "UTC", "Daily at 01:30"},
    };
    for (const ScheduleLineCase &c : cases) {
        const ScheduledTask task = scheduleTask(c.type, c.timeOfDay, c.zone, c.days, c.nextFireAt);
        EXPECT_EQ(task.scheduleText(scheduleZone(c.viewerZone)), QString::fromUtf8(c.line))
            << c.type << " " << c.timeOfDay << " " << c.zone << " " << c.nextFireAt << " in " << c.viewerZone;
    }
}

TEST(ScheduledTaskSchedule, OccurrencesAreAscendingInTime)
{
    const ScheduledTask task =
        scheduleTask("weekly", "09:00", "Europe/London", QList<qint64>{0, 3}, "2025-10-23T08:00:00Z");
    EXPECT_EQ(task.localOccurrences(scheduleZone("UTC")),
        (QList<LocalScheduleSlot>{{3, u8("08:00")}, {0, u8("09:00")}}));
    EXPECT_EQ(task.localOccurrences(QTimeZone()), std::nullopt);
    EXPECT_EQ(
        scheduleTask("daily", "9", "UTC", std::nullopt, "2025-03-03T09:00:00Z").localOccurrences(scheduleZone("UTC")),
        std::nullopt);
}

TEST(ScheduledTaskSchedule, DaysAreUniqueAndAscendingWithMondayAsTheDefault)
{
    const auto weeklyAt = [](std::optional<QList<qint64>> days) {
        return scheduleTask("weekly", "09:30", "Not/AZone", std::move(days), "2025-03-03T09:30:00Z");
    };
    EXPECT_EQ(weeklyAt(std::nullopt).normalizedDays(), (QList<qint64>{0}));
    EXPECT_EQ(weeklyAt(QList<qint64>{}).normalizedDays(), (QList<qint64>{0}));
    EXPECT_EQ(weeklyAt(QList<qint64>{}).scheduleText(scheduleZone("UTC")), u8("Weekly on Mon at 09:30 Not/AZone"));
    EXPECT_EQ(weeklyAt(QList<qint64>{4, 0, 4, 2}).normalizedDays(), (QList<qint64>{0, 2, 4}));
    EXPECT_EQ(weeklyAt(QList<qint64>{4, 0, 4, 2}).scheduleText(scheduleZone("UTC")),
        u8("Weekly on Mon, Wed, Fri at 09:30 Not/AZone"));
    EXPECT_EQ(weeklyAt(QList<qint64>{7, -1}).scheduleText(scheduleZone("UTC")),
        u8("Weekly on ?, ? at 09:30 Not/AZone"));
}

TEST(ScheduledTaskSchedule, DayValuesOutsideTheWeekNeverFail)
{
    // 7 wraps to Monday and -1 is Sunday; lower values and the extremes name
    // no day or some day, but never stop the computation.
    const auto weeklyOn = [](QList<qint64> days) {
        return scheduleTask("weekly", "10:00", "UTC", std::move(days), "2025-03-03T10:00:00Z");
    };
    EXPECT_EQ(weeklyOn({7}).scheduleText(scheduleZone("UTC")), u8("Weekly on Mon at 10:00"));
    EXPECT_EQ(weeklyOn({-1}).scheduleText(scheduleZone("UTC")), u8("Weekly on Sun at 10:00"));
    EXPECT_EQ(weeklyOn({-2}).scheduleText(scheduleZone("UTC")), u8("Weekly on ? at 10:00 UTC"));
    const qint64 extremes[] = {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()};
    for (const qint64 day : extremes)
        EXPECT_FALSE(weeklyOn({day}).scheduleText(scheduleZone("UTC")).isEmpty()) << day;
}

TEST(ScheduledTaskSchedule, TheNextRunIsNeverBehindTheClock)
{
    struct Case
    {
        const char *type;
        const char *timeOfDay;
        const char *zone;
        std::optional<QList<qint64>> days;
        const char *nextFireAt;
        std::optional<const char *> nextRun;
    };
    // Thursday 31 December 2026, 13:28 in London (and UTC).
    const QDateTime now(QDate(2026, 12, 31), QTime(13, 28), Qt::UTC);
    const Case cases[] = {
        // Still ahead, or due this very moment: the server's next fire.
        {"daily", "08:30", "Europe/London", std::nullopt, "2027-01-01T08:30:00Z", "2027-01-01T08:30:00Z"},
        {"once", "13:28", "UTC", std::nullopt, "2026-12-31T13:28:00Z", "2026-12-31T13:28:00Z"},
        {"hourly", "08:30", "UTC", std::nullopt, "2027-02-01T00:00:00Z", "2027-02-01T00:00:00Z"},
        // Passed: today's time has gone too, so tomorrow's.
        {"daily", "08:30", "Europe/London", std::nullopt, "2026-12-30T08:30:00Z", "2027-01-01T08:30:00Z"},
        // Passed long ago, and today's time is still ahead.
        {"daily", "18:00", "Europe/London", std::nullopt, "2025-03-03T18:00:00Z", "2026-12-31T18:00:00Z"},
        // In the task's own zone: 07:00 in Tokyo is 22:00 UTC the day before.
        {"daily", "07:00", "Asia/Tokyo", std::nullopt, "2026-12-29T22:00:00Z", "2026-12-31T22:00:00Z"},
        // Weekly: the nearest of its days, Friday before Monday.
        {"weekly", "12:00", "Europe/London", QList<qint64>{0, 4}, "2026-12-28T12:00:00Z", "2027-01-01T12:00:00Z"},
        {"weekly", "16:00", "Europe/London", QList<qint64>{3}, "2026-12-24T16:00:00Z", "2026-12-31T16:00:00Z"},
        {"weekly", "12:00", "Europe/London", QList<qint64>{3}, "2026-12-24T12:00:00Z", "2027-01-07T12:00:00Z"},
        // London's summer time: 09:00 there is 08:00 UTC in June.
        {"weekly", "09:00", "Europe/London", QList<qint64>{0}, "2026-06-01T08:00:00Z", "2027-01-04T09:00:00Z"},
        // Passed and nothing to count on: a single run that went, a type of
        // its own, or a schedule that cannot be read.
        {"once", "08:30", "UTC", std::nullopt, "2026-12-30T08:30:00Z", std::nullopt},
        {"hourly", "08:30", "UTC", std::nullopt, "2026-12-30T08:30:00Z", std::nullopt},
        {"Daily", "08:30", "UTC", std::nullopt, "2026-12-30T08:30:00Z", std::nullopt},
        {"daily", "9", "UTC", std::nullopt, "2026-12-30T08:30:00Z", std::nullopt},
        {"daily", "08:30", "Not/AZone", std::nullopt, "2026-12-30T08:30:00Z", std::nullopt},
        {"weekly", "08:30", "UTC", QList<qint64>{-2}, "2026-12-30T08:30:00Z", std::nullopt},
        // No next fire to read.
        {"daily", "08:30", "UTC", std::nullopt, "soon", std::nullopt},
        {"daily", "08:30", "UTC", std::nullopt, "", std::nullopt},
    };
    for (const Case &c : cases) {
        const ScheduledTask task = scheduleTask(c.type, c.timeOfDay, c.zone, c.days, c.nextFireAt);
        const std::optional<QDateTime> expected = c.nextRun
            ? std::optional(QDateTime::fromString(QString::fromLatin1(*c.nextRun), Qt::ISODate))
            : std::nullopt;
        EXPECT_EQ(task.nextRun(now), expected) << c.type << " " << c.timeOfDay << " " << c.zone << " " << c.nextFireAt;
    }
}

TEST(ScheduledTaskSchedule, LocalSlotCountsFromMonday)
{
    const QDateTime sundayEvening(QDate(2025, 3, 9), QTime(23, 5), Qt::UTC);
    EXPECT_EQ(ScheduledTask::localSlot(sundayEvening, scheduleZone("UTC")), (LocalScheduleSlot{6, u8("23:05")}));
    EXPECT_EQ(ScheduledTask::localSlot(sundayEvening, scheduleZone("Asia/Tokyo")), (LocalScheduleSlot{0, u8("08:05")}));
}

TEST(UpdateScheduledTaskRequest, NamesOnlyWhatChanges)
{
    EXPECT_EQ(QJsonDocument(UpdateScheduledTaskRequest{.isActive = false}.toJson()),
        QJsonDocument::fromJson(R"({"is_active":false})"));
    EXPECT_TRUE(UpdateScheduledTaskRequest{}.toJson().isEmpty());
    const UpdateScheduledTaskRequest full{.title = u8("T"),
        .prompt = u8("P"),
        .scheduleType = u8("weekly"),
        .timeOfDay = u8("09:00"),
        .timezone = u8("UTC"),
        .daysOfWeek = QList<qint64>{1},
        .isActive = true,
        .agentRoleId = u8("r1")};
    EXPECT_EQ(QJsonDocument(full.toJson()),
        QJsonDocument::fromJson(R"({"title":"T","prompt":"P","schedule_type":"weekly","time_of_day":"09:00",)"
                                R"("timezone":"UTC","days_of_week":[1],"is_active":true,"agent_role_id":"r1"})"));
}
