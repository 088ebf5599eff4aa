/*
 * Drives the line that takes a new task inside real list and board widgets, over one page view
 * model that the fixture supplies. The focus request and the count of lines on show belong to that
 * page, so what one view does with them changes what the next view finds.
 */
#include "ui/tasks/NewTaskLine.h"

#include "tests/viewmodels/tasks/TaskActionsFixture.h"
#include "ui/tasks/TaskBoardContent.h"
#include "ui/tasks/TaskListContent.h"
#include "viewmodels/tasks/TasksPageNewTask.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

namespace quorell::test {
namespace {

class NewTaskLineTest : public TaskActionsFixture
{};

TEST_F(NewTaskLineTest, ARequestMadeBeforeAnyLineShowsFocusesTheFirstLineOnce)
{
    page->newTask().setFocusesWhenShown(true);
    TaskListContent list(*page, clock);
    list.show();
    list.activateWindow();
    pumpEvents();
    EXPECT_EQ(list.newTaskLine(), nullptr);
    // No line exists until tasks have loaded, even with the list on screen, so the request has to
    // outlast that gap.
    loadPage({});
    pumpEvents();
    ASSERT_NE(list.newTaskLine(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), &list.newTaskLine()->field());
    EXPECT_FALSE(page->newTask().focusesWhenShown());

    // The list has used up the request, so a board opened later on the same page must leave focus
    // alone.
    TaskBoardContent board(*page, clock);
    board.show();
    pumpEvents();
    ASSERT_NE(board.newTaskLine(), nullptr);
    EXPECT_FALSE(board.newTaskLine()->field().hasFocus());
    EXPECT_EQ(page->newTask().linesShowing(), 2);
    board.hide();
    EXPECT_EQ(page->newTask().linesShowing(), 1);
}

TEST_F(NewTaskLineTest, TypingATitleAndReturnAddsItAndEmptiesTheField)
{
    loadPage({});
    TaskListContent list(*page, clock);
    list.show();
    list.activateWindow();
    pumpEvents();
    ASSERT_NE(list.newTaskLine(), nullptr);
    QLineEdit &field = list.newTaskLine()->field();
    EXPECT_EQ(field.placeholderText(), QStringLiteral("New task"));
    field.setFocus();
    QTest::keyClicks(&field, QStringLiteral("Buy milk"));
    EXPECT_EQ(page->newTask().title(), QStringLiteral("Buy milk"));
    QTest::keyClick(&field, Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(awaitCalls(creates, 1));
    // The field is locked while the create call is open; only its reply clears the text and
    // unlocks it.
    EXPECT_FALSE(field.isEnabled());
    EXPECT_TRUE(creates.calls[0].args.contains(QStringLiteral("\"title\":\"Buy milk\"")))
        << creates.calls[0].args.toStdString();
    creates.calls[0].reply.finish(sampleTask(QStringLiteral("n1"), QStringLiteral("Buy milk")));
    ASSERT_TRUE(pumpUntil([&] { return field.text().isEmpty() && field.isEnabled(); }));
    EXPECT_EQ(announcer.texts(), QStringList{QStringLiteral("Added Buy milk")});
}

} // namespace
} // namespace quorell::test
