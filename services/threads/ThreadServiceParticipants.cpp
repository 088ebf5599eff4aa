/*
 * Reads and adds thread participants through the backend, with a short-lived cache in front of the
 * reads. Entries are keyed by user and thread, so one account's list is not found under another's
 * key. A read gives the cache a loader to call; a single add calls the backend first and then
 * drops the cached entry. The bulk add goes through the single add, one distinct user after
 * another.
 */
#include "services/threads/ThreadService.h"

#include "api/client/APIClient.h"
#include "api/threads/ThreadRequests.h"
#include "api/threads/ThreadsAPI.h"
#include "base/async/GuardedAwait.h"
#include "platform/logging/LoggingCategory.h"
#include "services/account/AccountSession.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QSet>

#include <chrono>

namespace quorell {

Q_DECLARE_LOGGING_CATEGORY(lcThreadService)

namespace {

constexpr std::chrono::milliseconds kParticipantListMaxAge{5000};

} // namespace

// User "u1" and thread "t9" give "u1|t9". Reads and invalidations must build the key the same way,
// or an add would leave the old list cached.
QString ThreadService::participantKey(const QString &firebaseUserId, const QString &threadId)
{
    return firebaseUserId + QLatin1Char('|') + threadId;
}

QCoro::Task<QList<ThreadParticipant>> ThreadService::listParticipants(QString threadId, bool forceRefresh,
    CancellationToken token)
{
    // Read once, so that the request and the cache key name the same user even if the session
    // changes during the wait.
    const QString uid = m_deps.session.userId();
    // Named before the co_await: GCC 12 destroys a capturing lambda made inside it twice.
    auto load = [&api = m_deps.api, threadId, uid](CancellationToken requestToken) {
        return ThreadsAPI::listParticipants(threadId, uid, api, std::move(requestToken));
    };
    const QString key = participantKey(uid, threadId);
    const auto fetched = co_await m_participantCache.value(key,
        {.maxAge = kParticipantListMaxAge, .forceRefresh = forceRefresh}, std::move(load), std::move(token));
    co_return fetched.value;
}

QCoro::Task<ThreadParticipant> ThreadService::addParticipant(QString threadId, QString userId, CancellationToken token)
{
    const QString uid = m_deps.session.userId();
    // Taken before the wait: afterwards the members may only be touched if the service still
    // exists.
    const auto alive = lifetime();
    const ThreadParticipant participant = co_await guarded(alive,
        ThreadsAPI::addParticipant(threadId, ThreadsAPI::AddThreadParticipantRequest{.userId = userId}, uid, m_deps.api,
            std::move(token)));
    // Reached only when the add succeeded; a thrown error leaves the cached list as it was.
    m_participantCache.invalidate(participantKey(uid, threadId));
    co_return participant;
}

QCoro::Task<void> ThreadService::addParticipants(QString threadId, QStringList userIds, CancellationToken token)
{
    // Repeated ids are sent once: "a", "b", "a" makes two requests. The set has no defined order,
    // so neither have the adds.
    const QSet<QString> distinct(userIds.cbegin(), userIds.cend());
    const auto alive = lifetime();
    for (const QString &userId : distinct) {
        // One failing user does not stop the rest, and the caller is not told which adds failed.
        try {
            // The token is copied, not moved, because the next pass and the catch block still need
            // it.
            co_await addParticipant(threadId, userId, token);
        } catch (...) {
            // The service or the caller's wait has ended: nothing more to add for.
            if (alive.expired() || token.isCancelled())
                co_return;
            qCDebug(lcThreadService).noquote()
                << QStringLiteral("Participant add skipped or failed userId=%1").arg(userId);
        }
    }
}

void ThreadService::invalidateParticipants(const QString &threadId)
{
    m_participantCache.invalidate(participantKey(m_deps.session.userId(), threadId));
}

} // namespace quorell
