/*
 * Fixes the exact wording of the confirmations spoken after a task action, with and without a task
 * title. Each case calls one announcement function and compares the whole sentence.
 */
#include "viewmodels/tasks/TaskAnnouncements.h"

#include "viewmodels/tasks/BoardColumn.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

// std::nullopt means that the task has no title at all, which is the case the "Untitled task"
// wording covers.
TaskItem taskAnnouncementSubject(std::optional<QString> title)
{
    TaskItem task;
    task.id = QStringLiteral("t1");
    task.title = std::move(title);
    return task;
}

TEST(TaskAnnouncementsTest, NamesTheTaskOrUntitledTaskInEveryConfirmation)
{
    const TaskItem titled = taskAnnouncementSubject(QStringLiteral("Ship notes"));
    const TaskItem untitled = taskAnnouncementSubject(std::nullopt);
    // added() takes the title as a string and keeps its spaces: "Added " followed by "  two
    // spaces " gives three spaces in a row. reviewed() uses the singular for a count of 1, and
    // leads() and isOn() put the person before the task. A label filter of std::nullopt means the
    // filter was taken off.
    const struct
    {
        QString spoken;
        const char *expected;
    } cases[] = {
        {taskannouncement::markedDone(titled), "Marked Ship notes done"},
        {taskannouncement::reopened(titled), "Reopened Ship notes"},
        {taskannouncement::closed(untitled), "Closed Untitled task"},
        {taskannouncement::moved(titled, BoardColumn::stage(TaskStage::inProgress)), "Moved Ship notes to In progress"},
        {taskannouncement::moved(untitled, BoardColumn::done()), "Moved Untitled task to Done"},
        {taskannouncement::pinned(titled, TaskPinPeriod::today), "Pinned Ship notes for today"},
        {taskannouncement::pinned(untitled, TaskPinPeriod::week), "Pinned Untitled task for this week"},
        {taskannouncement::unpinned(titled), "Unpinned Ship notes"},
        {taskannouncement::leads(QStringLiteral("Ombry"), titled), "Ombry leads Ship notes"},
        {taskannouncement::isOn(QStringLiteral("Ombry"), untitled), "Ombry is on Untitled task"},
        {taskannouncement::added(QStringLiteral("  two  spaces ")), "Added   two  spaces "},
        {taskannouncement::reviewed(TaskPinReviewAction::keep, 2), "Kept for today 2 tasks"},
        {taskannouncement::reviewed(TaskPinReviewAction::keep, 1), "Kept for today 1 task"},
        {taskannouncement::reviewed(TaskPinReviewAction::clear, 3), "Cleared 3 tasks"},
        {taskannouncement::labelFilter(QStringLiteral("bug")), "Showing only tasks labelled bug"},
        {taskannouncement::labelFilter(std::nullopt), "Showing all tasks"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.spoken, QString::fromUtf8(c.expected));
}

} // namespace
} // namespace quorell
