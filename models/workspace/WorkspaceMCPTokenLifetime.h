#pragma once

#include <QtCore/QString>

#include <array>
#include <optional>

namespace quorell {

// How long a new workspace MCP key lives, as the user picks it.
enum class WorkspaceMCPTokenLifetime { oneDay, sevenDays, thirtyDays, ninetyDays, never };

// Every lifetime, in the order the create-key flow offers them.
inline constexpr std::array<WorkspaceMCPTokenLifetime, 5> kWorkspaceMCPTokenLifetimes{WorkspaceMCPTokenLifetime::oneDay,
    WorkspaceMCPTokenLifetime::sevenDays, WorkspaceMCPTokenLifetime::thirtyDays, WorkspaceMCPTokenLifetime::ninetyDays,
    WorkspaceMCPTokenLifetime::never};

// A mint request's "ttl_hours": absent for a key that never expires.
std::optional<qint64> ttlHours(WorkspaceMCPTokenLifetime lifetime);
// A mint request's "never_expires": true for a key that never expires, else absent.
std::optional<bool> neverExpires(WorkspaceMCPTokenLifetime lifetime);
// "24 hours", "7 days", "30 days", "90 days", "Never".
QString lifetimeTitle(WorkspaceMCPTokenLifetime lifetime);

} // namespace quorell
