/*
 * Picks the recipient by falling through three cases: the thread's agent, nobody outside the
 * default wyrle, then the first role marked default, where an unset mark counts as false.
 */
#include "viewmodels/chat/UnaddressedRecipient.h"

#include "models/workspace/Wyrle.h"

#include <algorithm>

namespace quorell {

std::optional<Role> unaddressedRecipient(const std::optional<Role> &threadAgent, const QList<Role> &roles,
    const Wyrle &wyrle)
{
    if (threadAgent)
        return threadAgent;
    if (!wyrle.isDefault)
        return std::nullopt;
    const auto found =
        std::find_if(roles.cbegin(), roles.cend(), [](const Role &role) { return role.isDefault.value_or(false); });
    return found != roles.cend() ? std::optional<Role>(*found) : std::nullopt;
}

} // namespace quorell
