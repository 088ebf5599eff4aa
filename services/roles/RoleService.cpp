/*
 * Serves agent lists through one keyed cache and sends the other agent calls straight to the API.
 * loadRoles and loadRolesOf both end in cachedRoles, which gives the cache a loader to run when it
 * needs a new list. createRole, updateRole and deleteRole wait for the server and then pass
 * through rolesChanged, which empties the cache and posts the notification. updatePersonalOmbry
 * empties the cache but posts nothing.
 */
#include "services/roles/RoleService.h"

#include "api/client/APIError.h"
#include "api/roles/RolesAPI.h"
#include "base/async/GuardedAwait.h"
#include "base/notify/NotificationBus.h"
#include "services/account/AccountSession.h"
#include "services/roles/RoleNotifications.h"

#include <chrono>

namespace quorell {

namespace {

constexpr std::chrono::milliseconds kRoleListMaxAge = std::chrono::seconds(30);

} // namespace

// The cache takes its clock from m_deps, not from the moved-from parameter, so m_deps must stay
// declared before m_roleCache.
RoleService::RoleService(Dependencies dependencies)
    : m_deps(std::move(dependencies))
    , m_roleCache(m_deps.clock)
{
}

RoleService::~RoleService() = default;

QCoro::Task<QList<Role>> RoleService::loadRoles(QString wyrleId, bool forceRefresh, CancellationToken token)
{
    co_return co_await cachedRoles(std::move(wyrleId), forceRefresh, std::move(token));
}

QCoro::Task<QList<Role>> RoleService::loadRolesOf(QString accountUserID, QString wyrleId, CancellationToken token)
{
    // Checked before the cache is asked, so another account's caller gets neither a cached list
    // nor a request.
    if (accountUserID != m_deps.session.userId())
        throw APIError(apierror::NoAuthToken{});
    co_return co_await cachedRoles(std::move(wyrleId), false, std::move(token));
}

QCoro::Task<QList<Role>> RoleService::cachedRoles(QString wyrleId, bool forceRefresh, CancellationToken token)
{
    // Named before the co_await: GCC 12 destroys a capturing lambda made inside it twice.
    auto load = [&api = m_deps.api, uid = m_deps.session.userId(), wyrleId](CancellationToken requestToken) {
        // The loader holds its own copy of wyrleId, since the original is moved into the cache
        // call as the key. The user id is likewise read when the loader is made, so the request
        // stays bound to that user.
        return RolesAPI::listRoles(wyrleId, uid, api, std::move(requestToken));
    };
    const auto fetched = co_await m_roleCache.value(std::move(wyrleId),
        {.maxAge = kRoleListMaxAge, .forceRefresh = forceRefresh}, std::move(load), std::move(token));
    co_return fetched.value;
}

void RoleService::invalidateRoles(const QString &wyrleId)
{
    m_roleCache.invalidate(wyrleId);
}

QCoro::Task<Role> RoleService::createRole(QString wyrleId, RolesAPI::CreateRoleRequest request, CancellationToken token)
{
    // Guarded by m_lifetime because the steps after the await use this service. A failure leaves
    // by exception here and skips rolesChanged.
    Role created = co_await guarded(std::weak_ptr<const bool>(m_lifetime),
        RolesAPI::createRole(std::move(wyrleId), std::move(request), m_deps.api, std::move(token)));
    rolesChanged();
    co_return created;
}

QCoro::Task<Role> RoleService::updateRole(QString roleId, RolesAPI::UpdateRoleRequest request, CancellationToken token)
{
    Role updated = co_await guarded(std::weak_ptr<const bool>(m_lifetime),
        RolesAPI::updateRole(std::move(roleId), std::move(request), m_deps.api, std::move(token)));
    rolesChanged();
    co_return updated;
}

QCoro::Task<void> RoleService::deleteRole(QString roleId, CancellationToken token)
{
    co_await guarded(std::weak_ptr<const bool>(m_lifetime),
        RolesAPI::deleteRole(std::move(roleId), m_deps.api, std::move(token)));
    rolesChanged();
}

void RoleService::rolesChanged()
{
    // Empties all lists, because updateRole and deleteRole know only a role id and not which
    // wyrle's list holds it.
    m_roleCache.invalidateAll();
    m_deps.notifications.post(WyrleAgentsDidChange{});
}

QCoro::Task<Role> RoleService::fetchRole(QString roleId, std::optional<QString> expectedUserId, CancellationToken token)
{
    // Nothing of this service is used after the await, so no lifetime guard is needed.
    co_return co_await RolesAPI::fetchRole(std::move(roleId), std::move(expectedUserId), m_deps.api, std::move(token));
}

QCoro::Task<Role> RoleService::fetchPersonalOmbry(std::optional<QString> expectedUserId, CancellationToken token)
{
    co_return co_await RolesAPI::fetchPersonalOmbry(std::move(expectedUserId), m_deps.api, std::move(token));
}

QCoro::Task<Role> RoleService::updatePersonalOmbry(RolesAPI::PersonalOmbryUpdate update,
    std::optional<QString> expectedUserId, CancellationToken token)
{
    Role moved = co_await guarded(std::weak_ptr<const bool>(m_lifetime),
        RolesAPI::updatePersonalOmbry(std::move(update), std::move(expectedUserId), m_deps.api, std::move(token)));
    // Ombry is listed among its wyrle's agents.
    m_roleCache.invalidateAll();
    co_return moved;
}

} // namespace quorell
