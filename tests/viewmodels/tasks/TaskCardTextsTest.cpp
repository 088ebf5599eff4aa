/*
 * Covers the texts and choices a task card offers: its title, the columns it can move to, its
 * spoken value, its accessible actions and its row of labels. The move targets feed the menu
 * actions, from which the accessible actions are derived, so a change to the columns shows up in
 * both tests.
 */
#include "viewmodels/tasks/TaskCardTexts.h"

#include "viewmodels/tasks/TaskLabelTexts.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

TaskItem cardTextsTask(std::optional<QString> status, std::optional<QString> stage)
{
    TaskItem task;
    task.id = QStringLiteral("t1");
    task.status = std::move(status);
    task.payload.stage = std::move(stage);
    return task;
}

// Keeps the order of the columns, so comparing the ids also checks the order in which they are
// offered.
QStringList cardColumnIds(const QList<BoardColumn> &columns)
{
    QStringList ids;
    for (const BoardColumn &column : columns)
        ids.append(column.id());
    return ids;
}

TEST(TaskCardTextsTest, MovesToEveryOtherColumnAndReadsItsOwn)
{
    using P = TaskPinClassification;
    // A status of "done" or "closed" decides the column whatever the stage says: "done" with stage
    // "review" reads Done and still offers review as a target. Otherwise a missing or unknown
    // stage counts as backlog, read as "To do". The today and week pins are spoken before the
    // column; none and review add nothing.
    const struct
    {
        const char *name;
        std::optional<QString> status;
        std::optional<QString> stage;
        P pin;
        QStringList targets;
        QString value;
    } cases[] = {
        {"done", QStringLiteral("done"), QStringLiteral("review"), P::none,
            {QStringLiteral("backlog"), QStringLiteral("in_progress"), QStringLiteral("review")},
            QStringLiteral("Done")},
        {"closed", QStringLiteral("closed"), std::nullopt, P::none,
            {QStringLiteral("backlog"), QStringLiteral("in_progress"), QStringLiteral("review")},
            QStringLiteral("Done")},
        {"no stage", std::nullopt, std::nullopt, P::week,
            {QStringLiteral("in_progress"), QStringLiteral("review"), QStringLiteral("done")},
            QStringLiteral("This week, To do")},
        {"unknown stage", QStringLiteral("open"), QStringLiteral("blocked"), P::review,
            {QStringLiteral("in_progress"), QStringLiteral("review"), QStringLiteral("done")}, QStringLiteral("To do")},
        {"in progress", QStringLiteral("open"), QStringLiteral("in_progress"), P::today,
            {QStringLiteral("backlog"), QStringLiteral("review"), QStringLiteral("done")},
            QStringLiteral("Today, In progress")},
        {"review", QStringLiteral("open"), QStringLiteral("review"), P::none,
            {QStringLiteral("backlog"), QStringLiteral("in_progress"), QStringLiteral("done")},
            QStringLiteral("Review")},
    };
    for (const auto &c : cases) {
        const TaskItem task = cardTextsTask(c.status, c.stage);
        EXPECT_EQ(cardColumnIds(taskCardMoveTargets(task)), c.targets) << c.name;
        EXPECT_EQ(taskCardAccessibleValue(task, c.pin), c.value) << c.name;
    }
    // A card says "Untitled" for a missing title, shorter than the "Untitled task" of the
    // announcements.
    EXPECT_EQ(taskCardTitle(TaskItem{}), QStringLiteral("Untitled"));
}

TEST(TaskCardTextsTest, AccessibleActionsLeaveOutTalkingOnAnothersThread)
{
    // The task sits in review, so "Move to Review" must be absent from the actions below.
    TaskItem task = cardTextsTask(QStringLiteral("open"), QStringLiteral("review"));
    const auto names = [](const TaskMenuActions &actions) {
        QStringList titles;
        for (const TaskMenuItem &item : taskCardAccessibleActions(actions))
            titles.append(item.title);
        return titles;
    };
    // The entries common to all three checks, in order; just the last entry, about the thread,
    // varies.
    const QStringList body{QStringLiteral("Details"), QStringLiteral("Pin for today"),
        QStringLiteral("Pin for this week"), QStringLiteral("Move to To do"), QStringLiteral("Move to In progress"),
        QStringLiteral("Move to Done")};
    TaskMenuActions actions{.task = task, .moveTargets = taskCardMoveTargets(task)};
    EXPECT_EQ(names(actions), body + QStringList{QStringLiteral("Talk it through")});
    // A handoff that is working turns "Talk it through" into "Open thread".
    actions.handoff = TaskHandoff::working;
    EXPECT_EQ(names(actions), body + QStringList{QStringLiteral("Open thread")});
    // The handoff is still working here, yet the thread entry goes: whose thread it is outweighs
    // the state of the handoff.
    actions.task.threadIsAnothers = true;
    EXPECT_EQ(names(actions), body);
}

TEST(TaskLabelTextsTest, ThreeChipsThenTheRestBehindACount)
{
    // Names run from l1 to l<count>, so a label that is lost, repeated or out of order breaks the
    // comparisons below.
    const auto labels = [](int count) {
        QList<TaskLabel> list;
        for (int i = 1; i <= count; ++i)
            list.append(TaskLabel{.name = QStringLiteral("l%1").arg(i), .color = QStringLiteral("#123")});
        return list;
    };
    // Up to three labels are all chips and leave the overflow texts empty. With 7 labels, 3 are
    // chips and 7 - 3 = 4 go behind "+4", while the compact title counts all 7.
    const struct
    {
        int count;
        qsizetype chips;
        QString title;
        QString spoken;
        QString compact;
    } cases[] = {
        {0, 0, QString(), QString(), QStringLiteral("0 labels")},
        {1, 1, QString(), QString(), QStringLiteral("1 label")},
        {3, 3, QString(), QString(), QStringLiteral("3 labels")},
        {4, 3, QStringLiteral("+1"), QStringLiteral("1 more labels"), QStringLiteral("4 labels")},
        {7, 3, QStringLiteral("+4"), QStringLiteral("4 more labels"), QStringLiteral("7 labels")},
    };
    for (const auto &c : cases) {
        const QList<TaskLabel> all = labels(c.count);
        const TaskLabelsRow row = taskLabelsRow(all);
        // first() and sliced() cut at the same index, so chips and overflow together must hold
        // each label exactly once.
        EXPECT_EQ(row.chips, all.first(c.chips)) << c.count;
        EXPECT_EQ(row.overflow, all.sliced(c.chips)) << c.count;
        EXPECT_EQ(row.overflowTitle, c.title) << c.count;
        EXPECT_EQ(row.overflowAccessibleName, c.spoken) << c.count;
        EXPECT_EQ(taskLabelsCompactTitle(all.size()), c.compact) << c.count;
    }
}

} // namespace
} // namespace quorell
