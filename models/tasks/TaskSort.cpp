/*
 * Gives each sort order its menu title.
 */
#include "models/tasks/TaskSort.h"

namespace quorell {

QString sortTitle(TaskSort sort)
{
    switch (sort) {
    case TaskSort::recentlyUpdated:
        return QStringLiteral("Recently updated");
    case TaskSort::dueDate:
        return QStringLiteral("Due date");
    case TaskSort::newest:
        return QStringLiteral("Newest");
    case TaskSort::oldest:
        return QStringLiteral("Oldest");
    }
    // Reached only by a value outside the enumerators, which gets an empty title.
    return {};
}

} // namespace quorell
