/*
 * Fetches the activity summary through a cache kept per user id and marks threads read. A
 * successful mark empties that user's cache entry and then tells the badge's side through
 * threadMarkedRead, in that order. Both calls take the session's handle before they wait and await
 * their work under it.
 */
#include "services/activity/ActivityService.h"

#include "api/activity/ActivityAPI.h"
#include "api/client/APIClient.h"
#include "services/account/AccountSession.h"
#include "services/account/GuardedByAccount.h"

namespace quorell {

ActivityService::Loader ActivityService::apiLoader(APIClient &client)
{
    // Holds the client by reference, so the client must outlive the returned loader.
    return [&client](QString userId, CancellationToken token) -> QCoro::Task<ActivityResponse> {
        co_return co_await ActivityAPI::fetchActivity(std::move(userId), client, std::move(token));
    };
}

ActivityService::ReadMarker ActivityService::apiReadMarker(APIClient &client)
{
    return [&client](QString threadId, QString userId, CancellationToken token) -> QCoro::Task<void> {
        co_await ActivityAPI::markThreadRead(std::move(threadId), std::move(userId), client, std::move(token));
    };
}

ActivityService::ActivityService(Dependencies dependencies)
    : m_deps(std::move(dependencies))
    , m_cache(m_deps.clock)
{
}

QCoro::Task<ActivityResponse> ActivityService::fetchActivity(bool force, CancellationToken token)
{
    const AccountHandle account = m_deps.session.handle();
    const QString userId = m_deps.session.userId();
    Freshness freshness;
    freshness.maxAge = freshFor;
    freshness.forceRefresh = force;
    // Copies the loader and the user id, so the load itself needs nothing from the service.
    auto load = [loader = m_deps.loader, userId](CancellationToken loadToken) {
        return loader(userId, std::move(loadToken));
    };
    // Named locals: GCC 12 destroys temporaries inside a co_await twice.
    auto fetching = m_cache.value(userId, freshness, std::move(load), std::move(token));
    const auto fetched = co_await guarded(account, std::move(fetching));
    co_return ActivityResponse(fetched.value);
}

void ActivityService::invalidate()
{
    m_cache.invalidate(m_deps.session.userId());
}

QCoro::Task<void> ActivityService::markThreadRead(QString threadId, QString userId, CancellationToken token)
{
    const AccountHandle account = m_deps.session.handle();
    // If this throws, the cache and the badge stay as they were.
    co_await guarded(account, m_deps.markRead(threadId, userId, std::move(token)));
    // Dropped before the badge is touched, so that no refresh started after
    // the mark is served a summary fetched before it.
    m_cache.invalidate(userId);
    // The mark may be for a user other than the session's; that user's cache entry is dropped, but
    // this session's badge has nothing to forget.
    if (userId == m_deps.session.userId())
        m_deps.threadMarkedRead(threadId);
}

} // namespace quorell
