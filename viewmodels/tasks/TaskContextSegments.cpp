#include "viewmodels/tasks/TaskContextSegments.h"

namespace quorell {

QList<TaskContextSegment> taskContextSegments(const TaskContext &, const QDateTime &, const TaskCalendar &,
    const QLocale &)
{
    return {};
}

} // namespace quorell
