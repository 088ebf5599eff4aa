/*
 * Reads a wyrle's members and invitations through two caches keyed by wyrle id, and sends, revokes
 * and accepts invitations at the endpoint. The reads hand their cache a load function that holds
 * no pointer to the service. The changes await the endpoint behind a lifetime guard; on success
 * they first empty the caches the change made stale, then log or announce where they do so. A
 * failed change throws past those steps and leaves the cached lists as they were.
 */
#include "services/wyrles/WyrleCollaborationService.h"

#include "api/client/APIClient.h"
#include "api/wyrles/WyrleCollaborationAPI.h"
#include "base/async/GuardedAwait.h"
#include "base/notify/NotificationBus.h"
#include "base/text/Whitespace.h"
#include "services/account/AccountSession.h"
#include "services/analytics/AnalyticsService.h"
#include "services/threads/ThreadNotifications.h"
#include "services/wyrles/WyrleCollaborationError.h"
#include "services/wyrles/WyrleService.h"

#include <chrono>

namespace quorell {

namespace {

constexpr std::chrono::milliseconds kMemberListMaxAge = std::chrono::seconds(30);
constexpr std::chrono::milliseconds kInviteListMaxAge = std::chrono::seconds(5);

} // namespace

// Both caches are built from m_deps.clock, which works because m_deps is declared before them and
// is therefore initialised first.
WyrleCollaborationService::WyrleCollaborationService(Dependencies dependencies)
    : m_deps(std::move(dependencies))
    , m_memberCache(m_deps.clock)
    , m_inviteCache(m_deps.clock)
{
}

// m_lifetime is declared last and so destroyed first: the weak pointers held by waiting changes
// expire before the caches and m_deps go.
WyrleCollaborationService::~WyrleCollaborationService() = default;

QCoro::Task<QList<WyrleMember>> WyrleCollaborationService::members(QString wyrleId, bool forceRefresh,
    CancellationToken token)
{
    // Named before the co_await: GCC 12 destroys a capturing lambda made inside it twice.
    auto load = [&api = m_deps.api, uid = m_deps.session.userId(), wyrleId](CancellationToken requestToken) {
        return WyrleCollaborationAPI::members(wyrleId, uid, api, std::move(requestToken));
    };
    // The id may be moved into the key only because load already holds its own copy for the
    // request.
    const auto fetched = co_await m_memberCache.value(std::move(wyrleId),
        {.maxAge = kMemberListMaxAge, .forceRefresh = forceRefresh}, std::move(load), std::move(token));
    co_return fetched.value;
}

QCoro::Task<QList<WyrleInvite>> WyrleCollaborationService::invites(QString wyrleId, bool forceRefresh,
    CancellationToken token)
{
    auto load = [&api = m_deps.api, uid = m_deps.session.userId(), wyrleId](CancellationToken requestToken) {
        return WyrleCollaborationAPI::invites(wyrleId, uid, api, std::move(requestToken));
    };
    const auto fetched = co_await m_inviteCache.value(std::move(wyrleId),
        {.maxAge = kInviteListMaxAge, .forceRefresh = forceRefresh}, std::move(load), std::move(token));
    co_return fetched.value;
}

QCoro::Task<WyrleInvite> WyrleCollaborationService::sendInvite(QString wyrleId, QString email, QString role,
    CancellationToken token)
{
    const QString address = text::trimWhitespaceAndNewlines(email).toLower();
    if (address.isEmpty())
        throw WyrleCollaborationError(WyrleCollaborationError::Code::emptyEmailAddress);
    // Taken before the wait, because m_lifetime itself can't be read once the service is gone.
    const std::weak_ptr<const bool> alive = m_lifetime;
    WyrleCollaborationAPI::CreateInviteRequest body{.inviteeEmail = address, .role = std::move(role)};
    WyrleInvite created = co_await guarded(alive,
        WyrleCollaborationAPI::createInvite(wyrleId, std::move(body), m_deps.api, std::move(token)));
    // Without this, invites() could go on serving a list that lacks the new invitation for up to 5
    // seconds.
    m_inviteCache.invalidateAll();
    m_deps.analytics.logEvent(QStringLiteral("wyrle_invite_sent"),
        AnalyticsParameters{{QStringLiteral("invite_method"), AnalyticsValue(QStringLiteral("email"))}}, true);
    co_return created;
}

QCoro::Task<void> WyrleCollaborationService::revokeInvite(QString wyrleId, QString inviteId, CancellationToken token)
{
    const std::weak_ptr<const bool> alive = m_lifetime;
    co_await guarded(alive,
        WyrleCollaborationAPI::revokeInvite(std::move(wyrleId), std::move(inviteId), m_deps.api, std::move(token)));
    m_inviteCache.invalidateAll();
}

QCoro::Task<WyrleInvite> WyrleCollaborationService::acceptInvite(QString inviteToken, CancellationToken token)
{
    const std::weak_ptr<const bool> alive = m_lifetime;
    WyrleInvite accepted = co_await guarded(alive,
        WyrleCollaborationAPI::acceptInvite(std::move(inviteToken), m_deps.api, std::move(token)));
    // The caches are emptied before the notification is posted, so a listener that reads again in
    // response doesn't get a list from before the user joined.
    m_deps.wyrles.invalidateCache();
    m_memberCache.invalidateAll();
    m_inviteCache.invalidateAll();
    m_deps.analytics.logEvent(QStringLiteral("wyrle_invite_accepted"), {}, true);
    // The wyrle's id comes from the endpoint's answer, since the caller supplied only the
    // invitation token.
    m_deps.notifications.post(WyrleMembershipDidChange{.wyrleId = accepted.wyrleId});
    co_return accepted;
}

} // namespace quorell
