#include "viewmodels/tasks/TasksViewModel.h"

namespace quorell {

// Hand-off states are not followed: a loaded list leaves them as they were.

void TasksViewModel::refreshLiveHandoffs()
{
}

QCoro::Task<void> TasksViewModel::refreshServerHandoffs(CancellationToken)
{
    co_return;
}

} // namespace quorell
