#include "tests/e2e/AccessibleReading.h"
#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tests/e2e/ShownWidgets.h"
#include "tests/e2e/TasksSteps.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtCore/QJsonArray>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

class TasksRoad : public testing::TestWithParam<QSize>
{};

// The mention rows of the page a person sees.
QList<QWidget *> mentionRowsShown(const Person &person)
{
    QList<QWidget *> rows;
    for (QWidget *widget : person.window().findChildren<QWidget *>()) {
        const QString name = widget->objectName();
        if ((name.startsWith(QStringLiteral("task-mention:")) || name.startsWith(QStringLiteral("slack-mention:")))
            && person.sees(*widget))
            rows.append(widget);
    }
    return rows;
}

// The buttons and the texts a person sees on the row.
QList<QWidget *> partsShownIn(QWidget &row)
{
    QList<QWidget *> parts;
    for (QWidget *part : row.findChildren<QWidget *>()) {
        const auto *label = qobject_cast<QLabel *>(part);
        if (part->isVisible() && (qobject_cast<QAbstractButton *>(part) || (label && !label->text().isEmpty())))
            parts.append(part);
    }
    return parts;
}

// A control of the row around inner whose object name starts with prefix:
// the row's tick ("task-tick:") beside the title a person reads.
QWidget *tasksRoadPartOfRow(QWidget *inner, const QString &prefix)
{
    QWidget *row = inner;
    while (row && !row->objectName().startsWith(QStringLiteral("task-row:")))
        row = row->parentWidget();
    if (!row)
        return nullptr;
    for (QWidget *part : row->findChildren<QWidget *>()) {
        if (part->isVisible() && part->objectName().startsWith(prefix))
            return part;
    }
    return nullptr;
}

// Scrolls the list, down and then up, until the person sees the widget.
testing::AssertionResult tasksRoadScrollTo(Person &person, QWidget *widget)
{
    QWidget *list = shownNamed<QWidget>(QStringLiteral("tasks-list"));
    if (!widget || !list)
        return testing::AssertionFailure() << "no list to scroll";
    const QPointer<QWidget> wanted = widget;
    const auto seen = [&] { return wanted && person.sees(*wanted); };
    if (seen())
        return testing::AssertionSuccess();
    for (const int direction : {-1, 1}) {
        if (person.scrollUntil(list, direction, seen, QStringLiteral("a part of the list")) && seen())
            return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << Person::describe(widget).toStdString() << " never scrolled into view";
}

// The list holds a row titled title, seen or scrolled away.
QPointer<QWidget> tasksRoadListed(const Person &person, const QString &title)
{
    for (QWidget *label : person.window().findChildren<QWidget *>(QStringLiteral("task-title"))) {
        QWidget *row = Person::around(label, QStringLiteral("TaskRow"));
        if (label->property("text").toString() == title && row && row->isVisible())
            return row;
    }
    return nullptr;
}

// The row titled title, scrolled into view: the list runs longer than a
// small window.
QPointer<QWidget> tasksRoadRow(Person &person, const QString &title)
{
    QPointer<QWidget> row;
    if (!person.waitUntil([&] { return (row = tasksRoadListed(person, title)) != nullptr; },
            QStringLiteral("the row of ") + title))
        return nullptr;
    return tasksRoadScrollTo(person, row) ? row : nullptr;
}

// Chooses item from the menu a right click on the row titled title opens.
testing::AssertionResult tasksRoadChooseFromRowMenu(Person &person, const QString &title, const QString &item)
{
    const QPointer<QWidget> row = tasksRoadRow(person, title);
    if (!row)
        return testing::AssertionFailure() << "the row of " << title.toStdString() << " never found";
    if (auto clicked = person.rightClick(row); !clicked)
        return clicked;
    if (auto shown =
            person.waitUntil([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; },
                QStringLiteral("the row's menu"));
        !shown)
        return shown;
    return person.click(item);
}

// Opens the detail of the row titled title.
testing::AssertionResult tasksRoadOpenDetail(Person &person, const QString &title)
{
    QPointer<QWidget> row = tasksRoadRow(person, title);
    if (!row)
        return testing::AssertionFailure() << "no row of " << title.toStdString();
    if (auto clicked = person.click(row); !clicked)
        return clicked;
    return person.waitUntil([] { return shownNamed<QDialog>(QStringLiteral("TaskDetailSheet")) != nullptr; },
        QStringLiteral("the detail of ") + title);
}

// The button of a row that reads text.
QAbstractButton *tasksRoadButtonIn(QWidget *row, const QString &text)
{
    for (QAbstractButton *button : row ? row->findChildren<QAbstractButton *>() : QList<QAbstractButton *>()) {
        if (button->isVisible() && button->text() == text)
            return button;
    }
    return nullptr;
}

// A person opens their wyrle's tasks, switches to the board and back
// through the page's switch, and sorts through the sort menu.
TEST_P(TasksRoad, APersonOpensTheirWyrlesTasksAndShapesTheList)
{
    AppUnderTest app(GetParam(), QStringLiteral("tasks-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(openStudioTasks(person));
    EXPECT_TRUE(person.seesText(QStringLiteral("Refresh")));
    person.look(QStringLiteral("tasks"));

    QAbstractButton *board = tasksLayoutButton(person, QStringLiteral("tasks-layout-board"));
    ASSERT_TRUE(board);
    ASSERT_TRUE(person.click(board));
    ASSERT_TRUE(person.waitUntil([&] { return board->isChecked(); }, QStringLiteral("the board chosen")));
    person.look(QStringLiteral("board"));
    QAbstractButton *list = tasksLayoutButton(person, QStringLiteral("tasks-layout-list"));
    ASSERT_TRUE(list);
    ASSERT_TRUE(person.click(list));
    ASSERT_TRUE(person.waitUntil([&] { return list->isChecked() && !board->isChecked(); },
        QStringLiteral("the list chosen again")));

    ASSERT_TRUE(person.choose(QStringLiteral("Sort: Due date"), QStringLiteral("Newest")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Sort: Newest")));
    person.look(QStringLiteral("sorted"));
}

// A person walks the list: adds a task with Return and sees it come into
// view at the end of the open ones, ticks it done and finds it under the
// finished ones, pins another for today from its menu, keeps
// yesterday's pin, filters by a label and clears the filter.
TEST_P(TasksRoad, APersonAddsTicksPinsReviewsAndFiltersTasks)
{
    AppUnderTest app(GetParam(), QStringLiteral("tasks-road-walk"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(openStudioTasks(person));
    const QString studio = QStringLiteral("a3e5c7d9-2b4f-4a6c-9e8d-1c3b5d7f9a22");

    // Oldest first, a new task goes to the end of the open ones.
    ASSERT_TRUE(person.choose(QStringLiteral("Sort: Due date"), QStringLiteral("Oldest")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Sort: Oldest")));

    // The new-task line, Return.
    QPointer<QLineEdit> newTask;
    ASSERT_TRUE(person.waitUntil([&] { return (newTask = shownNamed<QLineEdit>(QStringLiteral("task-new"))); },
        QStringLiteral("the new-task line")));
    ASSERT_TRUE(tasksRoadScrollTo(person, newTask));
    ASSERT_TRUE(person.click(newTask));
    ASSERT_TRUE(person.waitUntil([&] { return newTask && newTask->hasFocus(); }, QStringLiteral("the caret")));
    person.type(QStringLiteral("Order the launch stickers"));
    ASSERT_TRUE(
        person.waitUntil([&] { return newTask && newTask->text() == QStringLiteral("Order the launch stickers"); },
            QStringLiteral("the typed title")));
    person.press(Qt::Key_Return);
    ASSERT_TRUE(person.waitUntil([&] { return app.backend().requests("POST", "/api/v1/tasks").size() == 1; },
        QStringLiteral("the new task sent")));
    // Its row comes into view where the list put it, with no scrolling by
    // the person.
    QPointer<QWidget> added;
    ASSERT_TRUE(person.waitUntil(
        [&] { return (added = tasksRoadListed(person, QStringLiteral("Order the launch stickers"))) != nullptr; },
        QStringLiteral("the new task listed")));
    EXPECT_TRUE(person.waitUntil([&] { return added && person.seesFully(*added); },
        QStringLiteral("the new task's row in view"), 3s));
    person.look(QStringLiteral("walk-added"));
    added = tasksRoadRow(person, QStringLiteral("Order the launch stickers"));
    ASSERT_TRUE(added);
    const QList<fake::Request> creates = app.backend().requests("POST", "/api/v1/tasks");
    ASSERT_EQ(creates.size(), 1);
    EXPECT_EQ(requestJson(creates.first())[QStringLiteral("title")].toString(),
        QStringLiteral("Order the launch stickers"));
    EXPECT_EQ(requestJson(creates.first())[QStringLiteral("wyrle_id")].toString(), studio);
    ASSERT_TRUE(newTask);
    EXPECT_TRUE(newTask->text().isEmpty()) << "the line empties for the next task";

    // Ticked, it leaves the open tasks for the finished ones.
    const QString addedId = added->objectName().mid(QStringLiteral("task-row:").size());
    ASSERT_TRUE(person.click(tasksRoadPartOfRow(added, QStringLiteral("task-tick:"))));
    ASSERT_TRUE(person.waitUntil([&] { return !tasksRoadListed(person, QStringLiteral("Order the launch stickers")); },
        QStringLiteral("the ticked task gone from the open ones")));
    const QList<fake::Request> ticks =
        app.backend().requests("PATCH", (QStringLiteral("/api/v1/tasks/") + addedId).toUtf8());
    ASSERT_EQ(ticks.size(), 1);
    EXPECT_EQ(requestJson(ticks.first())[QStringLiteral("status")].toString(), QStringLiteral("done"));
    QPointer<QAbstractButton> doneToggle = shownNamed<QAbstractButton>(QStringLiteral("tasks-done-toggle"));
    ASSERT_TRUE(doneToggle);
    ASSERT_TRUE(tasksRoadScrollTo(person, doneToggle));
    ASSERT_TRUE(person.click(doneToggle));
    ASSERT_TRUE(tasksRoadRow(person, QStringLiteral("Order the launch stickers")));
    EXPECT_TRUE(tasksRoadRow(person, QStringLiteral("Send the February update")));
    person.look(QStringLiteral("walk-done-shown"));
    ASSERT_TRUE(person.click(doneToggle));
    ASSERT_TRUE(person.waitUntil([&] { return !tasksRoadListed(person, QStringLiteral("Send the February update")); },
        QStringLiteral("the finished tasks hidden again")));

    // Yesterday's pin waits: kept for today.
    QPointer<QWidget> review = shownNamed<QWidget>(QStringLiteral("TaskReviewPrompt"));
    ASSERT_TRUE(review);
    ASSERT_TRUE(tasksRoadScrollTo(person, review));
    const QList<QWidget *> keeps = person.seenWithTextInside(*review, QStringLiteral("Keep for today"));
    ASSERT_EQ(keeps.size(), 1);
    person.look(QStringLiteral("walk-review"));
    ASSERT_TRUE(person.click(keeps.first()));
    ASSERT_TRUE(
        person.waitUntil([&] { return !review || !review->isVisible(); }, QStringLiteral("the review answered")));
    const QList<fake::Request> reviews = app.backend().requests("POST", "/api/v1/tasks/pins/review");
    ASSERT_EQ(reviews.size(), 1);
    EXPECT_EQ(requestJson(reviews.first())[QStringLiteral("action")].toString(), QStringLiteral("keep"));
    EXPECT_EQ(requestJson(reviews.first())[QStringLiteral("task_ids")].toArray(),
        QJsonArray{QStringLiteral("7d1e0c3a-0103-4b00-9000-620100000003")});

    // Pinned for today from the row's menu.
    ASSERT_TRUE(
        tasksRoadChooseFromRowMenu(person, QStringLiteral("Write the launch notes"), QStringLiteral("Pin for today")));
    const QByteArray notesPin = "/api/v1/tasks/7d1e0c3a-0003-4b00-9000-000000000003/pin";
    ASSERT_TRUE(person.waitUntil([&] { return app.backend().requests("PUT", notesPin).size() == 1; },
        QStringLiteral("the pin sent")));
    EXPECT_EQ(requestJson(app.backend().requests("PUT", notesPin).first())[QStringLiteral("period")].toString(),
        QStringLiteral("today"));
    person.look(QStringLiteral("walk-pinned"));

    // A label chip filters the list; "Show All" brings the rest back.
    QWidget *design = nullptr;
    for (QWidget *chip : person.seenNamed(QStringLiteral("Label design")))
        design = chip;
    ASSERT_TRUE(design);
    ASSERT_TRUE(person.click(design));
    ASSERT_TRUE(person.waitUntil([&] { return !tasksRoadListed(person, QStringLiteral("Write the launch notes")); },
        QStringLiteral("the list filtered by design")));
    EXPECT_TRUE(tasksRoadListed(person, QStringLiteral("Redraw the onboarding screens")));
    QPointer<QAbstractButton> showAll = shownNamed<QAbstractButton>(QStringLiteral("tasks-label-clear"));
    ASSERT_TRUE(showAll);
    person.look(QStringLiteral("walk-filtered"));
    ASSERT_TRUE(person.click(showAll));
    ASSERT_TRUE(tasksRoadRow(person, QStringLiteral("Write the launch notes")));
    EXPECT_FALSE(showAll && showAll->isVisible());
    person.look(QStringLiteral("walk-unfiltered"));
}

// A person opens a task's detail from its row, renames it and gives it a
// due date through the detail's sheets, and closes the detail.
TEST_P(TasksRoad, APersonRenamesATaskAndGivesItADueDateInItsDetail)
{
    AppUnderTest app(GetParam(), QStringLiteral("tasks-road-detail"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(openStudioTasks(person));

    // A task from Slack is the one whose title renames it.
    QAbstractButton *rename = nullptr;
    ASSERT_TRUE(tasksRoadOpenDetail(person, QStringLiteral("Send Jonas the venue contract")));
    ASSERT_TRUE(
        person.waitUntil([&] { return (rename = shownNamed<QAbstractButton>(QStringLiteral("task-detail-rename"))); },
            QStringLiteral("the detail's rename")));
    person.look(QStringLiteral("detail"));

    ASSERT_TRUE(person.click(rename));
    auto *field = shownNamed<QLineEdit>(QStringLiteral("task-rename-title"));
    ASSERT_TRUE(person.waitUntil([&] { return (field = shownNamed<QLineEdit>(QStringLiteral("task-rename-title"))); },
        QStringLiteral("the rename sheet")));
    ASSERT_TRUE(person.click(field));
    person.press(QKeySequence(QStringLiteral("Ctrl+A")));
    person.type(QStringLiteral("Send Jonas the signed contract"));
    person.look(QStringLiteral("detail-rename"));
    ASSERT_TRUE(person.click(shownNamed<QAbstractButton>(QStringLiteral("task-rename-confirm"))));
    const QByteArray path = "/api/v1/tasks/7d1e0c3a-6320-4b00-9000-000063200002";
    ASSERT_TRUE(person.waitUntil([&] { return app.backend().requests("PATCH", path).size() == 1; },
        QStringLiteral("the rename sent")));
    EXPECT_EQ(requestJson(app.backend().requests("PATCH", path).first())[QStringLiteral("title")].toString(),
        QStringLiteral("Send Jonas the signed contract"));
    ASSERT_TRUE(person.waitUntil([&] { return person.seesText(QStringLiteral("Send Jonas the signed contract")); },
        QStringLiteral("the new title shown")));

    QPointer<QAbstractButton> due = shownNamed<QAbstractButton>(QStringLiteral("task-detail-due"));
    ASSERT_TRUE(due);
    ASSERT_TRUE(person.click(due));
    QAbstractButton *save = nullptr;
    ASSERT_TRUE(person.waitUntil([&] { return (save = shownNamed<QAbstractButton>(QStringLiteral("task-due-save"))); },
        QStringLiteral("the due date sheet")));
    person.look(QStringLiteral("detail-due"));
    ASSERT_TRUE(person.click(save));
    ASSERT_TRUE(person.waitUntil([&] { return app.backend().requests("PATCH", path).size() == 2; },
        QStringLiteral("the due date sent")));
    const QJsonObject dueBody = requestJson(app.backend().requests("PATCH", path).last());
    EXPECT_TRUE(QDate::fromString(dueBody[QStringLiteral("due_date")].toString(), Qt::ISODate).isValid())
        << dueBody[QStringLiteral("due_date")].toString().toStdString();
    ASSERT_TRUE(person.waitUntil([&] { return due && !due->text().contains(QStringLiteral("Add due date")); },
        QStringLiteral("the due date shown")));
    person.look(QStringLiteral("detail-dated"));

    // Pinned for today, closed, and reopened: the pin the person set is back.
    QPointer<QWidget> pin = shownNamed<QWidget>(QStringLiteral("task-detail-pin"));
    ASSERT_TRUE(pin);
    ASSERT_TRUE(person.choose(pin, QStringLiteral("Pin for today")));
    ASSERT_TRUE(person.waitToSeeContaining(QStringLiteral("Pinned: Today")));
    ASSERT_TRUE(person.click(shownNamed<QAbstractButton>(QStringLiteral("task-detail-close-task"))));
    QPointer<QAbstractButton> reopen;
    ASSERT_TRUE(
        person.waitUntil([&] { return (reopen = shownNamed<QAbstractButton>(QStringLiteral("task-detail-reopen"))); },
            QStringLiteral("the closed task's Reopen")));
    EXPECT_FALSE(person.seesTextContaining(QStringLiteral("Pinned: Today"))) << "a closed task shows no pin";
    person.look(QStringLiteral("detail-closed-task"));
    ASSERT_TRUE(person.click(reopen));
    ASSERT_TRUE(person.waitToSeeContaining(QStringLiteral("Pinned: Today")));
    person.look(QStringLiteral("detail-reopened"));

    // A sheet closes with its Done, a pane with its close button.
    auto *closeDetail = shownNamed<QAbstractButton>(QStringLiteral("task-detail-close"));
    ASSERT_TRUE(closeDetail ? person.click(closeDetail) : person.click(QStringLiteral("Done")));
    ASSERT_TRUE(person.waitUntil([&] { return !shownNamed<QWidget>(QStringLiteral("task-detail-rename")); },
        QStringLiteral("the detail closed")));
    EXPECT_TRUE(tasksRoadRow(person, QStringLiteral("Send Jonas the signed contract")));
    person.look(QStringLiteral("detail-closed"));
}

// On "On me", the person answers the GitHub mention "Mine": it becomes a task.
TEST_P(TasksRoad, APersonTakesAMentionOnMe)
{
    AppUnderTest app(GetParam(), QStringLiteral("tasks-road-mention"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(person.click(QStringLiteral("On me")));
    const QString mention = QStringLiteral("Can you check the copy on the pricing page?");
    ASSERT_TRUE(person.waitToSeeContaining(mention));
    person.look(QStringLiteral("on-me"));
    // A screen reader reads each mention as one element with its answers,
    // and still reaches its buttons, its link and its words.
    const QList<QWidget *> rows = mentionRowsShown(person);
    EXPECT_GE(rows.size(), 2);
    for (QWidget *row : rows)
        EXPECT_TRUE(reachesAccessibly(*row, partsShownIn(*row)));
    EXPECT_TRUE(everyHeadingIsNamed(person.window()));
    auto *mine = shownNamed<QAbstractButton>(QStringLiteral("task-mention-mine:github:issue-comment-981"));
    ASSERT_TRUE(mine);
    ASSERT_TRUE(person.click(mine));
    const QByteArray answer = "/api/v1/wyrles/a3e5c7d9-2b4f-4a6c-9e8d-1c3b5d7f9a22/tasks/mentions";
    ASSERT_TRUE(person.waitUntil([&] { return app.backend().requests("POST", answer).size() == 1; },
        QStringLiteral("the answer sent")));
    const QJsonObject body = requestJson(app.backend().requests("POST", answer).first());
    EXPECT_EQ(body[QStringLiteral("key")].toString(), QStringLiteral("issue-comment-981"));
    EXPECT_TRUE(body[QStringLiteral("mine")].toBool());
    ASSERT_TRUE(
        person.waitUntil([] { return !shownNamed<QWidget>(QStringLiteral("task-mention:github:issue-comment-981")); },
            QStringLiteral("the mention answered")));
    EXPECT_TRUE(tasksRoadRow(person, mention)) << "the mention's task is in the list";
    person.look(QStringLiteral("on-me-taken"));
}

// On Studio's tasks, the person answers a Slack mention "Mine": the task it
// made shows up, its detail shows the Slack message, and once an agent was
// told to do it the detail names the thread the agent works in.
TEST_P(TasksRoad, APersonTakesASlackMentionAndHandsItToAnAgent)
{
    AppUnderTest app(GetParam(), QStringLiteral("tasks-road-slack-mention"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(openStudioTasks(person));
    const QString message = QStringLiteral("Can you check the launch checklist before Friday?");
    ASSERT_TRUE(person.waitToSeeContaining(message));
    const QString rowName = QStringLiteral("slack-mention:slack:C0DEMO1:1735500000.000100");
    QAbstractButton *mine = tasksRoadButtonIn(shownNamed<QWidget>(rowName), QStringLiteral("Mine"));
    ASSERT_TRUE(mine);
    ASSERT_TRUE(person.click(mine));
    ASSERT_TRUE(
        person.waitUntil([&] { return !shownNamed<QWidget>(rowName); }, QStringLiteral("the mention answered")));
    ASSERT_TRUE(tasksRoadRow(person, message)) << "the task the mention made is in the list";
    person.look(QStringLiteral("slack-mention-taken"));

    ASSERT_TRUE(tasksRoadOpenDetail(person, message));
    // Read at once: the message is the one the mention showed.
    QLabel *slackText = nullptr;
    ASSERT_TRUE(person.waitUntil(
        [&] {
            slackText = shownNamed<QLabel>(QStringLiteral("slack-task-message-text"));
            return slackText || shownNamed<QWidget>(QStringLiteral("slack-task-message-status"));
        },
        QStringLiteral("the Slack message read")));
    ASSERT_TRUE(slackText) << person.seenTexts().join(u'|').toStdString();
    EXPECT_EQ(slackText->text(), message);
    EXPECT_FALSE(person.seesTextContaining(QStringLiteral("Slack didn't return this message")));
    // Its title and its message, as long as the message runs, stand inside
    // the sheet.
    for (const QString &name : {QStringLiteral("task-detail-rename"), QStringLiteral("slack-task-message-text")}) {
        QWidget *part = shownNamed<QWidget>(name);
        ASSERT_TRUE(part) << name.toStdString();
        EXPECT_EQ(person.seenRect(*part).size(), part->size())
            << Person::describe(part).toStdString() << " cut by the sheet's edge";
    }
    person.look(QStringLiteral("slack-task-detail"));

    QWidget *doIt = nullptr;
    for (QWidget *widget : shownNamed<QDialog>(QStringLiteral("TaskDetailSheet"))->findChildren<QWidget *>()) {
        if (widget->objectName().startsWith(QStringLiteral("task-do-it:")) && person.sees(*widget))
            doIt = widget;
    }
    ASSERT_TRUE(doIt) << person.seenTexts().join(u'|').toStdString();
    // The menu runs its own loop inside the press: the person picks the
    // Editor, whose entry also names its connection, as it shows there.
    bool choseEditor = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        auto *agents = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        for (QAction *action : agents ? agents->actions() : QList<QAction *>()) {
            if (action->isEnabled() && action->text().startsWith(QStringLiteral("Editor"))) {
                watch.stop();
                choseEditor = true;
                const QPoint at = agents->actionGeometry(action).center();
                QTest::mouseMove(agents->windowHandle(), at);
                QTest::mouseClick(agents->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
                return;
            }
        }
    });
    watch.start(20);
    ASSERT_TRUE(person.click(doIt));
    ASSERT_TRUE(person.waitUntil([&] { return choseEditor; }, QStringLiteral("the Editor among the agents")));
    ASSERT_TRUE(person.waitToSeeContaining(QStringLiteral("From the thread: ") + message))
        << person.seenTexts().join(u'|').toStdString();
    EXPECT_FALSE(person.seesTextContaining(QStringLiteral("an untitled thread")));
    person.look(QStringLiteral("slack-task-handed-off"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, TasksRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
