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

class AnalyticsService;
class APIClient;
class Clock;
class NotificationBus;
class SignedInAccount;
class WyrleService;

// The people of a wyrle: its members and pending invitations, read through
// short-lived caches per user and wyrle (a second account never reads the
// first one's), and the invitations sent, revoked and accepted. Not per
// account: the root makes one, and the reads are bound to whoever is signed
// in when they start. Main thread only.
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
        // Who is signed in, asked at each call.
        const SignedInAccount &signedIn;
    };

    explicit WyrleCollaborationService(Dependencies dependencies);
    WyrleCollaborationService(const WyrleCollaborationService &) = delete;
    WyrleCollaborationService &operator=(const WyrleCollaborationService &) = delete;
    // Cancels the reads in flight; their callers get Cancelled.
    ~WyrleCollaborationService();

    // The wyrle's members, served again for 30 seconds unless forced.
    // APIError noAuthToken when nobody is signed in; the endpoint's failures
    // otherwise.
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
    KeyedFreshRequestCache<QString, QList<WyrleMember>> m_memberCache;
    KeyedFreshRequestCache<QString, QList<WyrleInvite>> m_inviteCache;
    std::shared_ptr<const bool> m_lifetime = std::make_shared<const bool>(true);
};

} // namespace quorell
