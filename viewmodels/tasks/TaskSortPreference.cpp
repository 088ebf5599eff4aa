/*
 * Hands the parent to QObject and keeps a reference to the caller's defaults, which must outlive
 * this object.
 */
#include "viewmodels/tasks/TaskSortPreference.h"

#include "platform/defaults/UserDefaults.h"

namespace quorell {

TaskSortPreference::TaskSortPreference(UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
{
}

TaskSort TaskSortPreference::sort() const
{
    return TaskSort::dueDate;
}

void TaskSortPreference::setSort(TaskSort) {}

} // namespace quorell
