#pragma once

#include "api/roles/RolesAPI.h"
#include "base/async/Cancellation.h"
#include "models/workspace/Role.h"
#include "services/cache/KeyedFreshRequestCache.h"

#include <QtCore/QHashFunctions>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class APIClient;
class Clock;
class NotificationBus;
class SignedInAccount;

// The agents (roles) of a wyrle. A wyrle's list is kept per signed-in user for
// 30 seconds, so the many views that show a wyrle's agents share one request;
// a second user never sees the first one's lists. Not per account: the root
// makes one. Main thread only.
class RoleService final
{
public:
    struct Dependencies
    {
        APIClient &api;
        // The cache's clock.
        Clock &clock;
        // Who is signed in, asked at each call.
        const SignedInAccount &signedIn;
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
    // replaces an unforced one). Bound to the user signed in at the call.
    // APIError noAuthToken while nobody is signed in; the endpoint's failures
    // and Cancelled (replaced or invalidated meanwhile) otherwise.
    QCoro::Task<QList<Role>> loadRoles(QString wyrleId, bool forceRefresh, CancellationToken token = {});
    // As an unforced loadRoles for accountUserID only: APIError noAuthToken
    // while anyone else (or nobody) is signed in.
    QCoro::Task<QList<Role>> loadRolesOf(QString accountUserID, QString wyrleId, CancellationToken token = {});
    // Drops the signed-in user's list of the wyrle and cancels its load in
    // flight; nothing while nobody is signed in.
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
    QCoro::Task<QList<Role>> cachedRoles(QString uid, QString wyrleId, bool forceRefresh, CancellationToken token);
    // Emptied before the post, so an observer that reloads gets the new list.
    void rolesChanged();

    struct ListKey
    {
        QString userId;
        QString wyrleId;

        friend bool operator==(const ListKey &, const ListKey &) = default;
        friend size_t qHash(const ListKey &key, size_t seed = 0) { return qHashMulti(seed, key.userId, key.wyrleId); }
    };

    Dependencies m_deps;
    KeyedFreshRequestCache<ListKey, QList<Role>> m_roleCache;
    std::shared_ptr<const bool> m_lifetime = std::make_shared<const bool>(true);
};

} // namespace quorell
