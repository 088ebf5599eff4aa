#include "ui/tasks/TaskBoardContent.h"

#include "tests/ui/SavedGrab.h"
#include "tests/viewmodels/tasks/TaskActionsFixture.h"
#include "ui/tasks/BoardColumnView.h"
#include "ui/tasks/NewTaskLine.h"
#include "ui/tasks/TaskDoneToggle.h"

namespace quorell::test {
namespace {

class TaskBoardContentTest : public TaskActionsFixture
{
};

TEST_F(TaskBoardContentTest, NamesEachColumnWithItsCountAndFoldsDoneWhileHidden)
{
    loadPage({stagedTask(QStringLiteral("a"), QStringLiteral("open"), QStringLiteral("backlog")),
        stagedTask(QStringLiteral("b"), QStringLiteral("open"), QStringLiteral("review")),
        stagedTask(QStringLiteral("c"), QStringLiteral("open"), QStringLiteral("review")),
        stagedTask(QStringLiteral("d"), QStringLiteral("done"), QStringLiteral("review"))});
    TaskBoardContent board(*page, clock);
    board.resize(1100, 600);
    board.show();
    pumpEvents();
    QStringList names;
    for (qsizetype index = 0; index < 4; ++index)
        names << board.column(index).objectName() + u'=' + board.column(index).accessibleName();
    EXPECT_EQ(names,
        (QStringList{QStringLiteral("board-column:backlog=To do, 1 task"),
            QStringLiteral("board-column:in_progress=In progress, 0 tasks"),
            QStringLiteral("board-column:review=Review, 2 tasks"), QStringLiteral("board-column:done=Done, 1 task")}));
    EXPECT_EQ(board.doneToggle().text(), QStringLiteral("Done · 1"));
    EXPECT_EQ(board.doneToggle().accessibleDescription(), QStringLiteral("Hidden"));
    EXPECT_FALSE(board.column(3).isVisibleTo(&board));
    ASSERT_NE(board.newTaskLine(), nullptr);
    EXPECT_TRUE(board.column(0).parentWidget()->isAncestorOf(board.newTaskLine()));
    grabAndSave(board, QStringLiteral("tasks-board"));
}

TEST_F(TaskBoardContentTest, ALabelFilterCountsOnlyTheLabelledTasks)
{
    TaskItem labelled = stagedTask(QStringLiteral("a"), QStringLiteral("open"), QStringLiteral("backlog"));
    labelled.payload.item = TaskGatheredItem{};
    labelled.payload.item->labels = QList<TaskLabel>{TaskLabel{.name = QStringLiteral("bug")}};
    loadPage({labelled, stagedTask(QStringLiteral("b"), QStringLiteral("open"), QStringLiteral("backlog"))});
    TaskBoardContent board(*page, clock);
    board.show();
    page->filterByLabel(QStringLiteral("bug"));
    pumpEvents();
    EXPECT_EQ(board.column(0).accessibleName(), QStringLiteral("To do, 1 task"));
}

} // namespace
} // namespace quorell::test
