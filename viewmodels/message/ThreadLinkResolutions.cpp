/*
 * setThreadIds matches the entries to the linked ids but starts nothing; start then launches a
 * task for each id that needs one, and finish stores its result and signals. Resolution itself is
 * a free coroutine that works only through the context's callables. Cancelling keeps finished
 * entries, so a later start picks up just the unresolved ids.
 */
#include "viewmodels/message/ThreadLinkResolutions.h"

#include "base/async/GuardedAwait.h"
#include "base/time/Clock.h"
#include "models/navigation/DeepLinkTarget.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/appstate/AppState.h"
#include "services/threads/ThreadService.h"
#include "services/workspace/WorkspaceStore.h"

#include <QtCore/QPointer>

namespace quorell {

ThreadLinkCardsContext liveThreadLinkCardsContext(WorkspaceStore &store, ThreadService &threads, AppState &appState,
    Clock &clock)
{
    return ThreadLinkCardsContext{
        .storedThreads =
            [&store] {
                // A thread may appear both here and in a wyrle's list; the recent copy comes first
                // and therefore wins the search. A wyrle without a cached list adds nothing.
                QList<Thread> candidates = store.recentThreads();
                for (const Wyrle &wyrle : store.wyrles())
                    candidates += store.contents().threadsByWyrleId().value(wyrle.id);
                return candidates;
            },
        .wyrles = [&store] { return store.wyrles(); },
        .fetchThread = [&threads](QString threadId, CancellationToken token) -> QCoro::Task<Thread> {
            return threads.fetchThread(std::move(threadId), std::nullopt, std::move(token));
        },
        .openThread =
            [&appState](const Thread &thread) {
                appState.openPendingDeepLink(DeepLinkTarget{DeepLinkTarget::Thread{thread}},
                    AnalyticsEntryPoint::inlineContent);
            },
        .now = [&clock] { return clock.now(); },
        .observeWyrles =
            [&store](QObject *receiver, std::function<void()> changed) {
                // The receiver is the connection's context object, so Qt drops the callback when
                // either the receiver or the store is destroyed.
                QObject::connect(&store, &WorkspaceStore::changed, receiver,
                    [changed = std::move(changed)](WorkspaceStore::Field field) {
                        if (field == WorkspaceStore::Field::wyrles)
                            changed();
                    });
            },
    };
}

QCoro::Task<std::optional<Thread>> resolveLinkedThread(QString threadId, ThreadLinkCardsContext context,
    CancellationToken token)
{
    for (const Thread &candidate : context.storedThreads()) {
        if (candidate.id == threadId)
            co_return candidate;
    }
    // A fetch that throws because it was cancelled also ends as none, so the caller has to check
    // its token to tell that from a thread that was not found.
    try {
        Thread fetched = co_await context.fetchThread(threadId, token);
        co_return fetched;
    } catch (...) {
        // Not found, not allowed, offline: the link simply gets no card.
    }
    co_return std::nullopt;
}

ThreadLinkResolutions::ThreadLinkResolutions(ThreadLinkCardsContext context, QObject *parent)
    : QObject(parent)
    , m_context(std::move(context))
{
}

ThreadLinkResolutions::~ThreadLinkResolutions()
{
    cancel();
}

void ThreadLinkResolutions::setThreadIds(const QStringList &ids)
{
    m_ids = ids;
    // With entries a and b and new ids b and c, a is cancelled and erased, b keeps its result or
    // running task, and c gets an empty entry below. An id listed twice still has one entry.
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (m_ids.contains(it.key())) {
            ++it;
        } else {
            it->task.cancel();
            it = m_entries.erase(it);
        }
    }
    for (const QString &id : m_ids)
        if (!m_entries.contains(id))
            m_entries.insert(id, Entry{});
}

void ThreadLinkResolutions::start()
{
    for (const QString &id : m_ids) {
        Entry &entry = m_entries[id];
        // A cancelled task may not have finished yet, so it does not count as running: start after
        // cancel launches a fresh one at once, and the old one writes nothing because its token
        // has fired.
        if (entry.resolved || (!entry.task.isFinished() && !entry.task.isCancelled()))
            continue;
        entry.task = startTaskNow([self = QPointer<ThreadLinkResolutions>(this), id,
                                      context = m_context](CancellationToken token) -> QCoro::Task<void> {
            std::optional<Thread> thread = co_await guarded(self, resolveLinkedThread(id, context, token));
            if (token.isCancelled())
                co_return;
            self->finish(id, std::move(thread));
        });
    }
}

void ThreadLinkResolutions::cancel()
{
    for (Entry &entry : m_entries)
        entry.task.cancel();
}

std::optional<Thread> ThreadLinkResolutions::thread(const QString &threadId) const
{
    // An unknown id, an unresolved one and one that resolved to no thread all look the same here.
    const auto found = m_entries.constFind(threadId);
    return found == m_entries.cend() ? std::nullopt : found->thread;
}

void ThreadLinkResolutions::finish(const QString &threadId, std::optional<Thread> thread)
{
    const auto found = m_entries.find(threadId);
    // The id may have been unlinked, and an entry must not come back for it.
    if (found == m_entries.end())
        return;
    found->thread = std::move(thread);
    // Set even when no thread was found, so start does not ask again for a failed id while it
    // stays linked.
    found->resolved = true;
    Q_EMIT resolved();
}

} // namespace quorell
