/*
 * Chooses a new thread's starting agent by checking the id stored for the wyrle against the roles
 * passed in, then falling back within that list. Reading and writing build their key through the
 * same function, so a remembered choice is found again only under the same wyrle id.
 */
#include "viewmodels/thread/NewThreadComposerRoles.h"

#include "models/workspace/Role.h"
#include "platform/defaults/UserDefaults.h"

#include <algorithm>

namespace quorell {

QString lastUsedThreadRoleKey(const QString &wyrleId)
{
    return QStringLiteral("quorell_last_used_thread_role_") + wyrleId;
}

std::optional<QString> lastUsedThreadRole(const UserDefaults &defaults, const QString &wyrleId,
    const QList<Role> &roles)
{
    const std::optional<QString> stored = defaults.string(lastUsedThreadRoleKey(wyrleId));
    if (!stored)
        return std::nullopt;
    // A stored id missing from roles is ignored but not erased, so it counts again once a later
    // list contains it.
    const bool known = std::any_of(roles.cbegin(), roles.cend(), [&](const Role &role) { return role.id == *stored; });
    return known ? stored : std::nullopt;
}

std::optional<QString> preferredThreadRole(const UserDefaults &defaults, const QString &wyrleId,
    const QList<Role> &roles)
{
    if (std::optional<QString> lastUsed = lastUsedThreadRole(defaults, wyrleId, roles))
        return lastUsed;
    if (roles.isEmpty())
        return std::nullopt;
    // An unset isDefault counts as false. With roles a, b (default), c and stored id x, the result
    // is b.
    const auto flagged =
        std::find_if(roles.cbegin(), roles.cend(), [](const Role &role) { return role.isDefault.value_or(false); });
    return flagged != roles.cend() ? flagged->id : roles.first().id;
}

QStringList threadRoleIds(const QList<Role> &roles)
{
    QStringList ids;
    for (const Role &role : roles)
        ids.append(role.id);
    return ids;
}

void rememberLastUsedThreadRole(UserDefaults &defaults, const QString &roleId, const QString &wyrleId)
{
    defaults.setString(lastUsedThreadRoleKey(wyrleId), roleId);
}

} // namespace quorell
