#pragma once

#include "base/async/Cancellation.h"
#include "models/activity/ActivityResponse.h"
#include "services/cache/KeyedFreshRequestCache.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class APIClient;
class Clock;

// The signed-in user's activity summary: what waits for them across all
// wyrles. Callers of one user share one request, and a summary is served
// again for a second, so the badge's polls, its forced refreshes and the
// Activity page make one request between them. Also marks a thread read and
// takes the thread out of the badge at once. Not per account: the cache is
// keyed by user, so one user's summary never reaches another. Main thread
// only; the root makes one.
class ActivityService final
{
public:
    using Loader = std::function<QCoro::Task<ActivityResponse>(QString userId, CancellationToken token)>;
    using ReadMarker = std::function<QCoro::Task<void>(QString threadId, QString userId, CancellationToken token)>;

    struct Dependencies
    {
        Clock &clock;
        // The identity service's signed-in user id, or none.
        std::function<std::optional<QString>()> currentUserId;
        // Loads the summary, bound to that user.
        Loader loader;
        // Marks the thread read on the backend for that user.
        ReadMarker markRead;
        // After a read mark of the signed-in user's thread: the badge store
        // forgets the thread's unread replies.
        std::function<void(const QString &threadId)> threadMarkedRead;
    };

    // "GET /activity" and "POST /threads/{id}/read" over client, each bound
    // to the user it is made for.
    static Loader apiLoader(APIClient &client);
    static ReadMarker apiReadMarker(APIClient &client);

    static constexpr std::chrono::milliseconds freshFor{1000};

    explicit ActivityService(Dependencies dependencies);

    // The signed-in user's summary; force asks the backend anew. Fails with
    // APIError's noAuthToken while nobody is signed in (nothing is sent),
    // with the load's error, or with Cancelled when the user's summary was
    // invalidated or forced meanwhile.
    QCoro::Task<ActivityResponse> fetchActivity(bool force, CancellationToken token = {});
    // Drops the signed-in user's summary and cancels its load in flight.
    void invalidate();
    // Marks the thread read for userId. Once the backend took it, the user's
    // summary is dropped, and while userId is still signed in the badge
    // forgets the thread. A failure changes nothing here.
    QCoro::Task<void> markThreadRead(QString threadId, QString userId, CancellationToken token = {});

private:
    Dependencies m_deps;
    KeyedFreshRequestCache<QString, ActivityResponse> m_cache;
};

} // namespace quorell
