#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tests/e2e/TasksSteps.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtCore/QJsonObject>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

#include <functional>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

class TaskBoardRoad : public testing::TestWithParam<QSize>
{};

const QByteArray boardRoadLaunchDate = "/api/v1/tasks/7d1e0c3a-0102-4b00-9000-620100000002";
const QByteArray boardRoadOnboarding = "/api/v1/tasks/7d1e0c3a-0103-4b00-9000-620100000003";
const QByteArray boardRoadLaunchNotes = "/api/v1/tasks/7d1e0c3a-0003-4b00-9000-000000000003";

// The card a task's title stands on, seen in the column with that id, or none.
QWidget *boardRoadCardIn(const Person &person, const QString &title, const QString &columnId)
{
    for (QWidget *seen : person.seenWithText(title)) {
        QWidget *card = Person::around(seen, QStringLiteral("TaskCard"));
        if (card && Person::around(card, QStringLiteral("board-column:") + columnId))
            return card;
    }
    return nullptr;
}

// Some text seen on the card holds part.
bool boardRoadCardShows(const Person &person, const QWidget &card, const QString &part)
{
    for (QWidget *seen : person.seenContaining(part)) {
        if (Person::around(seen, QStringLiteral("TaskCard")) == &card)
            return true;
    }
    return false;
}

// The title of a card seen on the board, to press as a person presses the card.
QWidget *boardRoadCardTitle(const Person &person, const QString &title)
{
    for (QWidget *seen : person.seenWithText(title)) {
        if (Person::around(seen, QStringLiteral("TaskCard")))
            return seen;
    }
    return nullptr;
}

// The bodies of the changes the backend got for one task.
QList<QJsonObject> boardRoadChanges(AppUnderTest &app, const QByteArray &path)
{
    QList<QJsonObject> bodies;
    for (const fake::Request &request : app.backend().requests("PATCH", path))
        bodies.append(requestJson(request));
    return bodies;
}

// Turns the wheel over the board's row, down (a negative direction) or sideways
// (negative: towards the right), until what the person looks for is seen.
testing::AssertionResult boardRoadTurnUntil(Person &person, QWidget *board, bool sideways, int direction,
    const std::function<bool()> &seen, const QString &what)
{
    for (int turn = 0; turn < 30 && !seen(); ++turn) {
        if (auto turned = sideways ? person.scrollSideways(board, direction) : person.scroll(board, direction); !turned)
            return turned;
    }
    if (seen())
        return testing::AssertionSuccess();
    person.look(QStringLiteral("failed-scrolling"));
    return testing::AssertionFailure() << "turned the wheel without seeing " << what.toStdString();
}

// The actions button of the card with that title, once seen.
QWidget *boardRoadActions(const Person &person, const QString &title)
{
    const QList<QWidget *> seen = person.seenNamed(QStringLiteral("Actions for ") + title);
    return seen.size() == 1 ? seen.first() : nullptr;
}

// In the popup menu open now, points at the submenu titled item and waits
// for it to open; then presses the entry of that submenu that starts with
// choice (an agent's row also shows its connection).
testing::AssertionResult boardRoadChooseInSubmenu(Person &person, const QString &item, const QString &choice)
{
    QMenu *menu = nullptr;
    if (auto shown = person.waitUntil(
            [&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr; },
            QStringLiteral("a menu"));
        !shown)
        return shown;
    QMenu *sub = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->text() == item && action->menu()) {
            sub = action->menu();
            const QPoint at = menu->actionGeometry(action).center();
            QTest::mouseMove(menu->windowHandle(), at);
            QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        }
    }
    if (!sub)
        return testing::AssertionFailure() << "no submenu \"" << item.toStdString() << "\" in the menu";
    QAction *chosen = nullptr;
    const auto offered = [&] {
        chosen = nullptr;
        for (QAction *action : sub->actions()) {
            if (sub->isVisible() && action->isEnabled() && action->text().startsWith(choice))
                chosen = action;
        }
        return chosen != nullptr;
    };
    if (auto found = person.waitUntil(offered, QStringLiteral("\"") + choice + QStringLiteral("\" in ") + item); !found)
        return found;
    const QPoint at = sub->actionGeometry(chosen).center();
    QTest::mouseMove(sub->windowHandle(), at);
    QTest::mouseClick(sub->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    return testing::AssertionSuccess();
}

// In the Studio's tasks a person switches to the board, moves a card on
// through its "…" menu and one to Done, shows the finished tasks, hands a
// task to the Editor agent from a card's context menu, and opens the Slack
// task whose message Slack gives only at the second reading.
TEST_P(TaskBoardRoad, APersonWorksTheStudiosTasksOnTheBoard)
{
    AppUnderTest app(GetParam(), QStringLiteral("task-board-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(openStudioTasks(person));
    QAbstractButton *board = tasksLayoutButton(person, QStringLiteral("tasks-layout-board"));
    ASSERT_TRUE(board);
    ASSERT_TRUE(person.click(board));
    ASSERT_TRUE(person.waitUntil(
        [&] { return boardRoadCardIn(person, QStringLiteral("Choose the launch date"), QStringLiteral("backlog")); },
        QStringLiteral("the launch date's card in To do")));
    person.look(QStringLiteral("board"));

    // "To do" is headed by its title, the new-task line under it, both on
    // the column; the folded Done column is its toggle.
    QPointer<QWidget> toDoTitle = person.waitToSee(QStringLiteral("To do"));
    QPointer<QWidget> newTask = person.waitToSee(QStringLiteral("New task"));
    ASSERT_TRUE(toDoTitle && newTask);
    EXPECT_TRUE(Person::around(newTask, QStringLiteral("board-column:backlog")));
    EXPECT_LT(person.seenRect(*toDoTitle).bottom(), person.seenRect(*newTask).top());
    // The wheel turns over the row of columns: the page scrolls down, the row sideways.
    QPointer<QWidget> boardArea = Person::around(toDoTitle, QStringLiteral("QScrollArea"));
    ASSERT_TRUE(boardArea);
    // A small window shows the first columns and, in sight, the bar that
    // scrolls the row; along it every heading reads whole.
    const auto seenWhole = [&](const QString &heading) {
        const QList<QWidget *> seen = person.seenWithText(heading);
        return !seen.isEmpty() && person.seenRect(*seen.first()).size() == seen.first()->size();
    };
    if (!seenWhole(QStringLiteral("Done · 1"))) {
        bool barSeen = false;
        for (const QScrollBar *bar : person.window().findChildren<QScrollBar *>()) {
            barSeen = barSeen
                || (bar->orientation() == Qt::Horizontal && bar->maximum() > bar->minimum()
                    && person.seenRect(*bar).size() == bar->size());
        }
        EXPECT_TRUE(barSeen) << "the row reaches past the window with nothing in sight to scroll it";
    }
    ASSERT_TRUE(boardRoadTurnUntil(
        person, boardArea, true, -1, [&] { return seenWhole(QStringLiteral("Done · 1")); },
        QStringLiteral("the Done column")));
    EXPECT_TRUE(seenWhole(QStringLiteral("Review")));
    QPointer<QWidget> doneToggle = person.waitToSee(QStringLiteral("Done · 1"));
    ASSERT_TRUE(doneToggle);
    EXPECT_TRUE(Person::around(doneToggle, QStringLiteral("board-column:done")));
    EXPECT_FALSE(person.seesText(QStringLiteral("Send the February update"))) << "finished tasks stay folded";
    person.look(QStringLiteral("done-folded"));

    // Moved on through the card's own menu.
    ASSERT_TRUE(boardRoadTurnUntil(
        person, boardArea, true, 1, [&] { return boardRoadActions(person, QStringLiteral("Choose the launch date")); },
        QStringLiteral("the launch date's card")));
    ASSERT_TRUE(person.choose(boardRoadActions(person, QStringLiteral("Choose the launch date")),
        QStringLiteral("Move to In progress")));
    ASSERT_TRUE(person.waitUntil(
        [&] {
            return boardRoadCardIn(person, QStringLiteral("Choose the launch date"), QStringLiteral("in_progress"));
        },
        QStringLiteral("the launch date's card in In progress")));
    const QList<QJsonObject> moved{QJsonObject{{QStringLiteral("stage"), QStringLiteral("in_progress")}}};
    EXPECT_EQ(boardRoadChanges(app, boardRoadLaunchDate), moved);
    person.look(QStringLiteral("moved"));

    // Finished from its menu, the card folds away into Done until the person
    // shows the finished tasks.
    ASSERT_TRUE(boardRoadTurnUntil(
        person, boardArea, false, -1,
        [&] { return boardRoadActions(person, QStringLiteral("Redraw the onboarding screens")); },
        QStringLiteral("the onboarding screens' card")));
    ASSERT_TRUE(person.choose(boardRoadActions(person, QStringLiteral("Redraw the onboarding screens")),
        QStringLiteral("Move to Done")));
    ASSERT_TRUE(person.waitUntil([&] { return person.countShowing(QStringLiteral("Done · 2")) == 1; },
        QStringLiteral("two finished tasks")));
    ASSERT_TRUE(boardRoadTurnUntil(
        person, boardArea, true, -1, [&] { return person.seesText(QStringLiteral("Done · 2")); },
        QStringLiteral("the Done column")));
    const QList<QJsonObject> finished{QJsonObject{{QStringLiteral("status"), QStringLiteral("done")}}};
    EXPECT_EQ(boardRoadChanges(app, boardRoadOnboarding), finished);
    EXPECT_FALSE(person.seesText(QStringLiteral("Redraw the onboarding screens")));
    ASSERT_TRUE(person.click(QStringLiteral("Done · 2")));
    ASSERT_TRUE(person.waitUntil(
        [&] {
            return boardRoadCardIn(person, QStringLiteral("Redraw the onboarding screens"), QStringLiteral("done"));
        },
        QStringLiteral("the finished card in Done")));
    EXPECT_TRUE(boardRoadCardIn(person, QStringLiteral("Send the February update"), QStringLiteral("done")));
    person.look(QStringLiteral("done-shown"));

    // Handed to the Editor from the card's context menu: the backend gets
    // the lead, the thread and the turn that does it.
    ASSERT_TRUE(boardRoadTurnUntil(
        person, boardArea, true, 1,
        [&] {
            const QWidget *card =
                boardRoadCardIn(person, QStringLiteral("Write the launch notes"), QStringLiteral("backlog"));
            return card && person.seenRect(*card).size() == card->size();
        },
        QStringLiteral("the whole launch notes' card")));
    QWidget *notes = boardRoadCardIn(person, QStringLiteral("Write the launch notes"), QStringLiteral("backlog"));
    ASSERT_TRUE(person.rightClick(notes));
    ASSERT_TRUE(boardRoadChooseInSubmenu(person, QStringLiteral("Do it for me…"), QStringLiteral("Editor")));
    ASSERT_TRUE(person.waitUntil(
        [&] {
            const QList<QJsonObject> changes = boardRoadChanges(app, boardRoadLaunchNotes);
            return !changes.isEmpty() && changes.last().contains(QStringLiteral("handoff_turn_id"));
        },
        QStringLiteral("the hand-off on the backend")));
    const QList<QJsonObject> handOff = boardRoadChanges(app, boardRoadLaunchNotes);
    ASSERT_EQ(handOff.size(), 3);
    EXPECT_EQ(handOff[0][QStringLiteral("lead_agent_id")].toString(),
        QStringLiteral("d4e5f6a7-0002-4b00-8000-000000000002"));
    EXPECT_TRUE(handOff[1][QStringLiteral("thread_id")].isString());
    EXPECT_FALSE(app.backend().requests("POST", "/api/v1/chat/turns").isEmpty());
    ASSERT_TRUE(person.waitUntil(
        [&] {
            QWidget *card =
                boardRoadCardIn(person, QStringLiteral("Write the launch notes"), QStringLiteral("backlog"));
            // The demo's agent may be done by the time the card redraws.
            return card
                && (boardRoadCardShows(person, *card, QStringLiteral("is on it"))
                    || boardRoadCardShows(person, *card, QStringLiteral("finished")));
        },
        QStringLiteral("the agent on the launch notes' card")))
        << person.seenTexts().join(u'|').toStdString();
    person.look(QStringLiteral("handed-off"));

    // The Slack task's detail: Slack gives nothing at first, then the message.
    ASSERT_TRUE(person.click(boardRoadCardTitle(person, QStringLiteral("Check the launch checklist"))));
    ASSERT_TRUE(person.waitToSeeContaining(QStringLiteral("Slack didn't return this message")));
    person.look(QStringLiteral("slack-unavailable"));
    ASSERT_TRUE(person.click(QStringLiteral("Try Again")));
    ASSERT_TRUE(
        person.waitToSeeContaining(QStringLiteral("Could someone check the launch checklist before Thursday?")));
    EXPECT_FALSE(person.seesTextContaining(QStringLiteral("Slack didn't return this message")));
    EXPECT_EQ(app.backend().requests("GET", "/api/v1/tasks/7d1e0c3a-6320-4b00-9000-000063200001/slack/message").size(),
        2);
    person.look(QStringLiteral("slack-message"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, TaskBoardRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
