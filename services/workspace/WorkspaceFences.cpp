/*
 * Hands out generations from one rising counter and compares them to tell which result is newer. A
 * load reserves first, checks isCurrent when its reply arrives, then commits.
 */
#include "services/workspace/WorkspaceFences.h"

#include <algorithm>

namespace quorell {

qint64 WorkspaceThreadCacheGenerationFence::reserveForWyrle(const QString &wyrleId)
{
    generationByWyrleId.insert(wyrleId, ++sequence);
    return sequence;
}

// If a load holds 5 and the bootstrap takes 6, the cleared map makes isCurrent false for 5.
qint64 WorkspaceThreadCacheGenerationFence::reserveForBootstrap()
{
    generationByWyrleId.clear();
    loadGenerationByWyrleId.clear();
    return ++sequence;
}

// generationByWyrleId stays untouched, so a load under way remains current.
qint64 WorkspaceThreadCacheGenerationFence::reserveForThreadChange(const std::optional<QString> &wyrleId)
{
    if (wyrleId)
        loadGenerationByWyrleId.remove(*wyrleId);
    return ++sequence;
}

bool WorkspaceThreadCacheGenerationFence::isCurrent(const QString &wyrleId, qint64 generation) const
{
    const auto current = generationByWyrleId.constFind(wyrleId);
    return current != generationByWyrleId.cend() && *current == generation;
}

void WorkspaceThreadCacheGenerationFence::commit(const QString &wyrleId, qint64 generation)
{
    // Committing 7 and then 5 leaves 7.
    committedGenerationByWyrleId.insert(wyrleId, std::max(committedGeneration(wyrleId), generation));
    loadGenerationByWyrleId.remove(wyrleId);
}

void WorkspaceThreadCacheGenerationFence::commitLoad(const QString &wyrleId, qint64 generation)
{
    commit(wyrleId, generation);
    // Must follow commit, which removes this very entry.
    loadGenerationByWyrleId.insert(wyrleId, generation);
}

qint64 WorkspaceThreadCacheGenerationFence::committedGeneration(const QString &wyrleId) const
{
    return committedGenerationByWyrleId.value(wyrleId, 0);
}

bool WorkspaceThreadCacheGenerationFence::isNewerThanBootstrap(const QString &wyrleId, qint64 bootstrapGeneration) const
{
    // Against a bootstrap of generation 6, a commit of 7 wins; 6 or 0 does not.
    return committedGeneration(wyrleId) > bootstrapGeneration;
}

void WorkspaceThreadCacheGenerationFence::reset()
{
    *this = {};
}

} // namespace quorell
