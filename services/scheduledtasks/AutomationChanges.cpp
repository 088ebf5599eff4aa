/*
 * Keeps a set of task ids and emits changed only when begin or end has really altered it.
 */
#include "services/scheduledtasks/AutomationChanges.h"

namespace quorell {

bool AutomationChanges::begin(const QString &taskId)
{
    if (m_running.contains(taskId))
        return false;
    m_running.insert(taskId);
    Q_EMIT changed();
    return true;
}

void AutomationChanges::end(const QString &taskId)
{
    if (m_running.remove(taskId))
        Q_EMIT changed();
}

} // namespace quorell
