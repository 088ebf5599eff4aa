/*
 * Shows the board page at a narrow and a wide size and checks the bar that scrolls its row of
 * columns sideways. The bar and the row's own scroll bar are separate widgets that must agree, so
 * the test moves each one and looks at the other side.
 */
#include "ui/tasks/TaskBoardPage.h"

#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/viewmodels/tasks/TaskActionsFixture.h"
#include "ui/tasks/BoardColumnView.h"
#include "ui/tasks/TaskBoardContent.h"

#include <QtWidgets/QScrollBar>

namespace quorell::test {
namespace {

class TaskBoardPageTest : public TaskActionsFixture
{
protected:
    AppTheme theme;
};

// A row of columns wider than the page scrolls sideways by a bar at the
// page's foot, in sight however far down the columns reach, under the row
// and covering none of it; a row that fits has none.
TEST_F(TaskBoardPageTest, ARowWiderThanThePageScrollsSidewaysByABarInSight)
{
    QList<TaskItem> many;
    // All cards share one column to make it taller than the 400 pixel page, so the bar has to stay
    // in sight while the content runs on below.
    for (int index = 0; index < 14; ++index)
        many.append(stagedTask(QStringLiteral("t%1").arg(index), QStringLiteral("open"), QStringLiteral("review")));
    loadPage(many);
    TaskBoardPage board(*page, clock);
    const TaskBoardContent &content = board.content();
    const auto inBoard = [&board](const QWidget &widget) {
        return QRect(widget.mapTo(&board, QPoint()), widget.size());
    };
    // One board goes through both widths, so the second turn also proves that a bar once shown
    // goes away again.
    for (const int width : {560, 1100}) {
        SCOPED_TRACE(width);
        board.resize(width, 400);
        board.show();
        pumpEvents();
        const QRect pageSeen = inBoard(*content.viewport());
        // The row fits when the right edge of its last column lies within the row's own right
        // edge.
        const bool fits = inBoard(content.column(3)).right() <= inBoard(content.row()).right();
        const QScrollBar &sideways = board.sideways();
        if (width == 1100) {
            EXPECT_TRUE(fits);
            EXPECT_FALSE(sideways.isVisibleTo(&board)) << "the columns fit: nothing scrolls sideways";
            continue;
        }
        ASSERT_FALSE(fits);
        ASSERT_TRUE(sideways.isVisibleTo(&board));
        ASSERT_GT(content.verticalScrollBar()->maximum(), 0) << "the columns reach below the page's foot";
        const QRect bar = inBoard(sideways);
        EXPECT_TRUE(board.rect().contains(bar)) << "the bar lies in sight";
        EXPECT_FALSE(pageSeen.intersects(bar)) << "and covers none of the page";
        EXPECT_EQ(bar.left(), inBoard(content.row()).left()) << "under the row";
        EXPECT_EQ(bar.width(), content.row().width());
        const int before = inBoard(content.column(2)).left();
        board.sideways().setValue(sideways.maximum());
        pumpEvents();
        EXPECT_LT(inBoard(content.column(2)).left(), before) << "the bar scrolls the row";
        EXPECT_LE(inBoard(content.column(3)).right(), inBoard(content.row()).right()) << "to its end";
        // No events are pumped before the next check, so the bar has to follow at once, not on a
        // later pass of the event loop.
        content.row().horizontalScrollBar()->setValue(0);
        EXPECT_EQ(sideways.value(), 0) << "and follows the row scrolled otherwise";
        grabAndSave(board, QStringLiteral("tasks-board-sideways"));
    }
}

} // namespace
} // namespace quorell::test
