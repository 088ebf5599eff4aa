#include "services/assets/handoff/AssetHandoffContextSlot.h"

namespace quorell {

AssetHandoffContextSlot::AssetHandoffContextSlot(std::function<std::optional<QString>()> currentAccountUserID)
    : m_currentAccountUserID(std::move(currentAccountUserID))
{
}

bool AssetHandoffContextSlot::isSignedIn() const
{
    return m_context && m_currentAccountUserID() == m_context->accountUserID;
}

bool AssetHandoffContextSlot::adopt(const std::optional<AssetHandoffContext> &context)
{
    if (context == m_context)
        return false;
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
    return m_generation == snapshot.generation && m_context == snapshot.context
        && m_currentAccountUserID() == snapshot.context.accountUserID;
}

} // namespace quorell
