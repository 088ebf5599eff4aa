/*
 * Applies single thread and wyrle changes to the lists the tab already holds. An updated thread
 * enters through adoptThread, which refuses a stale copy, moves the thread between the open and
 * the archived list, and then refreshes the copies held by the navigation and the app state. Lists
 * are edited as copies and published through their setters, and some paths also call recordScope
 * or drop the wyrle's entry in m_threadsByScopeKey.
 */
#include "viewmodels/mobilechats/MobileChatsViewModel.h"

#include "models/workspace/ThreadRules.h"
#include "models/workspace/WorkspaceCollections.h"
#include "viewmodels/mobilechats/MobileChatsNavigation.h"

#include <algorithm>

namespace quorell {

namespace {

qsizetype mobileChatsIndexOf(const QList<Thread> &threads, const QString &threadId)
{
    const auto found =
        std::find_if(threads.cbegin(), threads.cend(), [&](const Thread &thread) { return thread.id == threadId; });
    return found == threads.cend() ? -1 : std::distance(threads.cbegin(), found);
}

} // namespace

// Forgets the thread both as the open one and as the one waiting for a scope change; a different
// thread in either place stays.
void MobileChatsViewModel::clearSelection(const QString &threadId)
{
    if (m_navigation->selectedThread() && m_navigation->selectedThread()->id == threadId)
        m_navigation->setSelectedThread(std::nullopt);
    if (m_navigation->threadToOpenOnScopeChange() && m_navigation->threadToOpenOnScopeChange()->id == threadId)
        m_navigation->setThreadToOpenOnScopeChange(std::nullopt);
}

void MobileChatsViewModel::removeThreadLocally(const QString &threadId)
{
    const qsizetype index = mobileChatsIndexOf(m_threads, threadId);
    if (index < 0)
        return;
    QList<Thread> threads = m_threads;
    threads.removeAt(index);
    setThreads(std::move(threads));
    // Dropped, not rewritten: the next visit of the wyrle loads it again.
    if (m_selectedWyrleId)
        m_threadsByScopeKey.remove(*m_selectedWyrleId);
}

void MobileChatsViewModel::replaceThreadLocally(const Thread &thread)
{
    const qsizetype index = mobileChatsIndexOf(m_threads, thread.id);
    // The list changes only if it holds the thread, but the copies below are refreshed either way,
    // since an archived thread can still be open.
    if (index >= 0 && m_selectedWyrleId) {
        QList<Thread> threads = m_threads;
        threads[index] = thread;
        setThreads(std::move(threads));
        recordScope(*m_selectedWyrleId, m_threads);
    }
    // The id is the same, so setSelectedThread swaps the record but keeps the pushed pages and
    // opensTyping.
    if (m_navigation->selectedThread() && m_navigation->selectedThread()->id == thread.id)
        m_navigation->setSelectedThread(thread);
    if (m_navigation->threadToOpenOnScopeChange() && m_navigation->threadToOpenOnScopeChange()->id == thread.id)
        m_navigation->setThreadToOpenOnScopeChange(thread);
    const std::optional<Thread> &shared = m_deps.appState.selectedThread();
    if (shared && shared->id == thread.id)
        m_deps.appState.setSelectedThread(thread);
}

void MobileChatsViewModel::placeThreadByArchiveState(const Thread &thread)
{
    // A thread whose deletion is running must not reappear in a list because of a late update.
    if (thread.wyrleId != m_selectedWyrleId || m_threadActions->deletingThreadIds().contains(thread.id))
        return;
    QList<Thread> archived = m_archivedThreads;
    // Taking out the held copy first prevents a duplicate when an archived thread is updated, and
    // removes one that was just unarchived.
    archived.removeIf([&](const Thread &held) { return held.id == thread.id; });
    if (thread.isArchived) {
        archived.append(thread);
        sortThreadsByRecency(archived);
        setArchivedThreads(std::move(archived));
        removeThreadLocally(thread.id);
        return;
    }
    setArchivedThreads(std::move(archived));
    // A listed copy is replaced in place by replaceThreadLocally.
    if (mobileChatsIndexOf(m_threads, thread.id) >= 0 || !m_selectedWyrleId)
        return;
    QList<Thread> threads = m_threads;
    threads.append(thread);
    sortThreadsByRecency(threads);
    setThreads(std::move(threads));
    recordScope(*m_selectedWyrleId, m_threads);
}

bool MobileChatsViewModel::adoptThread(const Thread &thread)
{
    // A thread older than the copy held in either list is refused, and false tells the caller that
    // nothing changed. A thread not held yet is accepted.
    const std::optional<Thread> held = latestCopy(thread.id, m_threads + m_archivedThreads);
    if (held && wasUpdatedBefore(thread, *held))
        return false;
    // Placement comes first because it decides which list holds the thread. After archiving, the
    // open list no longer has it, so the next call refreshes only the other copies.
    placeThreadByArchiveState(thread);
    replaceThreadLocally(thread);
    return true;
}

QCoro::Task<void> MobileChatsViewModel::restoreUndeletedThread(QString wyrleId, std::optional<Thread> removed,
    qsizetype position, CancellationToken token)
{
    // Another wyrle is shown by now. Dropping the cached list makes the next visit load the thread
    // again.
    if (m_selectedWyrleId != wyrleId) {
        m_threadsByScopeKey.remove(wyrleId);
        co_return;
    }
    if (!removed) {
        co_await loadThreads(false, false, std::move(token));
        co_return;
    }
    QList<Thread> threads = m_threads;
    // The list may have shrunk since the removal: position 5 in a list of 3 becomes 3, the end.
    threads.insert(std::min(position, threads.size()), *removed);
    setThreads(std::move(threads));
    recordScope(wyrleId, m_threads);
}

void MobileChatsViewModel::insertWyrleIfMissing(const Wyrle &wyrle)
{
    if (std::none_of(m_wyrles.cbegin(), m_wyrles.cend(), [&](const Wyrle &held) { return held.id == wyrle.id; })) {
        QList<Wyrle> wyrles = m_wyrles;
        wyrles.prepend(wyrle);
        setWyrles(std::move(wyrles));
    }
}

void MobileChatsViewModel::insertThreadIfMissing(const Thread &thread)
{
    // A new thread goes on top without sorting, and one already listed keeps its place and its
    // held record.
    if (std::none_of(m_threads.cbegin(), m_threads.cend(), [&](const Thread &held) { return held.id == thread.id; })) {
        QList<Thread> threads = m_threads;
        threads.prepend(thread);
        setThreads(std::move(threads));
    }
}

} // namespace quorell
