#include "services/appstate/TaskOpenRequests.h"

namespace quorell {

void TaskOpenRequests::setRequest(const QString &wyrleId, const QString &taskId)
{
    m_pending.insert(wyrleId, taskId);
    Q_EMIT pendingChanged();
}

void TaskOpenRequests::clearRequest(const QString &wyrleId, const QString &taskId)
{
    const auto found = m_pending.constFind(wyrleId);
    if (found == m_pending.cend() || *found != taskId)
        return;
    m_pending.erase(found);
    Q_EMIT pendingChanged();
}

void TaskOpenRequests::clearAll()
{
    if (m_pending.isEmpty())
        return;
    m_pending.clear();
    Q_EMIT pendingChanged();
}

} // namespace quorell
