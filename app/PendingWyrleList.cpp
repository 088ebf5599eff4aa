/*
 * Answers each wyrle list fetch with an exception carried by the task.
 */
#include "app/PendingWyrleList.h"

namespace quorell {

QCoro::Task<QList<Wyrle>> fetchPendingWyrleList(bool, CancellationToken)
{
    throw WyrleListUnavailable();
    // Unreached, but it makes the function a coroutine, so the throw surfaces on awaiting.
    co_return {};
}

} // namespace quorell
