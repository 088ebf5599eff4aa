#pragma once

#include "base/async/Cancellation.h"
#include "models/workspace/Members.h"
#include "services/cache/KeyedFreshRequestCache.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class AccountSession;
class AnalyticsService;
class APIClient;
class Clock;
class NotificationBus;
class WyrleService;

// The people of a wyrle as one account sees them: its members and pending
// invitations, read through short-lived caches per wyrle that go with the
// account's session, and the invitations sent, revoked and accepted. Main
// thread only.
class WyrleCollaborationService
{
public:
    struct Dependencies
    {
        APIClient &api;
        // Its wyrle list is dropped once the user joined a wyrle.
        WyrleService &wyrles;
        // "wyrle_invite_sent", "wyrle_invite_accepted".
        AnalyticsService &analytics;
        // WyrleMembershipDidChange after an accepted invitation.
        NotificationBus &notifications;
        // The caches' clock.
        Clock &clock;
        // Whose reads these are.
        const AccountSession &session;
    };

    explicit WyrleCollaborationService(Dependencies dependencies);
    WyrleCollaborationService(const WyrleCollaborationService &) = delete;
    WyrleCollaborationService &operator=(const WyrleCollaborationService &) = delete;
    // Cancels the reads in flight; their callers get Cancelled.
    ~WyrleCollaborationService();

    // The wyrle's members, served again for 30 seconds unless forced; the
    // endpoint's failures.
    QCoro::Task<QList<WyrleMember>> members(QString wyrleId, bool forceRefresh, CancellationToken token = {});
    // The wyrle's invitations, the same way, fresh for 5 seconds.
    QCoro::Task<QList<WyrleInvite>> invites(QString wyrleId, bool forceRefresh, CancellationToken token = {});
    // Invites the address, trimmed and lower-cased, with the role as given.
    // WyrleCollaborationError emptyEmailAddress, and nothing sent, when the
    // address is blank. Drops every cached invitation list on success.
    QCoro::Task<WyrleInvite> sendInvite(QString wyrleId, QString email, QString role, CancellationToken token = {});
    // Drops every cached invitation list on success.
    QCoro::Task<void> revokeInvite(QString wyrleId, QString inviteId, CancellationToken token = {});
    // Joins the wyrle the invitation token stands for. On success the wyrle
    // list, member and invitation caches are dropped and
    // WyrleMembershipDidChange names the joined wyrle.
    QCoro::Task<WyrleInvite> acceptInvite(QString inviteToken, CancellationToken token = {});

private:
    Dependencies m_deps;
    // Both keyed by the wyrle's id.
    KeyedFreshRequestCache<QString, QList<WyrleMember>> m_memberCache;
    KeyedFreshRequestCache<QString, QList<WyrleInvite>> m_inviteCache;
    std::shared_ptr<const bool> m_lifetime = std::make_shared<const bool>(true);
};

} // namespace quorell
