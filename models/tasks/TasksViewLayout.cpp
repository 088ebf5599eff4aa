/*
 * Names a layout for display; anything but board reads "List".
 */
#include "models/tasks/TasksViewLayout.h"

namespace quorell {

QString layoutTitle(TasksViewLayout layout)
{
    return layout == TasksViewLayout::board ? QStringLiteral("Board") : QStringLiteral("List");
}

} // namespace quorell
