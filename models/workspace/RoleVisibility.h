#pragma once

#include "models/workspace/Role.h"
#include "models/workspace/Wyrle.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// Which agents a person sees: all of a personal wyrle's, and in a shared
// wyrle only those the person created. Ids compare exactly; order is kept.

// The caller passes the roles of `wyrle`; their wyrle ids are not checked.
QList<Role> visibleRoles(const QList<Role> &roles, const Wyrle &wyrle, const std::optional<QString> &userId);

// The person's own agents across the personal wyrles they own, wyrle after
// wyrle; a role filed under another wyrle's key is dropped.
QList<Role> personalRoles(const QHash<QString, QList<Role>> &rolesByWyrleId, const QList<Wyrle> &wyrles,
    const QString &userId);

} // namespace quorell
