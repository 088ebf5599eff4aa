/*
 * Filters agents by wyrle type and creator, returning new lists and leaving the inputs untouched.
 */
#include "models/workspace/RoleVisibility.h"

namespace quorell {

QList<Role> visibleRoles(const QList<Role> &roles, const Wyrle &wyrle, const std::optional<QString> &userId)
{
    if (wyrle.wyrleType != WyrleType::shared)
        return roles;
    QList<Role> visible;
    // Without a user nothing in a shared wyrle is visible. The empty check also keeps an empty id
    // from matching a role whose createdBy is empty.
    if (!userId || userId->isEmpty())
        return visible;
    for (const Role &role : roles) {
        if (role.createdBy == *userId)
            visible.append(role);
    }
    return visible;
}

QList<Role> personalRoles(const QHash<QString, QList<Role>> &rolesByWyrleId, const QList<Wyrle> &wyrles,
    const QString &userId)
{
    QList<Role> own;
    for (const Wyrle &wyrle : wyrles) {
        if (wyrle.wyrleType == WyrleType::shared || wyrle.ownerId != userId)
            continue;
        // A wyrle with no entry in the hash yields an empty list and adds nothing.
        for (const Role &role : rolesByWyrleId.value(wyrle.id)) {
            if (role.wyrleId == wyrle.id && role.createdBy == userId)
                own.append(role);
        }
    }
    return own;
}

} // namespace quorell
