#pragma once

#include "base/async/Cancellation.h"
#include "models/activity/ActivityResponse.h"
#include "services/cache/KeyedFreshRequestCache.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>

namespace quorell {

class APIClient;
class AccountSession;
class Clock;

// The signed-in user's activity summary: what waits for them across all
// wyrles. Callers of one user share one request, and a summary is served
// again for a second, so the badge's polls, its forced refreshes and the
// Activity page make one request between them. Also marks a thread read and
// takes the thread out of the badge at once. Per account: made in the
// account's session and gone with it, so a load or a read mark answered
// after the account went ends with Cancelled and touches nothing. Main
// thread only.
class ActivityService final
{
public:
    using Loader = std::function<QCoro::Task<ActivityResponse>(QString userId, CancellationToken token)>;
    using ReadMarker = std::function<QCoro::Task<void>(QString threadId, QString userId, CancellationToken token)>;

    struct Dependencies
    {
        AccountSession &session;
        Clock &clock;
        // Loads the summary, bound to the session's user.
        Loader loader;
        // Marks the thread read on the backend for that user.
        ReadMarker markRead;
        // After a read mark of the session user's thread: the badge store
        // forgets the thread's unread replies.
        std::function<void(const QString &threadId)> threadMarkedRead;
    };

    // "GET /activity" and "POST /threads/{id}/read" over client, each bound
    // to the user it is made for.
    static Loader apiLoader(APIClient &client);
    static ReadMarker apiReadMarker(APIClient &client);

    static constexpr std::chrono::milliseconds freshFor{1000};

    explicit ActivityService(Dependencies dependencies);

    // The session user's summary; force asks the backend anew. Fails with the
    // load's error, or with Cancelled when the summary was invalidated or
    // forced meanwhile, or the session ended.
    QCoro::Task<ActivityResponse> fetchActivity(bool force, CancellationToken token = {});
    // Drops the summary and cancels its load in flight.
    void invalidate();
    // Marks the thread read for userId. Once the backend took it, the user's
    // summary is dropped, and when userId is the session's user the badge
    // forgets the thread. A failure, or an answer after the session ended,
    // changes nothing here.
    QCoro::Task<void> markThreadRead(QString threadId, QString userId, CancellationToken token = {});

private:
    Dependencies m_deps;
    // Keyed by user so that a read mark for another user drops only its own.
    KeyedFreshRequestCache<QString, ActivityResponse> m_cache;
};

} // namespace quorell
