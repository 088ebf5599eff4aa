/*
 * Checks how a task is filed into a board column and that the four columns keep their order and
 * identity. The status is looked at first and the stage after it; a task that matches neither
 * lands in the backlog.
 */
#include "viewmodels/tasks/BoardColumn.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

TaskItem boardColumnTask(std::optional<QString> status, std::optional<QString> stage)
{
    TaskItem task;
    task.id = QStringLiteral("t1");
    task.status = std::move(status);
    task.payload.stage = std::move(stage);
    return task;
}

TEST(BoardColumnTest, FilesATaskByItsStatusThenItsExactStage)
{
    // Matching is case-sensitive: "closed" beats the stage "review" and gives done, while "Done"
    // does not count as finished, so its stage decides and gives review. "In_Progress" and
    // "blocked" name no column and fall back to backlog.
    const struct
    {
        std::optional<QString> status;
        std::optional<QString> stage;
        QString column;
    } cases[] = {
        {QStringLiteral("closed"), QStringLiteral("review"), QStringLiteral("done")},
        {QStringLiteral("done"), std::nullopt, QStringLiteral("done")},
        {QStringLiteral("Done"), QStringLiteral("review"), QStringLiteral("review")},
        {QStringLiteral("open"), QStringLiteral("in_progress"), QStringLiteral("in_progress")},
        {QStringLiteral("open"), QStringLiteral("In_Progress"), QStringLiteral("backlog")},
        {QStringLiteral("open"), QStringLiteral("blocked"), QStringLiteral("backlog")},
        {std::nullopt, std::nullopt, QStringLiteral("backlog")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BoardColumn(boardColumnTask(c.status, c.stage)).id(), c.column)
            << c.status.value_or(QStringLiteral("-")).toStdString() << " "
            << c.stage.value_or(QStringLiteral("-")).toStdString();
}

TEST(BoardColumnTest, ListsTheFourColumnsInOrderEachItsOwn)
{
    QStringList titles;
    for (const auto &column : BoardColumn::all())
        titles << column.title();
    EXPECT_EQ(titles,
        (QStringList{QStringLiteral("To do"), QStringLiteral("In progress"), QStringLiteral("Review"),
            QStringLiteral("Done")}));
    const auto review = BoardColumn::stage(TaskStage::review);
    EXPECT_NE(review, BoardColumn::done());
    // Equal columns must hash alike to work as hash keys; different hashes for unequal ones is a
    // stricter check, made here for this pair.
    EXPECT_NE(qHash(review), qHash(BoardColumn::done()));
    EXPECT_EQ(qHash(review), qHash(BoardColumn::stage(TaskStage::review)));
}

} // namespace
} // namespace quorell
