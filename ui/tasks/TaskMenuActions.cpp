/*
 * Empties the menu, which deletes the actions it alone owns.
 */
#include "ui/tasks/TaskMenuActions.h"

#include <QtWidgets/QMenu>

namespace quorell {

void fillTaskMenu(QMenu &menu, const TaskMenuActions &)
{
    menu.clear();
}

} // namespace quorell
