/*
 * Reads and changes the threads of one account through the threads endpoints, and keeps the cached
 * lists, the workspace store and the notification bus in step with the replies. List reads go
 * through a keyed cache whose loader also hands on draft flags. The changing calls that touch the
 * service after their wait fix the user, and where needed the store's generation or account
 * context, beforehand, then wait under a lifetime guard. A reply that arrives late is thus judged
 * against the state its request was made in.
 */
#include "services/threads/ThreadService.h"

#include "api/client/APIClient.h"
#include "api/threads/ThreadRequests.h"
#include "api/threads/ThreadsAPI.h"
#include "base/async/Cancelled.h"
#include "base/async/GuardedAwait.h"
#include "base/notify/NotificationBus.h"
#include "base/time/Clock.h"
#include "platform/logging/LoggingCategory.h"
#include "services/account/AccountSession.h"
#include "services/threads/ThreadNotifications.h"
#include "services/threads/ThreadUpdateError.h"
#include "services/workspace/WorkspaceStore.h"

#include <QtCore/QLoggingCategory>

#include <algorithm>
#include <chrono>

namespace quorell {

QUORELL_LOGGING_CATEGORY(lcThreadService, "ThreadService")

namespace {

constexpr std::chrono::milliseconds kThreadListMaxAge{1000};

// The returned function holds api by reference, so the client must outlive it.
ThreadService::ThreadListLoader threadListOverAPI(APIClient &api)
{
    return [&api](QString wyrleId, bool includeArchived, QString firebaseUserId,
               CancellationToken token) -> QCoro::Task<QList<Thread>> {
        co_return co_await ThreadsAPI::listThreads(std::move(wyrleId), includeArchived, std::move(firebaseUserId), api,
            std::move(token));
    };
}

} // namespace

// The caches read their clock from m_deps, which works because m_deps is declared before them and
// members are initialised in declaration order.
ThreadService::ThreadService(Dependencies dependencies)
    : m_deps(std::move(dependencies))
    , m_threadListCache(m_deps.clock)
    , m_participantCache(m_deps.clock)
{
    if (!m_deps.loadThreadList)
        m_deps.loadThreadList = threadListOverAPI(m_deps.api);
}

ThreadService::~ThreadService() = default;

void ThreadService::throwIfGone(const std::weak_ptr<const bool> &lifetime)
{
    if (lifetime.expired())
        throw Cancelled();
}

QCoro::Task<QList<Thread>> ThreadService::listWyrleThreads(QString wyrleId, bool includeArchived, bool forceRefresh,
    CancellationToken token)
{
    // The user is read once, so the cache key and the request it leads to name the same account
    // even if the session changes during the load.
    const QString uid = m_deps.session.userId();
    const ThreadListKey key{.firebaseUserId = uid, .wyrleId = wyrleId, .includeArchived = includeArchived};
    // Named before the co_await: GCC 12 destroys a capturing lambda made inside it twice.
    auto load = [this, wyrleId, includeArchived, uid](CancellationToken requestToken) {
        return loadListedThreads(wyrleId, includeArchived, uid, std::move(requestToken));
    };
    // With a limit of 1000 ms, an unforced call gets a list loaded 400 ms ago from the cache,
    // while one loaded 1500 ms ago is fetched again.
    const auto fetched = co_await m_threadListCache.value(key,
        {.maxAge = kThreadListMaxAge, .forceRefresh = forceRefresh}, std::move(load), std::move(token));
    co_return fetched.value;
}

QCoro::Task<QList<Thread>> ThreadService::loadListedThreads(QString wyrleId, bool includeArchived,
    QString firebaseUserId, CancellationToken token)
{
    const auto alive = lifetime();
    qCInfo(lcThreadService).noquote() << QStringLiteral("Loading wyrle threads wyrleId=%1").arg(wyrleId);
    // Taken before the request goes out, so that a draft edited while the list is loading counts
    // as touched since and keeps its local flag.
    const QDateTime started = m_deps.clock.now();
    const QList<Thread> threads =
        co_await guarded(alive, m_deps.loadThreadList(wyrleId, includeArchived, firebaseUserId, token));
    // Runs once per actual load; a reader served from the cache does not apply the flags again.
    m_deps.applyServerDraftFlags(threads, started);
    const auto withAgentInfo = std::count_if(threads.cbegin(), threads.cend(),
        [](const Thread &thread) { return thread.agentName.has_value(); });
    qCDebug(lcThreadService).noquote()
        << QStringLiteral("Loaded wyrle threads count=%1 withAgentInfo=%2").arg(threads.size()).arg(withAgentInfo);
    co_return threads;
}

QCoro::Task<Thread> ThreadService::createThread(std::optional<QString> title, QString wyrleId,
    std::optional<QString> agentId, QStringList participantUserIds, std::optional<QString> firebaseUserId,
    CancellationToken token)
{
    const QString uid = firebaseUserId.value_or(m_deps.session.userId());
    qCInfo(lcThreadService).noquote() << QStringLiteral("Creating wyrle thread wyrleId=%1").arg(wyrleId);
    // An empty participant list is turned into an absent field.
    const ThreadsAPI::CreateThreadRequest body{.wyrleId = wyrleId,
        .title = title,
        .agentId = agentId,
        .participantUserIds =
            participantUserIds.isEmpty() ? std::nullopt : std::optional<QStringList>(participantUserIds)};
    const auto alive = lifetime();
    const Thread thread = co_await guarded(alive, ThreadsAPI::createThread(body, uid, m_deps.api, std::move(token)));
    // Reached only when the create succeeded. The lists go before the notification is posted, so
    // an observer that reads them again in response is not handed one from before the create.
    invalidateThreadLists(wyrleId, uid);
    qCInfo(lcThreadService).noquote() << QStringLiteral("Created wyrle thread threadId=%1").arg(thread.id);
    // Records only whether a title was given, not its text.
    m_deps.logEvent(QStringLiteral("thread_create"), {{QStringLiteral("has_title"), title.has_value()}}, true);
    m_deps.notifications.post(DidCreateThread{.thread = thread});
    co_return thread;
}

QCoro::Task<Thread> ThreadService::fetchThread(QString threadId, std::optional<QString> firebaseUserId,
    CancellationToken token)
{
    const QString uid = firebaseUserId.value_or(m_deps.session.userId());
    // Nothing of the service is used after this wait, so no lifetime guard is needed here.
    co_return co_await ThreadsAPI::fetchThread(std::move(threadId), uid, m_deps.api, std::move(token));
}

QCoro::Task<Thread> ThreadService::updateThreadClaude(QString threadId, ThreadClaude settings, CancellationToken token)
{
    const QString uid = m_deps.session.userId();
    // Read before the request, so the store can tell whether the reply still belongs to the
    // bootstrap it was asked under.
    const qint64 generation = m_deps.store.bootstrapGeneration();
    const auto alive = lifetime();
    const Thread thread = co_await guarded(alive,
        ThreadsAPI::saveThreadClaude(threadId, std::move(settings), uid, m_deps.api, std::move(token)));
    // The result is ignored: the caller gets the saved thread even when the store declines it,
    // though a thread deleted meanwhile still ends the call with an error.
    publishThreadUpdate(thread, uid, generation);
    co_return thread;
}

QCoro::Task<Thread> ThreadService::saveAgentHandoffs(QString threadId, bool enabled, CancellationToken token)
{
    co_return co_await ThreadsAPI::setAgentHandoffs(std::move(threadId), enabled, m_deps.api, std::move(token));
}

bool ThreadService::publishThreadUpdate(const Thread &thread, const QString &firebaseUserId, qint64 bootstrapGeneration)
{
    // Done first because the backend's thread has changed whatever the store decides; the lists
    // are dropped even when the steps below throw or return false.
    if (thread.wyrleId)
        invalidateThreadLists(*thread.wyrleId, firebaseUserId);
    // Checked before the store is touched, so a late reply cannot bring back a thread that was
    // deleted here.
    if (m_deps.store.contents().deletedMessageThreadIds().contains(thread.id))
        throw UpdateError(UpdateError::Code::deletedMeanwhile);
    if (!m_deps.store.applyThreadUpdate(thread, firebaseUserId, bootstrapGeneration))
        return false;
    m_deps.notifications.post(DidUpdateThread{.thread = thread});
    return true;
}

QCoro::Task<void> ThreadService::deleteThread(QString threadId, std::optional<QString> wyrleId, CancellationToken token)
{
    const QString uid = m_deps.session.userId();
    // Captured before the wait and checked after it. Without a context the store is left alone,
    // but the caches below are still cleared.
    const std::optional<WorkspaceAccountMutationContext> context = m_deps.store.accountMutationContext();
    const auto alive = lifetime();
    co_await guarded(alive, ThreadsAPI::deleteThread(threadId, uid, m_deps.api, std::move(token)));
    // The backend delete stands either way; only the account it was made
    // for may see it leave the store.
    if (context && m_deps.store.isAccountMutationContextValid(*context))
        m_deps.store.removeThread(threadId, wyrleId.value_or(QString()));
    // Uses the user from before the wait, since the cached entries were stored under that id.
    // Without a wyrle, this user's lists of every wyrle go.
    invalidateThreadLists(wyrleId, uid);
    m_participantCache.invalidate(participantKey(uid, threadId));
}

void ThreadService::invalidateThreadLists(const std::optional<QString> &wyrleId, const QString &firebaseUserId)
{
    m_threadListCache.invalidateMatching([&](const ThreadListKey &key) {
        // For user u1 and wyrle w1 this matches both the entry with archived threads and the one
        // without, and leaves u2's lists of w1 in place.
        return key.firebaseUserId == firebaseUserId && (!wyrleId || key.wyrleId == *wyrleId);
    });
}

} // namespace quorell
