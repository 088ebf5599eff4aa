// The pin, due and reminder controls' texts and choices, and where the
// due-date and reminder sheets start and what they save.

#include "viewmodels/tasks/TaskDueSheetState.h"
#include "viewmodels/tasks/TaskPropertiesText.h"

#include "tests/support/TestText.h"

#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// A fixed locale keeps the expected month names and the 8:00 AM form independent of the machine's
// settings.
const QLocale propertiesEnglish(QLocale::English, QLocale::UnitedStates);
// A Wednesday at 10:00 UTC. The labels below count from it: 2026-03-05 reads as tomorrow and
// 2026-03-03, a Tuesday, as overdue.
const QDateTime propertiesNow(QDate(2026, 3, 4), QTime(10, 0), QTimeZone::utc());

// Day and time are set independently of each other; what is left out stays unset, so
// propertiesTask() is a task with no due date at all.
TaskItem propertiesTask(std::optional<QString> day = std::nullopt, std::optional<QString> time = std::nullopt)
{
    TaskItem task;
    task.id = u8("t1");
    if (day)
        task.payload.dueDate = TaskDueDate::fromText(*day);
    task.payload.dueTime = std::move(time);
    return task;
}

TEST(TaskPropertiesText, ThePinControlFollowsTheClassification)
{
    using enum TaskPinClassification;
    using Entry = TaskPinMenuEntry;
    // The menus offer the periods the task is not pinned for, which is why these two entries are
    // shared between rows: a task pinned for today gets the week entry, and the other way round.
    const Entry forToday{u8("Pin for today"), TaskPinPeriod::today};
    const Entry forWeek{u8("Pin for this week"), TaskPinPeriod::week};
    const Entry unpin{u8("Unpin"), std::nullopt, true};
    const struct
    {
        TaskPinClassification classification;
        QString label;
        QString compact;
        QList<Entry> menu;
    } cases[] = {
        {today, u8("Pinned: Today"), u8("Today"), {forWeek, unpin}},
        {week, u8("Pinned: This week"), u8("This week"), {forToday, unpin}},
        {review, u8("Still on today?"), u8("Still on today?"),
            {{u8("Keep for today"), std::nullopt, false, TaskPinReviewAction::keep},
                {u8("Not today"), std::nullopt, false, TaskPinReviewAction::clear}}},
        {none, u8("Not pinned"), u8("Pin"), {forToday, forWeek}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.label.toStdString());
        EXPECT_EQ(TaskPropertiesText::pinLabel(row.classification, false), row.label);
        EXPECT_EQ(TaskPropertiesText::pinLabel(row.classification, true), row.compact);
        // Whole lists are compared, so the order of the entries counts as much as their texts,
        // periods and actions.
        EXPECT_EQ(TaskPropertiesText::pinMenu(row.classification), row.menu);
    }
}

TEST(TaskPropertiesText, TheCompactDueLabelDropsOnlyTheCapitalisedDue)
{
    const auto due = [](const TaskItem &task, bool compact) {
        return TaskPropertiesText::dueLabel(task, propertiesNow, TaskCalendar{}, compact, propertiesEnglish);
    };
    EXPECT_EQ(due(propertiesTask(u8("2026-03-05")), true), u8("tomorrow"));
    EXPECT_EQ(due(propertiesTask(u8("2026-03-05")), false), u8("Due tomorrow"));
    // Compact mode takes off a leading "Due " and nothing else, so "Due tomorrow" shrinks to
    // "tomorrow" while the overdue text keeps its first word and the prompt to add a date stays
    // whole.
    EXPECT_EQ(due(propertiesTask(u8("2026-03-03")), true), u8("Overdue · Tue, Mar 3"));
    EXPECT_EQ(due(propertiesTask(), true), u8("Add due date"));
    EXPECT_EQ(due(propertiesTask(), false), u8("Add due date"));
}

TEST(TaskPropertiesText, TheReminderReadsItsMomentAndWhetherItWasSent)
{
    TaskItem task = propertiesTask(u8("2026-03-06"));
    EXPECT_EQ(TaskPropertiesText::reminderLabel(task, TaskCalendar{}, false, propertiesEnglish), u8("Add reminder"));
    EXPECT_EQ(TaskPropertiesText::reminderLabel(task, TaskCalendar{}, true, propertiesEnglish), u8("Remind"));
    task.reminder =
        TaskReminder{.taskId = u8("t1"), .remindAt = QDateTime(QDate(2026, 3, 6), QTime(8, 0), QTimeZone::utc())};
    // Once a moment is set it is shown in compact mode too; the short "Remind" stands alone while
    // there is none.
    EXPECT_EQ(TaskPropertiesText::reminderLabel(task, TaskCalendar{}, true, propertiesEnglish),
        u8("Remind Mar 6, 2026, 8:00 AM"));
    // Sending changes the verb and leaves the moment as it was.
    task.reminder->sent = true;
    EXPECT_EQ(TaskPropertiesText::reminderLabel(task, TaskCalendar{}, false, propertiesEnglish),
        u8("Reminded Mar 6, 2026, 8:00 AM"));

    // A finished task keeps the control while it still has a reminder and loses it as soon as the
    // reminder is gone.
    task.status = u8("done");
    EXPECT_TRUE(TaskPropertiesText::showsReminder(task)) << "shown, disabled, while it has one";
    task.reminder.reset();
    EXPECT_FALSE(TaskPropertiesText::showsReminder(task));
}

TEST(TaskDueSheetState, StartsFromTheTasksDayAndTime)
{
    const TaskCalendar utc{};
    // With no due date the sheet opens on the day of now, 4 March, with the time switched off and
    // 9:00 ready for when it is switched on.
    EXPECT_EQ(TaskDueSheetState::of(propertiesTask(), propertiesNow, utc),
        (TaskDueSheetState{QDate(2026, 3, 4), false, QTime(9, 0)}));
    EXPECT_EQ(TaskDueSheetState::of(propertiesTask(u8("2026-03-09")), propertiesNow, utc),
        (TaskDueSheetState{QDate(2026, 3, 9), false, QTime(9, 0)}));
    const TaskDueSheetState timed =
        TaskDueSheetState::of(propertiesTask(u8("2026-03-09"), u8("14:30")), propertiesNow, utc);
    EXPECT_EQ(timed, (TaskDueSheetState{QDate(2026, 3, 9), true, QTime(14, 30)}));
    EXPECT_EQ(timed.dueDate().rawValue(), u8("2026-03-09"));
    EXPECT_EQ(timed.dueTime(), u8("14:30"));
    // The sheet holds a time even while the switch is off, so dueTime() has to go by the switch:
    // 7:05 with it off saves no time.
    EXPECT_EQ((TaskDueSheetState{QDate(2026, 3, 9), false, QTime(7, 5)}).dueTime(), std::nullopt);
    // Hours are padded to two digits in the saved text.
    EXPECT_EQ((TaskDueSheetState{QDate(2026, 3, 9), true, QTime(7, 5)}).dueTime(), u8("07:05"));
}

TEST(TaskDueSheetState, NineOClockOnAClockChangeDayIsNineOnTheClock)
{
    // Los Angeles springs forward on 8 March 2026: the day is 23 hours long.
    const TaskCalendar pacific{.zone = QTimeZone("America/Los_Angeles")};
    // The clocks skip from 2:00 to 3:00 that night, so midnight plus nine elapsed hours would read
    // 10:00. The start time has to be a clock reading rather than an offset.
    const TaskDueSheetState state = TaskDueSheetState::of(propertiesTask(u8("2026-03-08")), propertiesNow, pacific);
    EXPECT_EQ(state.time, QTime(9, 0));
    EXPECT_EQ(state.day, QDate(2026, 3, 8));
}

TEST(TaskDueSheetState, TheReminderSheetStartsAheadOfNow)
{
    const QDateTime inThreeDays = propertiesNow.addDays(3);
    // A moment still ahead is kept as it is; one that has passed, even by a minute, or none at all
    // gives an hour from now, which is 11:00 here.
    EXPECT_EQ(initialReminderMoment(inThreeDays, propertiesNow), inThreeDays);
    EXPECT_EQ(initialReminderMoment(propertiesNow.addSecs(-60), propertiesNow), propertiesNow.addSecs(3600));
    EXPECT_EQ(initialReminderMoment(std::nullopt, propertiesNow), propertiesNow.addSecs(3600));
}

} // namespace
