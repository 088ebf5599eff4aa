#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"

#include <QtWidgets/QAbstractButton>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

class TasksRoad : public testing::TestWithParam<QSize>
{
};

// The page's control a person finds by its accessible name, inside the page.
QAbstractButton *tasksRoadButton(const Person &person, const QString &objectName)
{
    for (QWidget *widget : person.seenNamed(objectName == QStringLiteral("tasks-layout-board") ? QStringLiteral("Board")
                                                                                                 : QStringLiteral("List"))) {
        if (widget->objectName() == objectName)
            return qobject_cast<QAbstractButton *>(widget);
    }
    return nullptr;
}

// The sidebar's "Tasks": the one seen furthest left (the overview has a
// "Tasks" heading too).
QWidget *tasksRoadSidebarItem(const Person &person)
{
    QWidget *leftmost = nullptr;
    for (QWidget *widget : person.seenWithText(QStringLiteral("Tasks"))) {
        if (!leftmost || widget->mapTo(widget->window(), QPoint()).x() < leftmost->mapTo(leftmost->window(), QPoint()).x())
            leftmost = widget;
    }
    return leftmost;
}

// A person opens their wyrle's tasks, switches to the board and back
// through the page's switch, and sorts through the sort menu.
TEST_P(TasksRoad, APersonOpensTheirWyrlesTasksAndShapesTheList)
{
    AppUnderTest app(GetParam(), QStringLiteral("tasks-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(switchToStudio(person));

    ASSERT_TRUE(person.waitToSee(QStringLiteral("5 open tasks")));
    ASSERT_TRUE(person.click(tasksRoadSidebarItem(person)));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Sort: Due date"), 10s));
    EXPECT_TRUE(person.seesText(QStringLiteral("Refresh")));
    person.look(QStringLiteral("tasks"));

    QAbstractButton *board = tasksRoadButton(person, QStringLiteral("tasks-layout-board"));
    ASSERT_TRUE(board);
    ASSERT_TRUE(person.click(board));
    ASSERT_TRUE(person.waitUntil([&] { return board->isChecked(); }, QStringLiteral("the board chosen")));
    person.look(QStringLiteral("board"));
    QAbstractButton *list = tasksRoadButton(person, QStringLiteral("tasks-layout-list"));
    ASSERT_TRUE(list);
    ASSERT_TRUE(person.click(list));
    ASSERT_TRUE(person.waitUntil([&] { return list->isChecked() && !board->isChecked(); },
        QStringLiteral("the list chosen again")));

    ASSERT_TRUE(person.choose(QStringLiteral("Sort: Due date"), QStringLiteral("Newest")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Sort: Newest")));
    person.look(QStringLiteral("sorted"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, TasksRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
