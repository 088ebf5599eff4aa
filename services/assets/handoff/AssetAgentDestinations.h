#pragma once

#include "base/async/Cancellation.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class APIClient;
class RoleService;
struct Role;
struct Thread;
struct Wyrle;

// The agents and threads an asset can be handed to, as the hand-off, fan-out
// and cross-wyrle sheets offer them.

// A discussion thread: its surface type is absent, blank, or exactly
// "discussion" once trimmed of white space and line breaks (case as written).
bool isDiscussionSurface(const Thread &thread);

// The threads offered as destinations, in their order: not archived,
// discussions, and of wyrleId (present and equal, exactly).
QList<Thread> offeredDiscussions(const QList<Thread> &threads, const QString &wyrleId);

// The roles of a wyrle that the signed-in person may address, in their order.
using VisibleRolesForCurrentUser = std::function<QList<Role>(const QList<Role> &roles, const QString &wyrleId)>;

// The agents offered: the roles filed under wyrleId (exactly), in their order,
// then only those visible keeps.
QList<Role> offeredAgents(const QList<Role> &roles, const QString &wyrleId, const VisibleRolesForCurrentUser &visible);

// Over the wyrle of that id among wyrles (the workspace store's; the list
// unchanged when none has the id) and the signed-in backend user (none: no
// role of a shared wyrle is visible).
VisibleRolesForCurrentUser visibleRolesForCurrentUser(std::function<QList<Wyrle>()> wyrles,
    std::function<std::optional<QString>()> currentBackendUserId);

// The loads the three sheets share. Each is bound to accountUserID, so it
// fails once another account is signed in; the agents come through the role
// service, whose lists the app's other views share.
struct AssetAgentDestinationLoading
{
    using LoadRoles =
        std::function<QCoro::Task<QList<Role>>(QString wyrleId, QString accountUserID, CancellationToken token)>;
    using LoadThreads =
        std::function<QCoro::Task<QList<Thread>>(QString wyrleId, QString accountUserID, CancellationToken token)>;

    // The wyrle's agents: RoleService::loadRolesOf.
    LoadRoles loadRoles;
    // The wyrle's threads without archived ones: "GET /wyrles/{id}/threads"
    // with "include_archived=false", a strict array.
    LoadThreads loadThreads;
    // A fresh random UUID.
    std::function<QUuid()> makeUUID;

    static AssetAgentDestinationLoading live(APIClient &client, RoleService &roles);
};

} // namespace quorell
