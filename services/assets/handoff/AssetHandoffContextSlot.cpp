/*
 * Tells asynchronous steps whether the context they started with is still in place, by a counter
 * that adopt raises and isCurrent compares.
 */
#include "services/assets/handoff/AssetHandoffContextSlot.h"

#include <utility>

namespace quorell {

AssetHandoffContextSlot::AssetHandoffContextSlot(AccountHandle account)
    : m_account(std::move(account))
{
}

bool AssetHandoffContextSlot::isSignedIn() const
{
    return m_context && m_account.isCurrent() && m_account.accountId() == m_context->accountUserID;
}

bool AssetHandoffContextSlot::adopt(const std::optional<AssetHandoffContext> &context)
{
    if (context == m_context)
        return false;
    // Going from A to B and back to A raises the counter twice, say from 3 to 5, so a snapshot
    // from the first A stays stale although the contexts are equal.
    ++m_generation;
    m_context = context;
    return true;
}

std::optional<AssetHandoffSnapshot> AssetHandoffContextSlot::snapshot() const
{
    if (!isSignedIn())
        return std::nullopt;
    return AssetHandoffSnapshot{.context = *m_context, .generation = m_generation};
}

bool AssetHandoffContextSlot::isCurrent(const AssetHandoffSnapshot &snapshot) const
{
    return m_generation == snapshot.generation && m_context == snapshot.context && isSignedIn();
}

} // namespace quorell
