#include "viewmodels/tasks/TaskMenuItems.h"

namespace quorell {

QList<TaskMenuItem> taskPinItems(const TaskPinActions &)
{
    return {};
}

TaskMenuItem taskMoveItem(const BoardColumn &column, const std::function<void(BoardColumn)> &)
{
    return TaskMenuItem{.title = QStringLiteral("Move to ") + column.title()};
}

QList<TaskMenuItem> taskMenuItems(const TaskMenuActions &)
{
    return {};
}

} // namespace quorell
