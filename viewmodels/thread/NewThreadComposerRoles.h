#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell {

class UserDefaults;
struct Role;

// The agent a new thread starts with in a wyrle. The agent last used there is
// kept per wyrle in the user defaults and never removed; main thread only.

// "quorell_last_used_thread_role_" + wyrleId.
QString lastUsedThreadRoleKey(const QString &wyrleId);

// The stored agent id, when one of roles has exactly that id.
std::optional<QString> lastUsedThreadRole(const UserDefaults &defaults, const QString &wyrleId,
    const QList<Role> &roles);

// The last used agent, else the first flagged as default, else the first;
// none without roles.
std::optional<QString> preferredThreadRole(const UserDefaults &defaults, const QString &wyrleId,
    const QList<Role> &roles);

// The ids of roles, in order: what identifies the agents offered.
QStringList threadRoleIds(const QList<Role> &roles);

void rememberLastUsedThreadRole(UserDefaults &defaults, const QString &roleId, const QString &wyrleId);

} // namespace quorell
