/*
 * Narrows loaded roles and threads to those an asset can go to, and builds the live loaders that
 * fetch them. offeredAgents filters by wyrle and leaves the rest to a visibility rule passed in as
 * a function. visibleRolesForCurrentUser makes such a rule, which asks for the wyrles and the user
 * at each call and so follows later changes. The live loaders hold the client and the role service
 * by reference, so both must outlive them.
 */
#include "services/assets/handoff/AssetAgentDestinations.h"

#include "api/client/APIClient.h"
#include "api/threads/ThreadsAPI.h"
#include "base/text/Whitespace.h"
#include "models/workspace/Role.h"
#include "models/workspace/RoleVisibility.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "services/roles/RoleService.h"

#include <algorithm>

namespace quorell {

bool isDiscussionSurface(const Thread &thread)
{
    if (!thread.surfaceType)
        return true;
    const QString surface = text::trimWhitespaceAndNewlines(*thread.surfaceType);
    // For example " discussion\n" and a lone space both count, while "Discussion" does not.
    return surface.isEmpty() || surface == QLatin1String("discussion");
}

QList<Thread> offeredDiscussions(const QList<Thread> &threads, const QString &wyrleId)
{
    QList<Thread> offered;
    for (const Thread &thread : threads) {
        if (!thread.isArchived && isDiscussionSurface(thread) && thread.wyrleId == wyrleId)
            offered.append(thread);
    }
    return offered;
}

QList<Role> offeredAgents(const QList<Role> &roles, const QString &wyrleId, const VisibleRolesForCurrentUser &visible)
{
    QList<Role> ofWyrle;
    for (const Role &role : roles) {
        if (role.wyrleId == wyrleId)
            ofWyrle.append(role);
    }
    // The rule is given only roles of this wyrle, and is called even when there are none.
    return visible(ofWyrle, wyrleId);
}

VisibleRolesForCurrentUser visibleRolesForCurrentUser(std::function<QList<Wyrle>()> wyrles,
    std::function<std::optional<QString>()> currentBackendUserId)
{
    return [wyrles = std::move(wyrles), currentBackendUserId = std::move(currentBackendUserId)](
               const QList<Role> &roles, const QString &wyrleId) {
        // The local list keeps the iterator below valid until visibleRoles has returned.
        const QList<Wyrle> known = wyrles();
        const auto wyrle =
            std::find_if(known.cbegin(), known.cend(), [&wyrleId](const Wyrle &w) { return w.id == wyrleId; });
        // A wyrle that is not known hides nothing.
        if (wyrle == known.cend())
            return roles;
        return visibleRoles(roles, *wyrle, currentBackendUserId());
    };
}

namespace {

QCoro::Task<QList<Thread>> wyrleDiscussionCandidates(QString wyrleId, QString accountUserID, APIClient &client,
    CancellationToken token)
{
    std::optional<QString> expectedUserID = std::move(accountUserID);
    // Archived threads are left out of the request, yet offeredDiscussions filters them again and
    // so does not depend on it.
    co_return co_await ThreadsAPI::listThreads(std::move(wyrleId), false, std::move(expectedUserID), client,
        std::move(token));
}

} // namespace

AssetAgentDestinationLoading AssetAgentDestinationLoading::live(APIClient &client, RoleService &roles)
{
    return {
        .loadRoles =
            [&roles](QString wyrleId, QString accountUserID, CancellationToken token) {
                // loadRolesOf takes the account before the wyrle, the reverse of this lambda's own
                // order. Both are QString, so a swap would still compile.
                return roles.loadRolesOf(std::move(accountUserID), std::move(wyrleId), std::move(token));
            },
        .loadThreads =
            [&client](QString wyrleId, QString accountUserID, CancellationToken token) {
                return wyrleDiscussionCandidates(std::move(wyrleId), std::move(accountUserID), client,
                    std::move(token));
            },
        .makeUUID = [] { return QUuid::createUuid(); },
    };
}

} // namespace quorell
