#include "services/workspace/WorkspaceThreadIndex.h"

#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"

namespace quorell {

std::optional<Thread> WorkspaceThreadIndex::listedThread(const QString &threadId, const Lists &lists)
{
    rebuildIfStale(lists);
    const auto found = m_firstListed.constFind(threadId);
    if (found == m_firstListed.cend())
        return std::nullopt;
    if (!found->wyrleId)
        return lists.recentThreads.at(found->index);
    return lists.threadsByWyrleId.constFind(*found->wyrleId)->at(found->index);
}

std::optional<QString> WorkspaceThreadIndex::holdingWyrleId(const QString &threadId, const Lists &lists)
{
    rebuildIfStale(lists);
    const auto found = m_holdingWyrleIds.constFind(threadId);
    return found == m_holdingWyrleIds.cend() ? std::nullopt : std::optional(*found);
}

void WorkspaceThreadIndex::rebuildIfStale(const Lists &lists)
{
    if (m_isCurrent)
        return;
    m_firstListed.clear();
    m_holdingWyrleIds.clear();
    // Walked backwards, so that the first place of an id listed twice is the
    // one written last.
    for (auto wyrle = lists.wyrles.crbegin(); wyrle != lists.wyrles.crend(); ++wyrle) {
        const auto listed = lists.threadsByWyrleId.constFind(wyrle->id);
        if (listed == lists.threadsByWyrleId.cend())
            continue;
        for (qsizetype i = listed->size() - 1; i >= 0; --i)
            m_firstListed.insert(listed->at(i).id, Position{.wyrleId = wyrle->id, .index = i});
    }
    for (qsizetype i = lists.recentThreads.size() - 1; i >= 0; --i)
        m_firstListed.insert(lists.recentThreads.at(i).id, Position{.wyrleId = std::nullopt, .index = i});
    for (auto listed = lists.threadsByWyrleId.cbegin(); listed != lists.threadsByWyrleId.cend(); ++listed) {
        for (const Thread &thread : listed.value())
            m_holdingWyrleIds.insert(thread.id, listed.key());
    }
    m_isCurrent = true;
}

} // namespace quorell
