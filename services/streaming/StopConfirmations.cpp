/*
 * Keeps one task and generation per turn id, which begin stores, the lookups copy out and end
 * removes again; cancelAll only cancels the tasks and leaves the map as it is.
 */
#include "services/streaming/StopConfirmations.h"

namespace quorell {

std::optional<TaskHandle> StopConfirmations::task(const QString &turnId) const
{
    const auto found = m_confirmations.constFind(turnId);
    return found == m_confirmations.cend() ? std::nullopt : std::optional<TaskHandle>(found->task);
}

std::optional<QUuid> StopConfirmations::generation(const QString &turnId) const
{
    const auto found = m_confirmations.constFind(turnId);
    return found == m_confirmations.cend() ? std::nullopt : std::optional<QUuid>(found->generation);
}

void StopConfirmations::begin(const QString &turnId, const QUuid &generation, const TaskHandle &task)
{
    m_confirmations.insert(turnId, Confirmation{task, generation});
}

void StopConfirmations::end(const QString &turnId, const QUuid &generation)
{
    // If begin stored generation B over A, a late end for A fails the comparison and B's entry
    // stays. An unknown turn is ignored.
    if (const auto found = m_confirmations.constFind(turnId);
        found != m_confirmations.cend() && found->generation == generation)
        m_confirmations.erase(found);
}

void StopConfirmations::cancelAll() const
{
    for (const Confirmation &confirmation : m_confirmations)
        confirmation.task.cancel();
}

} // namespace quorell
