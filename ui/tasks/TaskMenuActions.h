#pragma once

#include "viewmodels/tasks/TaskMenuItems.h"

#include <QtCore/QList>

class QMenu;

namespace quorell {

// Fills a menu with a task's actions (TaskMenuActions in
// viewmodels/tasks/TaskMenuItems.h): the head, the lead-agent submenus, a
// divider, "Details…", the pins, the moves and the outside link. A card's or
// row's button menu and context menu are both filled by this when they are
// about to show, so that they show the task as it is then.
void fillTaskMenu(QMenu &menu, const TaskMenuActions &actions);

// Adds items to a menu as they are; the lead feeds the lead-agent submenus.
void addTaskMenuItems(QMenu &menu, const QList<TaskMenuItem> &items, const TaskLead &lead);

} // namespace quorell
