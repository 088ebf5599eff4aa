/*
 * Checks the pure functions that turn task list data into what the list and board show: section
 * titles, the text of an empty list, column widths and the wording of counts. They take plain
 * values and need no view model, so each test is a table or a few direct calls.
 */
#include "viewmodels/tasks/TaskListSections.h"

#include "viewmodels/tasks/BoardColumn.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

TaskItem listSectionTask(const QString &id)
{
    TaskItem task;
    task.id = id;
    return task;
}

QStringList listSectionTitles(const QList<tasklist::Section> &sections)
{
    QStringList titles;
    // The suffix makes the new-task line part of the compared text, so one string checks the
    // titles, their order and where the line appears.
    for (const tasklist::Section &section : sections)
        titles.append(section.title + (section.showsNewTaskLine ? QStringLiteral("+line") : QString()));
    return titles;
}

TEST(TaskListSectionsTest, ShowsSectionsWithTasksAndAnEmptyOpenOnlyInALoadedWyrle)
{
    const QList<TaskItem> none;
    const QList<TaskItem> one{listSectionTask(QStringLiteral("a"))};
    const QList<TaskListGroupedTasks> needsYouAndDone{{TaskListGroup::needsYou, one}, {TaskListGroup::done, one}};
    const QList<TaskListGroupedTasks> openOnly{{TaskListGroup::open, one}};
    const QList<TaskListGroupedTasks> noGroups;
    // A loaded wyrle gets Open with its new-task line even when no task is open: the first row has
    // only needsYou and done tasks yet expects Open+line. Before loading, or outside a wyrle, an
    // Open without tasks is left out. Done tasks form no section; doneTasks returns them
    // separately.
    const struct
    {
        const QList<TaskItem> &today;
        const QList<TaskItem> &week;
        const QList<TaskListGroupedTasks> &grouped;
        bool wyrle;
        bool loaded;
        const char *titles;
    } cases[] = {
        {none, none, needsYouAndDone, true, true, "Needs you,Open+line"},
        {none, none, needsYouAndDone, true, false, "Needs you"},
        {none, none, needsYouAndDone, false, true, "Needs you"},
        {one, one, openOnly, false, true, "Today,This week,Open"},
        {one, none, openOnly, true, true, "Today,Open+line"},
        {none, none, noGroups, true, true, "Open+line"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(listSectionTitles(tasklist::sections({.pinnedToday = c.today,
                                        .pinnedThisWeek = c.week,
                                        .grouped = c.grouped,
                                        .isWyrleScope = c.wyrle,
                                        .hasLoaded = c.loaded}))
                      .join(u','),
            QString::fromUtf8(c.titles));
    EXPECT_EQ(tasklist::doneTasks(needsYouAndDone).size(), 1);
    EXPECT_TRUE(tasklist::doneTasks(openOnly).isEmpty());
}

TEST(TaskListSectionsTest, DescribesTheEmptyListOnlyOnceLoadedAndEmptyByScope)
{
    // The first argument picks the text by scope, the second says whether the list has loaded and
    // the third whether it holds tasks. An empty list that has not loaded may still receive tasks,
    // so it gets no text.
    EXPECT_EQ(tasklist::emptyDescription(true, true, false),
        QStringLiteral("Add one with New task, or ask Ombry in a thread."));
    EXPECT_EQ(tasklist::emptyDescription(false, true, false),
        QStringLiteral("Tasks from your threads in every wyrle show here."));
    EXPECT_EQ(tasklist::emptyDescription(true, false, false), std::nullopt);
    EXPECT_EQ(tasklist::emptyDescription(true, true, true), std::nullopt);
}

TEST(TaskListSectionsTest, SizesBoardColumnsToShareTheBoardDownToTheirMinimum)
{
    // The widths fit (board - 36) / 4, held to at least 220: 1000 gives 964 / 4 = 241, 916 gives
    // exactly 220, and 800 gives 191, which is raised to 220. A board of zero or less gets 240
    // instead of the minimum.
    const struct
    {
        double board;
        double column;
    } cases[] = {{0, 240}, {-5, 240}, {1000, 241}, {800, 220}, {916, 220}, {1236, 300}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(tasklist::boardColumnWidth(c.board), c.column) << c.board;
}

TEST(TaskListSectionsTest, CountsAColumnsTasksInItsNameAndTheDoneToggle)
{
    // A count of 1 takes the singular, while 0 reads as tasks.
    EXPECT_EQ(tasklist::boardColumnAccessibleName(BoardColumn::stage(TaskStage::backlog), 1),
        QStringLiteral("To do, 1 task"));
    EXPECT_EQ(tasklist::boardColumnAccessibleName(BoardColumn::stage(TaskStage::review), 2),
        QStringLiteral("Review, 2 tasks"));
    EXPECT_EQ(tasklist::boardColumnAccessibleName(BoardColumn::done(), 0), QStringLiteral("Done, 0 tasks"));
    // The visible text sets the count off with a dot and the accessible name with a comma. Whether
    // the done tasks are shown is told by the value, so the name stays the same when toggled.
    EXPECT_EQ(tasklist::doneToggleText(3), QStringLiteral("Done · 3"));
    EXPECT_EQ(tasklist::doneToggleAccessibleName(3), QStringLiteral("Done, 3"));
    EXPECT_EQ(tasklist::doneToggleValue(false), QStringLiteral("Hidden"));
    EXPECT_EQ(tasklist::doneToggleValue(true), QStringLiteral("Shown"));
}

} // namespace
} // namespace quorell
