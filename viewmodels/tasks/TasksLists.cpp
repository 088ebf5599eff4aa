/*
 * Bundles the tasks, filter, hand-off states and current time into one source for listing.
 */
#include "viewmodels/tasks/TasksViewModel.h"

namespace quorell {

TaskListSource TasksViewModel::listing() const
{
    return {.tasks = m_tasks,
        .labelFilter = m_labelFilter,
        .liveHandoffs = m_liveHandoffs,
        .serverHandoffs = m_serverHandoffs,
        .now = m_dependencies.now()};
}

} // namespace quorell
