/*
 * Tracks the innermost claim in a per-thread pointer; each scope restores the one it replaced, so
 * scopes must end in reverse order of creation.
 */
#include "services/journeys/ChunkClaim.h"

namespace quorell {

namespace {
thread_local ChunkClaim *currentClaim = nullptr;
} // namespace

ChunkClaimScope::ChunkClaimScope(ChunkClaim &claim)
    : m_outer(currentClaim)
{
    currentClaim = &claim;
}

ChunkClaimScope::~ChunkClaimScope()
{
    currentClaim = m_outer;
}

ChunkClaim *ChunkClaimScope::current()
{
    return currentClaim;
}

} // namespace quorell
