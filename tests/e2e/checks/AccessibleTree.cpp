#include "tests/e2e/checks/Checks.h"

#include "tests/e2e/Person.h"
#include "tests/e2e/ShownText.h"
#include "tests/e2e/checks/Controls.h"
#include "tests/e2e/checks/Screen.h"

#include <QtCore/QHash>
#include <QtGui/QAccessible>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>

namespace quorell::e2e {

namespace {

QAccessibleInterface *accessibleOf(const QWidget &widget)
{
    return QAccessible::queryAccessibleInterface(const_cast<QWidget *>(&widget));
}

// All a screen reader hears of an element itself.
QString heardOf(QAccessibleInterface &element)
{
    return element.text(QAccessible::Name) + u' ' + element.text(QAccessible::Description) + u' '
        + element.text(QAccessible::Value);
}

// The element around the widget that does not list it among its children,
// walking up to the window: where a screen reader stops finding it. None
// where a part hidden from accessibility on purpose holds it: the row
// around that part carries what it shows.
QAccessibleInterface *hiderOf(const QWidget &widget)
{
    QAccessibleInterface *element = accessibleOf(widget);
    const QObject *top = widget.window();
    for (int depth = 0; element && element->object() != top && depth < 64; ++depth) {
        QAccessibleInterface *parent = element->parent();
        if (parent && parent->indexOfChild(element) < 0 && parent->state().invisible)
            return nullptr;
        if (!parent || parent->indexOfChild(element) < 0)
            return parent ? parent : element;
        element = parent;
    }
    return nullptr;
}

QString describeElement(QAccessibleInterface &element)
{
    const auto *widget = qobject_cast<const QWidget *>(element.object());
    return widget ? Person::describe(widget)
                  : QStringLiteral("an element named \"%1\"").arg(element.text(QAccessible::Name));
}

void checkWindowRoles(const Screen &screen, Findings &found)
{
    for (const QWidget *window : screen.windows()) {
        if (qobject_cast<const QMenu *>(window) || window->windowType() == Qt::ToolTip
            || window->windowType() == Qt::Popup)
            continue;
        QAccessibleInterface *element = accessibleOf(*window);
        const QAccessible::Role role = element ? element->role() : QAccessible::NoRole;
        if (role != QAccessible::Window && role != QAccessible::Dialog && role != QAccessible::AlertMessage)
            found.append({ScreenCheck::accessibleTree,
                Person::describe(window)
                    + QStringLiteral(" is read as role %1, not as a window or dialog").arg(int(role))});
    }
}

// A list's element as a screen reader would find it now. Without a reader
// listening, the app tells lists nothing of model changes and the rows a list
// element keeps go stale; one made afresh reads the model as it is.
QAccessibleInterface *freshListElement(QAbstractItemView &view)
{
    if (QAccessibleInterface *kept = accessibleOf(view))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(kept));
    return accessibleOf(view);
}

void checkRows(const Screen &screen, Findings &found)
{
    QHash<const QAbstractItemView *, QAccessibleInterface *> lists;
    for (const SeenItem &item : screen.person().seenItems()) {
        if (item.text.isEmpty())
            continue;
        auto list = lists.value(item.view);
        if (!list)
            list = lists.insert(item.view, freshListElement(*item.view)).value();
        const QString wanted = item.text.left(24);
        bool heard = false;
        for (int child = 0; list && child < std::min(list->childCount(), 2000) && !heard; ++child) {
            QAccessibleInterface *row = list->child(child);
            heard = row && heardOf(*row).simplified().contains(wanted);
        }
        if (!heard)
            found.append({ScreenCheck::accessibleTree,
                QStringLiteral("the row \"%1\" of %2 tells a screen reader nothing of its text")
                    .arg(item.text.left(60), Person::describe(item.view))});
    }
}

} // namespace

Findings accessibleTree(const Screen &screen)
{
    Findings found;
    checkWindowRoles(screen, found);
    for (const QWidget *widget : screen.seenWidgets()) {
        QAccessibleInterface *element = accessibleOf(*widget);
        if (!element)
            continue;
        if (element->role() == QAccessible::Heading && element->text(QAccessible::Name).trimmed().isEmpty())
            found.append(
                {ScreenCheck::accessibleTree, Person::describe(widget) + QStringLiteral(" is a heading with no name")});
        if (isPartOfAControl(*widget))
            continue;
        const bool control = isControl(*widget);
        const auto *label = qobject_cast<const QLabel *>(widget);
        const QString text = label ? shownText(*widget) : QString();
        if (!control && text.isEmpty())
            continue;
        QAccessibleInterface *hider = hiderOf(*widget);
        if (!hider)
            continue;
        // A row read as one element may tell its texts itself; its controls
        // must still be there to reach.
        if (!control && heardOf(*hider).simplified().contains(text))
            continue;
        found.append({ScreenCheck::accessibleTree,
            Person::describe(widget) + QStringLiteral(" cannot be reached by a screen reader: ")
                + describeElement(*hider) + QStringLiteral(" does not list it")});
    }
    checkRows(screen, found);
    return found;
}

} // namespace quorell::e2e
