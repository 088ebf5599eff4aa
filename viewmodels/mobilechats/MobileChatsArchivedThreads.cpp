#include "viewmodels/mobilechats/MobileChatsViewModel.h"

#include "base/async/GuardedAwait.h"
#include "models/workspace/ThreadRules.h"
#include "models/workspace/WorkspaceCollections.h"
#include "services/workspace/WorkspaceStore.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>

#include <algorithm>

namespace quorell {

QCoro::Task<void> MobileChatsViewModel::loadArchivedThreads(CancellationToken token)
{
    const QPointer<MobileChatsViewModel> self(this);
    if (!m_selectedWyrleId) {
        setArchivedThreads({});
        co_return;
    }
    const QString wyrleId = *m_selectedWyrleId;
    const auto list = [this, &wyrleId, &token] { return m_deps.listWyrleThreads(wyrleId, true, true, token); };
    const Settled<QList<Thread>> outcome = co_await guarded(self, settled(list));
    if (outcome.failure) {
        m_deps.printLine(QStringLiteral("❌ Failed to load archived threads"));
        co_return;
    }
    // No generation: of two loads for one wyrle the later finisher wins.
    if (m_selectedWyrleId != wyrleId)
        co_return;
    QList<Thread> archived = archivedRefreshed(*outcome.value, m_threads + m_archivedThreads);
    archived.removeIf([&](const Thread &thread) { return m_threadActions->deletingThreadIds().contains(thread.id); });
    sortThreadsByRecency(archived);
    setArchivedThreads(std::move(archived));
}

std::optional<QList<Thread>> MobileChatsViewModel::storeThreads(const QString &wyrleId) const
{
    const auto listed = m_deps.store.contents().threadsByWyrleId().constFind(wyrleId);
    if (listed == m_deps.store.contents().threadsByWyrleId().cend())
        return std::nullopt;
    return *listed;
}

void MobileChatsViewModel::applyStoreThreads(const QString &wyrleId)
{
    if (m_selectedWyrleId != wyrleId)
        return;
    const std::optional<QList<Thread>> stored = storeThreads(wyrleId);
    if (!stored)
        return;
    // A load still in flight holds an older list.
    invalidateThreadLoads();
    QList<Thread> threads = *stored;
    threads.removeIf([&](const Thread &thread) { return m_threadActions->deletingThreadIds().contains(thread.id); });
    sortThreadsByRecency(threads);
    refreshSelectedThread(threads);
    setThreads(threads);
    m_notifier.assign(m_threadsLoadFailed, false, Field::threadsLoadFailed);
    recordScope(wyrleId, threads);
    endPendingOpenWyrle(wyrleId);
}

void MobileChatsViewModel::threadListDidChange(const QString &wyrleId)
{
    if (m_selectedWyrleId != wyrleId)
        return;
    m_threadsByScopeKey.remove(wyrleId);
    m_tasks.startLater([this](CancellationToken token) { return loadArchivedThreads(std::move(token)); });
    // Quiet only while every shown thread is the chosen wyrle's.
    startReload([this]() -> std::optional<bool> {
        return std::all_of(m_threads.cbegin(), m_threads.cend(),
            [&](const Thread &thread) { return thread.wyrleId == m_selectedWyrleId; });
    });
}

void MobileChatsViewModel::revalidateAgainstStore()
{
    if (!m_selectedWyrleId)
        return;
    const std::optional<QList<Thread>> stored = storeThreads(*m_selectedWyrleId);
    if (!stored)
        return;
    QHash<QString, Thread> shown;
    for (const Thread &thread : m_threads)
        shown.insert(thread.id, thread);
    // Only a stored thread the tab does not show asks for a reload.
    if (std::any_of(stored->cbegin(), stored->cend(), [&](const Thread &thread) {
            return !shown.contains(thread.id) && !m_threadActions->deletingThreadIds().contains(thread.id);
        })) {
        startQuietReload();
        return;
    }
    // A workspace refresh that overtook the tab's own fetch may have left
    // newer copies of shown threads (a new message's day) in the store.
    for (const Thread &thread : *stored) {
        const auto held = shown.constFind(thread.id);
        if (held != shown.cend() && wasUpdatedBefore(*held, thread))
            adoptThread(thread);
    }
}

} // namespace quorell
