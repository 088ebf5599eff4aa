/*
 * Loads tasks into the fixture's page, shows a board over it and checks how status, stage, sort
 * and label filter turn into columns, counts and cards. Changes go in through the page or through
 * drops on a column, and the board has to follow once events are pumped. Long columns get
 * particular care, because their cards are built in parts and the whole page scrolls instead of
 * single columns.
 */
#include "ui/tasks/TaskBoardContent.h"

#include "tests/ui/KeyboardStops.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/DropEvents.h"
#include "tests/ui/SavedGrab.h"
#include "tests/viewmodels/tasks/TaskActionsFixture.h"
#include "ui/tasks/BoardColumnView.h"
#include "ui/tasks/NewTaskLine.h"
#include "ui/tasks/TaskCard.h"
#include "ui/tasks/TaskDoneToggle.h"
#include "viewmodels/tasks/TasksPageNewTask.h"

#include <QtCore/QMimeData>
#include <QtWidgets/QScrollBar>

#include <chrono>

namespace quorell::test {
namespace {

class TaskBoardContentTest : public TaskActionsFixture
{
protected:
    // Where the widget lies on the board's body, whatever it stands in.
    static QRect boardRect(const TaskBoardContent &board, const QWidget &widget)
    {
        // Coordinates on the body do not change as the board scrolls, so widgets with different
        // parents can be compared directly. Whether something is in sight has to be measured
        // against the viewport instead.
        return QRect(widget.mapTo(board.widget(), QPoint()), widget.size());
    }

    AppTheme theme;
};

TEST_F(TaskBoardContentTest, NamesEachColumnWithItsCountAndFoldsDoneToItsHeader)
{
    // Task d has the stage review but the status done, and the status wins: Review counts 2 and
    // Done counts 1. In progress gets no task and must still appear, with 0.
    loadPage({stagedTask(QStringLiteral("a"), QStringLiteral("open"), QStringLiteral("backlog")),
        stagedTask(QStringLiteral("b"), QStringLiteral("open"), QStringLiteral("review")),
        stagedTask(QStringLiteral("c"), QStringLiteral("open"), QStringLiteral("review")),
        stagedTask(QStringLiteral("d"), QStringLiteral("done"), QStringLiteral("review"))});
    TaskBoardContent board(*page, clock);
    board.resize(1100, 600);
    board.show();
    pumpEvents();
    EXPECT_TRUE(test::unnamedScrollStopsIn(board).isEmpty()) << "Tab goes to the cards, not to the board or its row";
    QStringList names;
    for (qsizetype index = 0; index < 4; ++index)
        names << board.column(index).objectName() + u'=' + board.column(index).accessibleName();
    EXPECT_EQ(names,
        (QStringList{QStringLiteral("board-column:backlog=To do, 1 task"),
            QStringLiteral("board-column:in_progress=In progress, 0 tasks"),
            QStringLiteral("board-column:review=Review, 2 tasks"), QStringLiteral("board-column:done=Done, 1 task")}));
    EXPECT_EQ(board.doneToggle().text(), QStringLiteral("Done · 1"));
    EXPECT_EQ(board.doneToggle().accessibleDescription(), QStringLiteral("Hidden"));

    // Folded, the Done column is its toggle on the column's ground, at the
    // top of the row, as tall as the toggle and the column's inset.
    BoardColumnView &done = board.column(3);
    ASSERT_TRUE(done.isVisibleTo(&board));
    EXPECT_TRUE(done.isAncestorOf(&board.doneToggle()));
    EXPECT_TRUE(done.isCollapsed());
    // A folded column still has its card, only hidden. The lookup result is used without a null
    // check, so the card must be built even while folded.
    EXPECT_FALSE(done.card(QStringLiteral("d"))->isVisibleTo(&board));
    EXPECT_EQ(done.height(), board.doneToggle().height() + 12);
    EXPECT_EQ(done.y(), board.column(0).y());
    // Open columns stand the height of the row, an empty one too.
    EXPECT_EQ(board.column(1).height(), board.column(0).height());
    EXPECT_GT(board.column(1).height(), done.height());
    grabAndSave(board, QStringLiteral("tasks-board"));

    // Folding is state of the page, not of the toggle widget, so changing it there must reach the
    // column, the card and the toggle's description.
    page->toggleDone();
    pumpEvents();
    EXPECT_FALSE(done.isCollapsed());
    EXPECT_TRUE(done.card(QStringLiteral("d"))->isVisibleTo(&board));
    EXPECT_EQ(board.doneToggle().accessibleDescription(), QStringLiteral("Shown"));
    EXPECT_EQ(done.height(), board.column(0).height());
}

TEST_F(TaskBoardContentTest, ToDoHoldsTheNewTaskLineUnderItsTitleAndOverItsCards)
{
    loadPage({stagedTask(QStringLiteral("a"), QStringLiteral("open"), QStringLiteral("backlog"))});
    TaskBoardContent board(*page, clock);
    board.resize(1100, 600);
    board.show();
    pumpEvents();
    BoardColumnView &toDo = board.column(0);
    NewTaskLine *line = board.newTaskLine();
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(toDo.isAncestorOf(line));
    // The line and the card sit at different depths in the column, so both are mapped to the body
    // before their edges are compared.
    const QRect lineRect = boardRect(board, *line);
    const QRect columnRect = boardRect(board, toDo);
    EXPECT_GT(lineRect.top(), columnRect.top() + 20) << "the title stands above the line";
    EXPECT_LT(lineRect.bottom(), boardRect(board, *toDo.card(QStringLiteral("a"))).top());
    EXPECT_TRUE(columnRect.contains(lineRect));
}

TEST_F(TaskBoardContentTest, ALongColumnMakesThePageScrollRatherThanCutItsLastCard)
{
    QList<TaskItem> many;
    // Fourteen cards are taller than the 500 pixel window, which forces the scrolling this test is
    // about.
    for (int index = 0; index < 14; ++index)
        many.append(stagedTask(QStringLiteral("t%1").arg(index), QStringLiteral("open"), QStringLiteral("backlog")));
    loadPage(many);
    TaskBoardContent board(*page, clock);
    board.resize(1100, 500);
    board.show();
    pumpEvents();
    const BoardColumnView &toDo = board.column(0);
    TaskCard &last = *toDo.cards().last();
    // Counts on the column being a direct child of the widget that the row scrolls. One more
    // wrapper between them would make this a different widget.
    const QWidget &row = *toDo.parentWidget()->parentWidget(); // the row's viewport
    EXPECT_LE(boardRect(board, last).bottom(), boardRect(board, row).bottom()) << "the last card lies inside the row";
    EXPECT_GT(board.verticalScrollBar()->maximum(), 0);
    board.ensureWidgetVisible(&last);
    pumpEvents();
    // Measured on the viewport this time, since a rectangle on the body would be the same before
    // and after scrolling.
    const QRect seen = QRect(last.mapTo(board.viewport(), QPoint()), last.size());
    EXPECT_TRUE(board.viewport()->rect().contains(seen));
}

// The length of "To do": a column built whole, and one whose foot is not built yet.
class TaskBoardRevealTest : public TaskBoardContentTest, public ::testing::WithParamInterface<int>
{};

// Runs once per length listed in the instantiation below, so the new card is looked for in a
// column of 14 and in one of 120.
TEST_P(TaskBoardRevealTest, ACardTheNewTaskLineAddsComesIntoViewMarked)
{
    QList<TaskItem> many;
    for (int index = 0; index < GetParam(); ++index)
        many.append(stagedTask(QStringLiteral("t%1").arg(index), QStringLiteral("open"), QStringLiteral("backlog")));
    loadPage(many);
    // Oldest first, the new task lands at the foot of the long column.
    page->setSort(TaskSort::oldest);
    TaskBoardContent board(*page, clock);
    board.resize(1100, 500);
    board.show();
    pumpEvents();
    // Gives null both when the card is not built yet and when any part of it lies outside the
    // viewport. It looks the card up afresh on each call, so it can be polled while the board
    // builds and scrolls.
    const auto seenCard = [&]() -> TaskCard * {
        TaskCard *card = board.column(0).card(QStringLiteral("n1"));
        const bool seen =
            card && board.viewport()->rect().contains(QRect(card->mapTo(board.viewport(), QPoint()), card->size()));
        return seen ? card : nullptr;
    };

    // Submitting through the page skips the line's widget, so the board has to learn of the new
    // card from the page alone.
    page->newTask().setTitle(QStringLiteral("Later"));
    page->newTask().submit();
    ASSERT_NO_FATAL_FAILURE(awaitCalls(creates, 1));
    TaskItem created = stagedTask(QStringLiteral("n1"), QStringLiteral("open"), QStringLiteral("backlog"));
    // One day later than the other tasks makes this the newest, so oldest first puts it last. With
    // an equal time its place would not follow from the sort by date.
    created.createdAt = created.createdAt.addDays(1);
    creates.calls[0].reply.finish(created);
    ASSERT_TRUE(pumpUntil([&] { return seenCard() != nullptr; }));
    EXPECT_EQ(board.column(0).cards().last(), seenCard());
    EXPECT_TRUE(seenCard()->fields().isJustAdded);
    grabAndSave(board, QStringLiteral("tasks-board-added-%1").arg(GetParam()));

    // The mark goes out by the clock handed to the board, so moving that clock two seconds on
    // replaces a real wait.
    clock.advance(std::chrono::seconds(2));
    ASSERT_TRUE(pumpUntil([&] { return !board.column(0).card(QStringLiteral("n1"))->fields().isJustAdded; }));
}

INSTANTIATE_TEST_SUITE_P(ColumnLengths, TaskBoardRevealTest, ::testing::Values(14, 120));

// A long column builds the cards near what is shown and is named for every
// task it holds; scrolling the page down builds the rest in order.
TEST_F(TaskBoardContentTest, ALongColumnBuildsItsCardsAsAPersonScrollsDown)
{
    QList<TaskItem> many;
    for (int index = 0; index < 150; ++index)
        many.append(stagedTask(QStringLiteral("t%1").arg(index), QStringLiteral("open"), QStringLiteral("backlog")));
    loadPage(many);
    page->setSort(TaskSort::oldest);
    TaskBoardContent board(*page, clock);
    board.resize(1100, 500);
    board.show();
    pumpEvents();
    const BoardColumnView &toDo = board.column(0);
    EXPECT_EQ(toDo.accessibleName(), QStringLiteral("To do, 150 tasks"));
    // Kept to show at the end that building the rest leaves the cards already there in place, not
    // replaced by new ones.
    TaskCard *first = toDo.card(QStringLiteral("t0"));
    ASSERT_NE(first, nullptr);
    EXPECT_LT(toDo.cards().size(), 100) << "cards far below the window wait";
    EXPECT_EQ(toDo.card(QStringLiteral("t149")), nullptr);

    QScrollBar &bar = *board.verticalScrollBar();
    // The maximum is read again on each turn because the column can change height as cards are
    // built. The limit of 40 turns ends the loop even if the last card never comes.
    for (int step = 0; step < 40 && !toDo.card(QStringLiteral("t149")); ++step) {
        bar.setValue(bar.maximum());
        pumpEvents();
    }
    // The loop stops once t149 exists; the count of 150 shows that no card before it was skipped.
    ASSERT_EQ(toDo.cards().size(), 150);
    EXPECT_EQ(toDo.cards().first(), first);
    EXPECT_EQ(toDo.cards().last(), toDo.card(QStringLiteral("t149")));
    EXPECT_EQ(toDo.accessibleName(), QStringLiteral("To do, 150 tasks"));
    EXPECT_FALSE(toDo.unbuiltCards().isVisibleTo(&board));
}

TEST_F(TaskBoardContentTest, ACardDroppedOnAnotherColumnMovesItsTaskThere)
{
    loadPage({stagedTask(QStringLiteral("a"), QStringLiteral("open"), QStringLiteral("backlog"))});
    TaskBoardContent board(*page, clock);
    board.resize(1100, 600);
    board.show();
    pumpEvents();
    const std::unique_ptr<QMimeData> dragged = board.column(0).card(QStringLiteral("a"))->dragData();
    QMimeData unknown;
    unknown.setText(QStringLiteral("no such task"));
    // Text that names no task is let in while it hovers and turned down only at the drop, so the
    // id is judged at the drop.
    const test::DropTaken refused = test::dropOn(board.column(2), unknown);
    EXPECT_TRUE(refused.entered);
    EXPECT_FALSE(refused.dropped);
    EXPECT_TRUE(test::dropOn(board.column(0), *dragged).dropped) << "its own column takes it and keeps it";
    // A drop on the task's own column must send nothing. Settling first gives a stray update time
    // to show up before the list is checked for being empty.
    settle();
    EXPECT_TRUE(updates.calls.isEmpty());

    EXPECT_TRUE(test::dropOn(board.column(2), *dragged).dropped);
    ASSERT_NO_FATAL_FAILURE(awaitCalls(updates, 1));
    EXPECT_TRUE(updates.calls[0].args.contains(QStringLiteral("\"stage\":\"review\"")))
        << updates.calls[0].args.toStdString();
}

TEST_F(TaskBoardContentTest, ALabelFilterCountsOnlyTheLabelledTasks)
{
    TaskItem labelled = stagedTask(QStringLiteral("a"), QStringLiteral("open"), QStringLiteral("backlog"));
    // The item is optional and the next line dereferences it, so it has to be set before labels
    // can be assigned.
    labelled.payload.item = TaskGatheredItem{};
    labelled.payload.item->labels = QList<TaskLabel>{TaskLabel{.name = QStringLiteral("bug")}};
    loadPage({labelled, stagedTask(QStringLiteral("b"), QStringLiteral("open"), QStringLiteral("backlog"))});
    TaskBoardContent board(*page, clock);
    board.show();
    // Filtering comes after the board is shown, so the count must change on a live board. Task b
    // has no item at all and drops out, leaving 1 of 2.
    page->filterByLabel(QStringLiteral("bug"));
    pumpEvents();
    EXPECT_EQ(board.column(0).accessibleName(), QStringLiteral("To do, 1 task"));
}

} // namespace
} // namespace quorell::test
