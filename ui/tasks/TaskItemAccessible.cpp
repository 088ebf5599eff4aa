/*
 * Lists menu items by title and runs one found again by that title.
 */
#include "ui/tasks/TaskItemAccessible.h"

namespace quorell {

QStringList taskItemTitles(const QList<TaskMenuItem> &items)
{
    QStringList titles;
    for (const TaskMenuItem &item : items)
        titles.append(item.title);
    return titles;
}

void runTaskItem(const QList<TaskMenuItem> &items, const QString &title)
{
    for (const TaskMenuItem &item : items) {
        // An item without an action is passed over, so a later one of the same title can still
        // run; the first match ends the search.
        if (item.title == title && item.action) {
            item.action();
            return;
        }
    }
}

} // namespace quorell
