/*
 * Keeps at most one pending task per wyrle, a later request replacing the earlier, and notifies
 * after a request is set or removed.
 */
#include "services/appstate/TaskOpenRequests.h"

namespace quorell {

void TaskOpenRequests::setRequest(const QString &wyrleId, const QString &taskId)
{
    m_pending.insert(wyrleId, taskId);
    m_notifier.notify(Field::pending);
}

void TaskOpenRequests::clearRequest(const QString &wyrleId, const QString &taskId)
{
    // With t2 pending, clearing t1 returns here without a notification.
    const auto found = m_pending.constFind(wyrleId);
    if (found == m_pending.cend() || *found != taskId)
        return;
    m_pending.erase(found);
    m_notifier.notify(Field::pending);
}

} // namespace quorell
