#pragma once

#include "viewmodels/tasks/TaskMenuItems.h"

class QMenu;

namespace quorell {

// Fills a menu with a task's actions (TaskMenuActions in
// viewmodels/tasks/TaskMenuItems.h): the head, the lead-agent submenus, a
// divider, "Details…", the pins, the moves and the outside link. The button
// menu and the context menu of a card or row are both filled by this, when
// they are about to show, so that they always show the task as it is now.
void fillTaskMenu(QMenu &menu, const TaskMenuActions &actions);

} // namespace quorell
