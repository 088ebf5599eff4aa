// The due label's day and time texts for a moment, a zone and a locale, and
// the stored time of day placed on its day, as tables.

#include "viewmodels/tasks/TaskDueLabel.h"

#include "models/tasks/TaskItem.h"
#include "tests/support/TestText.h"

#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

const QLocale dueLabelEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale dueLabelGerman(QLocale::German, QLocale::Germany);

// Without a day the due date stays unset, which is the case for no label at all. The time goes in
// as raw text, since reading it is part of what is tested.
TaskItem dueTask(std::optional<QString> day, std::optional<QString> time = std::nullopt,
    std::optional<QString> status = std::nullopt)
{
    TaskItem task;
    task.id = u8("t1");
    task.status = std::move(status);
    if (day)
        task.payload.dueDate = TaskDueDate::fromText(*day);
    task.payload.dueTime = std::move(time);
    return task;
}

// An expected value of nullopt means no label. The flag in TaskDueLabel is isOverdue, checked
// together with the text.
struct DueLabelCase
{
    const char *what;
    std::optional<QString> day;
    std::optional<QString> time;
    std::optional<QString> status;
    QLocale locale;
    std::optional<TaskDueLabel> expected;
};

// Overdue goes by the day, not the time: 9:00 AM today is an hour past and still reads "Due
// today". Finished tasks are never overdue in these rows. A day of the current year shows its
// weekday, a day of another year shows the year instead. The locale shapes dates and times only,
// so German turns "9:05" into "09:05" but keeps "Due tomorrow".
TEST(TaskDueLabel, ReadsTheDayAndTimeInTheLocaleWithEnglishWords)
{
    // Wednesday 4 March 2026, 10:00 UTC.
    const QDateTime now(QDate(2026, 3, 4), QTime(10, 0), QTimeZone::utc());
    const TaskCalendar utc{};
    const std::optional<QString> none;
    const QList<DueLabelCase> cases{
        {"no due day", none, none, none, dueLabelEnglish, std::nullopt},
        {"today, time passed", u8("2026-03-04"), u8("09:00"), none, dueLabelEnglish,
            TaskDueLabel{u8("Due today, 9:00 AM"), false}},
        {"tomorrow", u8("2026-03-05"), none, none, dueLabelEnglish, TaskDueLabel{u8("Due tomorrow"), false}},
        {"yesterday, open", u8("2026-03-03"), none, none, dueLabelEnglish,
            TaskDueLabel{u8("Overdue · Due Tue, Mar 3"), true}},
        {"yesterday, done", u8("2026-03-03"), none, u8("done"), dueLabelEnglish,
            TaskDueLabel{u8("Due Tue, Mar 3"), false}},
        {"yesterday, closed", u8("2026-03-03"), none, u8("closed"), dueLabelEnglish,
            TaskDueLabel{u8("Due Tue, Mar 3"), false}},
        {"another year", u8("2027-12-15"), none, none, dueLabelEnglish, TaskDueLabel{u8("Due Dec 15, 2027"), false}},
        {"German weekday form", u8("2026-12-15"), u8("14:30"), none, dueLabelGerman,
            TaskDueLabel{u8("Due Di., 15. Dez., 14:30"), false}},
        {"German year form", u8("2027-12-15"), none, none, dueLabelGerman,
            TaskDueLabel{u8("Due 15. Dez. 2027"), false}},
        {"German words stay English", u8("2026-03-05"), u8("9:05"), none, dueLabelGerman,
            TaskDueLabel{u8("Due tomorrow, 09:05"), false}},
        {"the C locale shows no seconds", u8("2026-03-05"), u8("9:05"), none, QLocale::c(),
            TaskDueLabel{u8("Due tomorrow, 09:05"), false}},
    };
    for (const DueLabelCase &row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(dueLabel(dueTask(row.day, row.time, row.status), now, utc, row.locale), row.expected);
    }
}

// The check for tomorrow has to come before the one for another year. Otherwise this would show a
// date with the year 2027 for a day that starts in two hours.
TEST(TaskDueLabel, TheFirstDayOfTheNextYearIsTomorrow)
{
    const QDateTime newYearsEve(QDate(2026, 12, 31), QTime(22, 0), QTimeZone::utc());
    EXPECT_EQ(dueLabel(dueTask(u8("2027-01-01")), newYearsEve, TaskCalendar{}, dueLabelEnglish),
        (TaskDueLabel{u8("Due tomorrow"), false}));
}

TEST(TaskDueLabel, DaysAreTheCalendarZonesDays)
{
    // 06:00 UTC on 4 March is still 3 March in Los Angeles.
    const QDateTime now(QDate(2026, 3, 4), QTime(6, 0), QTimeZone::utc());
    // Los Angeles is eight hours behind UTC on this date, so the moment is 22:00 on 3 March there.
    const TaskCalendar pacific{.zone = QTimeZone("America/Los_Angeles")};
    EXPECT_EQ(dueLabel(dueTask(u8("2026-03-03")), now, pacific, dueLabelEnglish),
        (TaskDueLabel{u8("Due today"), false}));
    // The same moment and task with the default calendar, which counts in UTC: it is already 4
    // March, and the due day is past.
    EXPECT_EQ(dueLabel(dueTask(u8("2026-03-03")), now, TaskCalendar{}, dueLabelEnglish)->isOverdue, true);
}

TEST(TaskDueTimeDate, ReadsTwoNumbersAsTheHourAndMinuteOfTheDay)
{
    const TaskCalendar utc{};
    const QDateTime day(QDate(2026, 3, 4), QTime(0, 0), QTimeZone::utc());
    const QDateTime nineOhFive(QDate(2026, 3, 4), QTime(9, 5), QTimeZone::utc());
    // The text is split at colons and empty parts are skipped, so "9::05" still gives two. Exactly
    // two parts must remain, both numbers and in range: "9:05:00" has three, "9:xx" has one that
    // is no number, and hour 25 or minute 60 does not exist.
    const QList<std::pair<std::optional<QString>, std::optional<QDateTime>>> cases{
        {u8("9:05"), nineOhFive},
        {u8("9:5"), nineOhFive},
        {u8("9::05"), nineOhFive},
        {u8("09:05"), nineOhFive},
        {u8("9"), std::nullopt},
        {u8("9:05:00"), std::nullopt},
        {u8("9:xx"), std::nullopt},
        {u8("25:00"), std::nullopt},
        {u8("9:60"), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text.value_or(u8("<none>")).toStdString());
        EXPECT_EQ(dueTimeDate(text, day, utc), expected);
    }
}

// The hour and minute are wall time on that day, not a span added to midnight. The two differ on
// days when the clock changes.
TEST(TaskDueTimeDate, OnAClockChangeDayTakesTheNextExistingTimeAndTheFirstOfARepeatedOne)
{
    const QTimeZone pacific("America/Los_Angeles");
    const TaskCalendar calendar{.zone = pacific};
    // 8 March 2026: 02:00 jumps to 03:00.
    const QDateTime springDay = QDate(2026, 3, 8).startOfDay(pacific);
    // The result is 03:00, the first time that exists after the gap, and not 03:30, which moving
    // the time on by an hour would give.
    EXPECT_EQ(dueTimeDate(u8("02:30"), springDay, calendar), QDateTime(QDate(2026, 3, 8), QTime(3, 0), pacific));
    // 09:00 daylight time is 16:00 UTC. Nine hours added to midnight would land on 10:00, or 17:00
    // UTC, because the day lost an hour.
    EXPECT_EQ(dueTimeDate(u8("09:00"), springDay, calendar)->toUTC(),
        QDateTime(QDate(2026, 3, 8), QTime(16, 0), QTimeZone::utc()));
    // 1 November 2026: 01:00 to 02:00 happens twice; the first is daylight time.
    const QDateTime fallDay = QDate(2026, 11, 1).startOfDay(pacific);
    // The first 01:30 is at 08:30 UTC, the second one, in standard time, at 09:30 UTC. Comparing
    // in UTC tells them apart, as both read the same on the wall.
    EXPECT_EQ(dueTimeDate(u8("01:30"), fallDay, calendar)->toUTC(),
        QDateTime(QDate(2026, 11, 1), QTime(8, 30), QTimeZone::utc()));
    // The label reads the wall time of that day.
    const QDateTime morning(QDate(2026, 3, 8), QTime(18, 0), QTimeZone::utc());
    EXPECT_EQ(dueLabel(dueTask(u8("2026-03-08"), u8("09:00")), morning, calendar, dueLabelEnglish)->text,
        u8("Due today, 9:00 AM"));
}

} // namespace
