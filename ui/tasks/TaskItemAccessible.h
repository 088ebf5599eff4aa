#pragma once

#include "viewmodels/tasks/TaskMenuItems.h"

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>

namespace quorell {

// A task's card or row as assistive technology meets it: one list item
// offering the view's own actions by name. View has accessibleActionNames()
// and doAccessibleAction(name).
template <typename View>
class TaskItemAccessible : public QAccessibleWidget
{
public:
    explicit TaskItemAccessible(View *view)
        : QAccessibleWidget(view, QAccessible::ListItem)
    {
    }

    QStringList actionNames() const override { return view()->accessibleActionNames(); }
    void doAction(const QString &name) override { view()->doAccessibleAction(name); }

protected:
    View *view() const { return static_cast<View *>(widget()); }
};

// Gives every View the Interface (a TaskItemAccessible<View>) from now on;
// Qt keeps the factory for the whole process, so a second call does nothing.
template <typename Interface, typename View>
void installTaskItemAccessible()
{
    static const bool installed = (QAccessible::installFactory([](const QString &className, QObject *object) {
        return className == QLatin1String(View::staticMetaObject.className())
            ? static_cast<QAccessibleInterface *>(new Interface(static_cast<View *>(object)))
            : nullptr;
    }),
        true);
    Q_UNUSED(installed);
}

// The items' titles, in order: the accessible actions' names.
QStringList taskItemTitles(const QList<TaskMenuItem> &items);
// Runs the item of that title, if it has an action.
void runTaskItem(const QList<TaskMenuItem> &items, const QString &title);

} // namespace quorell
