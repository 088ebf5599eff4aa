/*
 * Steps that end-to-end tests share for reaching and using the Studio's tasks page through what a
 * person can see. The two opening steps return a gtest result, and the first step that fails ends
 * them with its own message. openTaskSheet switches no page itself: it needs the task list already
 * shown, as openStudioTasks leaves it.
 */
#include "tests/e2e/TasksSteps.h"

#include "tests/e2e/LayoutSteps.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"

#include "tests/e2e/ShownWidgets.h"

#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QDialog>

namespace quorell::e2e {

using namespace std::chrono_literals;

QAbstractButton *tasksLayoutButton(const Person &person, const QString &objectName)
{
    const QString reads =
        objectName == QStringLiteral("tasks-layout-board") ? QStringLiteral("Board") : QStringLiteral("List");
    // What a widget reads only narrows the search; the object name decides. A name that matches
    // neither switch looks among the "List" widgets and ends in null.
    for (QWidget *widget : person.seenNamed(reads)) {
        if (widget->objectName() == objectName)
            return qobject_cast<QAbstractButton *>(widget);
    }
    return nullptr;
}

testing::AssertionResult openStudioTasks(Person &person)
{
    if (auto switched = switchToStudio(person); !switched)
        return switched;
    // Matched as a part of the text, so a count may stand before it, as in "3 open tasks".
    if (!person.waitToSeeContaining(QStringLiteral(" open tasks")))
        return testing::AssertionFailure() << "the Studio's overview never showed";
    if (auto clicked = openPlace(person, QStringLiteral("Tasks")); !clicked)
        return clicked;
    if (!person.waitToSee(QStringLiteral("Sort: Due date")))
        return testing::AssertionFailure() << "the tasks page never showed";
    // The sections above the tasks fill in as their checks come back, and
    // each moves the rows: a person waits for the page to settle before
    // clicking in it. The connected apps' mentions come back last.
    if (!person.waitToSee(QStringLiteral("Mentions in GitHub")))
        return testing::AssertionFailure() << "the tasks page never settled";
    return testing::AssertionSuccess();
}

testing::AssertionResult openTaskSheet(Person &person, const QString &title)
{
    // Scrolling runs the app, which may delete the row; the pointer then turns null instead of
    // dangling.
    QPointer<QWidget> row;
    for (QWidget *label : person.window().findChildren<QWidget *>(QStringLiteral("task-title"))) {
        // isVisible() also holds for a row scrolled out of view, so the row is found before any
        // scrolling. With equal titles the last match wins.
        if (label->property("text").toString() == title && label->isVisible())
            row = Person::around(label, QStringLiteral("TaskRow"));
    }
    QWidget *list = shownNamed<QWidget>(QStringLiteral("tasks-list"));
    if (!row || !list)
        return testing::AssertionFailure() << "no row of " << title.toStdString() << " in a list";
    const auto seen = [&] { return row && person.sees(*row); };
    // Down the list, then up.
    for (const int direction : {-1, 1}) {
        // Skips the upward pass once the downward one has brought the row into sight.
        if (!seen())
            person.scrollUntil(list, direction, seen, QStringLiteral("the row of ") + title);
    }
    if (auto clicked = person.click(row); !clicked)
        return clicked;
    return person.waitUntil([] { return shownNamed<QDialog>(QStringLiteral("TaskDetailSheet")) != nullptr; },
        QStringLiteral("the sheet of ") + title);
}

} // namespace quorell::e2e
