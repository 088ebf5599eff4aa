#include "viewmodels/tasks/TaskDueLabel.h"

#include "models/tasks/TaskItem.h"

namespace quorell {

std::optional<TaskDueLabel> dueLabel(const TaskItem &, const QDateTime &, const TaskCalendar &, const QLocale &)
{
    return std::nullopt;
}

std::optional<QDateTime> dueTimeDate(const std::optional<QString> &, const QDateTime &, const TaskCalendar &)
{
    return std::nullopt;
}

} // namespace quorell
