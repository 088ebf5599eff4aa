#pragma once

#include "api/roles/RolesAPI.h"
#include "base/async/Cancellation.h"
#include "models/workspace/Role.h"
#include "services/cache/KeyedFreshRequestCache.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class APIClient;
class AccountSession;
class Clock;
class NotificationBus;

// The agents (roles) of a wyrle, for one account. A wyrle's list is kept for
// 30 seconds, so the many views that show a wyrle's agents share one request;
// the lists go with the account's session. Main thread only.
class RoleService final
{
public:
    struct Dependencies
    {
        APIClient &api;
        // The cache's clock.
        Clock &clock;
        // Whose lists these are.
        const AccountSession &session;
        // Where a deletion is announced (WyrleAgentsDidChange).
        NotificationBus &notifications;
    };

    explicit RoleService(Dependencies dependencies);
    RoleService(const RoleService &) = delete;
    RoleService &operator=(const RoleService &) = delete;
    // Cancels the loads in flight; their callers get Cancelled.
    ~RoleService();

    // The wyrle's agents in reply order: a list younger than 30 seconds is
    // served again unless forced, and a running load is joined (a forced load
    // replaces an unforced one). The endpoint's failures and Cancelled
    // (replaced or invalidated meanwhile).
    QCoro::Task<QList<Role>> loadRoles(QString wyrleId, bool forceRefresh, CancellationToken token = {});
    // As an unforced loadRoles for accountUserID only: APIError noAuthToken
    // when it is not the session's user.
    QCoro::Task<QList<Role>> loadRolesOf(QString accountUserID, QString wyrleId, CancellationToken token = {});
    // Drops the wyrle's list and cancels its load in flight.
    void invalidateRoles(const QString &wyrleId);
    // Create, change or delete an agent; after success every cached list is
    // dropped and WyrleAgentsDidChange posted. A failure drops and posts nothing.
    QCoro::Task<Role> createRole(QString wyrleId, RolesAPI::CreateRoleRequest request, CancellationToken token = {});
    QCoro::Task<Role> updateRole(QString roleId, RolesAPI::UpdateRoleRequest request, CancellationToken token = {});
    QCoro::Task<void> deleteRole(QString roleId, CancellationToken token = {});
    // One agent, never cached; bound to expectedUserId when given.
    QCoro::Task<Role> fetchRole(QString roleId, std::optional<QString> expectedUserId, CancellationToken token = {});
    // The user's own Ombry, never cached; bound to expectedUserId when given.
    QCoro::Task<Role> fetchPersonalOmbry(std::optional<QString> expectedUserId, CancellationToken token = {});
    // Moves Ombry to another connection or model, bound to expectedUserId
    // when given; after success every cached list is dropped. Nothing is
    // posted: the caller tells once the move counts.
    QCoro::Task<Role> updatePersonalOmbry(RolesAPI::PersonalOmbryUpdate update, std::optional<QString> expectedUserId,
        CancellationToken token = {});

private:
    QCoro::Task<QList<Role>> cachedRoles(QString wyrleId, bool forceRefresh, CancellationToken token);
    // Emptied before the post, so an observer that reloads gets the new list.
    void rolesChanged();

    Dependencies m_deps;
    // Keyed by the wyrle's id.
    KeyedFreshRequestCache<QString, QList<Role>> m_roleCache;
    std::shared_ptr<const bool> m_lifetime = std::make_shared<const bool>(true);
};

} // namespace quorell
