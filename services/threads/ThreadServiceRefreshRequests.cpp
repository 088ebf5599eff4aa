/*
 * Turns requests to refresh a thread list, a thread's metadata or its messages into background
 * tasks and notifications. Each request hands a key builder and a run to startGatedRefresh, which
 * passes them through the gate of that kind. List and metadata runs load from the backend, update
 * the store and then post; the messages run only posts and waits. A metadata run that could not
 * load its thread falls back to a list refresh.
 */
#include "services/threads/ThreadService.h"

#include "base/async/GuardedAwait.h"
#include "base/notify/NotificationBus.h"
#include "base/time/Clock.h"
#include "models/workspace/Wyrle.h"
#include "services/account/AccountSession.h"
#include "services/threads/ThreadNotifications.h"
#include "services/workspace/WorkspaceStore.h"

#include <chrono>
#include <utility>

namespace quorell {

namespace {

// Screens reload a thread's messages at most this often while requests keep coming.
constexpr std::chrono::milliseconds kMessagesRefreshSpacing{250};

} // namespace

// The id is settled in order: the one given, the one holding the thread, the default one. The key
// is built from that id alone, so requests for two threads under the same id share one key.
void ThreadService::requestThreadListRefresh(std::optional<QString> wyrleId, std::optional<QString> threadId)
{
    if (!wyrleId && threadId)
        wyrleId = m_deps.store.contents().wyrleIdHoldingThread(*threadId);
    if (!wyrleId)
        if (const std::optional<Wyrle> fallback = m_deps.store.contents().defaultWyrle())
            wyrleId = fallback->id;
    // Without an id there is no list to load, so the request ends here and nothing is posted.
    if (!wyrleId)
        return;
    startGatedRefresh(
        m_listRefreshGate,
        [wyrle = *wyrleId](const QString &uid) { return RefreshNotificationGate::listKey(uid, wyrle); },
        [this, wyrle = *wyrleId, threadId](qint64 generation, CancellationToken token) {
            return refreshThreadList(wyrle, threadId, generation, std::move(token));
        });
}

// The id may stay unset here: it goes into the key as given, and the fallback list refresh looks
// for one itself.
void ThreadService::requestThreadMetadataRefresh(std::optional<QString> wyrleId, QString threadId)
{
    startGatedRefresh(
        m_metadataRefreshGate,
        [wyrleId, threadId](const QString &uid) {
            return RefreshNotificationGate::metadataKey(uid, wyrleId, threadId);
        },
        [this, wyrleId, threadId](qint64 generation, CancellationToken token) {
            return refreshThreadMetadata(wyrleId, threadId, generation, std::move(token));
        });
}

void ThreadService::requestMessagesRefresh(std::optional<QString> wyrleId, QString threadId)
{
    // The run ignores the generation because it writes nothing to the store.
    startGatedRefresh(
        m_messagesRefreshGate,
        [wyrleId, threadId](const QString &uid) {
            return RefreshNotificationGate::messagesKey(uid, wyrleId, threadId);
        },
        [this, wyrleId, threadId](qint64, CancellationToken token) {
            return announceMessagesRefresh(wyrleId, threadId, std::move(token));
        });
}

// The task owns keyFor and run, but only refers to the gate, which must therefore outlive it.
void ThreadService::startGatedRefresh(RefreshNotificationGate &gate, std::function<QString(const QString &uid)> keyFor,
    RefreshRun run)
{
    m_tasks.startLater(
        [this, &gate, keyFor = std::move(keyFor), run = std::move(run)](CancellationToken token) -> QCoro::Task<void> {
            // Read before the gate is entered, so a result that arrives late still carries the
            // generation in which its task began.
            const qint64 generation = m_deps.store.bootstrapGeneration();
            // Named before the co_await: GCC 12 destroys a lambda made inside it twice.
            QString key = keyFor(m_deps.session.userId());
            // Refers to run inside the task's closure, so it is valid only as long as that
            // closure.
            RefreshNotificationGate::Refresh refresh = [&run, generation](CancellationToken runToken) {
                return run(generation, runToken);
            };
            co_await gate.run(std::move(key), m_deps.clock, std::move(refresh), std::move(token));
        });
}

QCoro::Task<void> ThreadService::refreshThreadList(QString wyrleId, std::optional<QString> threadId,
    qint64 bootstrapGeneration, CancellationToken token)
{
    const auto alive = lifetime();
    // Taken before the request goes out and handed back with the result, so the store can relate
    // the answer to this load.
    const qint64 loadGeneration = m_deps.store.beginThreadLoad(wyrleId);
    try {
        const QList<Thread> threads = co_await guarded(alive, listWyrleThreads(wyrleId, false, true, token));
        // The user id is read after the wait, while both generations date from before it.
        m_deps.store.applyLoadedThreads(threads, wyrleId, m_deps.session.userId(), bootstrapGeneration, loadGeneration);
    } catch (...) {
        // A failed load is dropped: the screens reload from the store anyway.
        throwIfGone(alive);
        // A cancelled run must leave here, or it would go on to post like a run whose load merely
        // failed.
        token.throwIfCancelled();
    }
    // Sent after a successful load and after a dropped failure alike; threadId plays no part in
    // the load and is only passed along.
    m_deps.notifications.post(ThreadListShouldRefresh{.wyrleId = wyrleId, .threadId = threadId});
}

// Loads one thread and posts it if the store accepts it. The fallback needs an unchanged bootstrap
// generation, so a failure from an earlier generation starts no list refresh in the new one.
QCoro::Task<void> ThreadService::refreshThreadMetadata(std::optional<QString> wyrleId, QString threadId,
    qint64 bootstrapGeneration, CancellationToken token)
{
    const auto alive = lifetime();
    bool loaded = false;
    try {
        const Thread thread = co_await guarded(alive, fetchThread(threadId, std::nullopt, token));
        // Set before the store is asked, so an update the store turns down does not count as a
        // failed load.
        loaded = true;
        if (m_deps.store.applyThreadUpdate(thread, m_deps.session.userId(), bootstrapGeneration))
            m_deps.notifications.post(DidUpdateThread{.thread = thread});
    } catch (...) {
        // Comes first because the code after the catch block uses members of the service.
        throwIfGone(alive);
        token.throwIfCancelled();
    }
    // Gone from the backend, or unreachable: the list shows what is left.
    if (!loaded && m_deps.store.bootstrapGeneration() == bootstrapGeneration)
        requestThreadListRefresh(wyrleId, std::nullopt);
}

QCoro::Task<void> ThreadService::announceMessagesRefresh(std::optional<QString> wyrleId, QString threadId,
    CancellationToken token)
{
    m_deps.notifications.post(ThreadMessagesShouldRefresh{.threadId = threadId, .wyrleId = wyrleId});
    // Posting comes first, so screens hear at once; the sleep then keeps this run going. A post at
    // 0 ms holds the gate's run open until 250 ms.
    co_await m_deps.clock.sleep(kMessagesRefreshSpacing, std::move(token));
}

} // namespace quorell
