/*
 * Fetches thread lists, puts them on screen and merges single thread changes into them. Opening a
 * wyrle shows the store's cached list at once and refreshes it in the background, or waits for a
 * load when there is no cached list to keep on screen. The selection can move during an await, so
 * each load checks it again before showing its result. Refreshes of the active list also pass the
 * store's generation checks, and single updates reach both lists, the navigator and the selected
 * thread through applyUpdatedThread.
 */
#include "viewmodels/sidebar/ShellSidebarThreadLoading.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "models/workspace/ThreadRules.h"
#include "services/appstate/AppState.h"
#include "services/journeys/Journeys.h"
#include "services/threads/ThreadService.h"
#include "services/workspace/WorkspaceStore.h"
#include "viewmodels/shell/HomeState.h"
#include "viewmodels/shell/ShellNavigator.h"
#include "viewmodels/sidebar/ShellSidebarModel.h"

#include <QtCore/QPointer>

namespace quorell {

// False while nothing is selected, since an empty optional does not equal a string.
bool ShellSidebarThreadLoading::isSelected(const QString &wyrleId) const
{
    return m.m_deps.navigator.selectedWyrleId() == wyrleId;
}

// Does nothing when no measurement is pending for the wyrle, so it can follow each showThreads of
// a loaded list. The closure holds the journeys object and the interval but not this object, so it
// does not depend on the sidebar still being there at the next pass.
void ShellSidebarThreadLoading::endOpenWyrleShown(const QString &wyrleId)
{
    Journeys &journeys = m.m_deps.journeys;
    // The measurement covers the drawing of the list, so it ends after this pass.
    if (const std::optional<SignpostInterval> interval = journeys.takeOpenWyrle(wyrleId))
        journeys.afterNextRunLoopPass([&journeys, interval = *interval] { journeys.endOpenWyrle(interval); });
}

QCoro::Task<void> ShellSidebarThreadLoading::loadWyrleThreads(QString wyrleId, CancellationToken token)
{
    HomeState &home = m.m_deps.home;
    WorkspaceStore &store = m.m_deps.store;
    const auto cached = store.contents().threadsByWyrleId().constFind(wyrleId);
    if (cached != store.contents().threadsByWyrleId().cend()) {
        home.showThreads(*cached, wyrleId);
        endOpenWyrleShown(wyrleId);
    } else {
        // Clears the previous wyrle's threads, so they do not stay under the new selection while
        // the load runs.
        home.showThreads({}, std::nullopt);
    }
    // The cached list stays on screen and a refresh replaces it quietly.
    if (store.isWorkspaceReady() && !home.wyrleThreads().isEmpty()) {
        // An empty cached list, or a workspace that is not ready, does not get here and goes
        // through the awaited load below.
        startBackgroundThreadRefresh(wyrleId);
        co_return;
    }

    const QPointer<ShellSidebarModel> self(&m);
    QList<Thread> loaded;
    try {
        loaded = co_await guarded(self, store.loadThreads(wyrleId, token));
    } catch (...) {
        const bool cancelled = isCancellationError(std::current_exception());
        if (!self)
            co_return;
        m.printLine(QStringLiteral("❌ Failed to load conversations"));
        // The failure is shown only if it concerns what is on screen: not after a cancellation,
        // not for a wyrle left meanwhile, and not when home already holds this wyrle's list.
        if (cancelled || token.isCancelled() || !isSelected(wyrleId) || home.loadedThreadsWyrleId() == wyrleId)
            co_return;
        home.setFailedThreadsWyrleId(wyrleId);
        m.m_deps.journeys.endOpenWyrleNotLoaded(wyrleId);
        co_return;
    }
    if (!isSelected(wyrleId))
        co_return;
    home.showThreads(std::move(loaded), wyrleId);
    endOpenWyrleShown(wyrleId);
}

void ShellSidebarThreadLoading::startBackgroundThreadRefresh(const QString &wyrleId)
{
    // The handle is about to be overwritten, after which the earlier refresh could no longer be
    // cancelled through it. This applies whichever wyrle that refresh was for.
    m.m_backgroundRefresh.cancel();
    m.m_backgroundRefresh = m.m_tasks.startLater(
        [model = &m, wyrleId](CancellationToken token) { return model->refreshThreads(wyrleId, false, token); });
}

QCoro::Task<void> ShellSidebarThreadLoading::refreshThreads(QString wyrleId, bool forceRefresh, CancellationToken token)
{
    const QString userId = m.m_deps.accountId;
    WorkspaceStore &store = m.m_deps.store;
    // Both generations are read before the await because they describe the state the request was
    // made in; read afterwards, they would let an outdated reply pass. If this load begins with
    // fence 4, say, and a newer one moves the fence to 5, this reply still carries 4 and is
    // refused.
    const qint64 bootstrapGeneration = store.bootstrapGeneration();
    const qint64 fenceGeneration = store.beginThreadLoad(wyrleId);

    const QPointer<ShellSidebarModel> self(&m);
    QList<Thread> loaded;
    try {
        // The false asks for the active list; loadArchivedThreads passes true in its place.
        loaded = co_await guarded(self, m.m_deps.threads.listWyrleThreads(wyrleId, false, forceRefresh, token));
    } catch (...) {
        if (!isCancellationError(std::current_exception()))
            m.printLine(QStringLiteral("❌ Failed to refresh conversations"));
        co_return;
    }
    if (token.isCancelled() || !isSelected(wyrleId))
        co_return;
    // The store refuses a result of another user, an earlier bootstrap, a
    // wyrle deleted here or one fenced out by a newer load of the wyrle.
    std::optional<QList<Thread>> stored =
        store.applyLoadedThreads(loaded, wyrleId, userId, bootstrapGeneration, fenceGeneration);
    if (!stored)
        co_return;
    // Shows what the store returned and not the raw reply, so the screen agrees with the cache.
    m.m_deps.home.showThreads(*stored, wyrleId);
    endOpenWyrleShown(wyrleId);
    for (const Thread &thread : std::as_const(*stored))
        m.m_deps.navigator.refreshThread(thread);
}

QCoro::Task<void> ShellSidebarThreadLoading::loadArchivedThreads(QString wyrleId, bool forceRefresh,
    CancellationToken token)
{
    const QPointer<ShellSidebarModel> self(&m);
    QList<Thread> loaded;
    try {
        loaded = co_await guarded(self, m.m_deps.threads.listWyrleThreads(wyrleId, true, forceRefresh, token));
    } catch (...) {
        const bool cancelled = isCancellationError(std::current_exception());
        if (!self)
            co_return;
        m.printLine(QStringLiteral("❌ Failed to load archived conversations"));
        // A failed load counts as ended too, but a cancelled one, or one for a wyrle left
        // meanwhile, leaves the mark alone.
        if (!cancelled && !token.isCancelled() && isSelected(wyrleId))
            m.setArchivedLoadEndedWyrleId(wyrleId);
        co_return;
    }
    if (token.isCancelled() || !isSelected(wyrleId))
        co_return;
    // The held copies are read after the await, so changes made during the request take part in
    // the merge. The active list is included because a thread archived moments ago may still be
    // held there.
    m.setArchivedThreads(archivedRefreshed(loaded, m.m_deps.home.wyrleThreads() + m.m_archivedThreads));
    m.setArchivedLoadEndedWyrleId(wyrleId);
}

void ShellSidebarThreadLoading::refreshIfStoreHasNewThreads()
{
    const std::optional<QString> &selected = m.m_deps.navigator.selectedWyrleId();
    const HomeState &home = m.m_deps.home;
    // With another wyrle's list on screen, the stored ids would look new and start a needless
    // refresh.
    if (!selected || home.loadedThreadsWyrleId() != selected)
        return;
    QSet<QString> shown;
    for (const Thread &thread : home.wyrleThreads())
        shown.insert(thread.id);
    const QList<Thread> stored = m.m_deps.store.contents().threadsByWyrleId().value(*selected);
    // Only ids count: with a and b shown, a stored c starts a refresh, while a stored list of just
    // a, or a changed title, does not.
    if (std::any_of(stored.cbegin(), stored.cend(), [&](const Thread &thread) { return !shown.contains(thread.id); }))
        startBackgroundThreadRefresh(*selected);
}

void ShellSidebarThreadLoading::adoptStoreThreads(const QString &wyrleId)
{
    const auto cached = m.m_deps.store.contents().threadsByWyrleId().constFind(wyrleId);
    if (cached == m.m_deps.store.contents().threadsByWyrleId().cend())
        return;
    // A copy, so the loop below walks a stable list even if the calls in between change the store.
    const QList<Thread> threads = *cached;
    m.m_deps.home.showThreads(threads, wyrleId);
    endOpenWyrleShown(wyrleId);
    for (const Thread &thread : threads)
        m.m_deps.navigator.refreshThread(thread);
}

// Returns false and changes nothing when either list holds a newer copy, so a late reply cannot
// undo a later change. A thread of another wyrle is not inserted; only copies already held are
// replaced.
bool ShellSidebarThreadLoading::upsertUpdatedThread(const Thread &thread)
{
    const QList<Thread> &wyrleThreads = m.m_deps.home.wyrleThreads();
    if (const std::optional<Thread> kept = latestCopy(thread.id, wyrleThreads + m.m_archivedThreads);
        kept && wasUpdatedBefore(thread, *kept))
        return false;

    // Two absent ids compare equal, so the second test keeps a thread without a wyrle from being
    // inserted while none is selected.
    if (thread.wyrleId == m.m_deps.navigator.selectedWyrleId() && thread.wyrleId) {
        // Removing first and appending only if archived leaves at most one archived copy. An
        // unarchived thread leaves this list and joins the active one if missing there. A newly
        // archived one keeps its active entry, which applyUpdatedThread marks archived and
        // sidebarrows::activeThreads then filters out.
        QList<Thread> archived = m.m_archivedThreads;
        archived.removeIf([&](const Thread &held) { return held.id == thread.id; });
        if (thread.isArchived)
            archived.append(thread);
        m.setArchivedThreads(std::move(archived));
        if (!thread.isArchived && std::none_of(wyrleThreads.cbegin(), wyrleThreads.cend(), [&](const Thread &held) {
                return held.id == thread.id;
            }))
            m.m_deps.home.setWyrleThreads(wyrleThreads + QList<Thread>{thread});
    }
    applyUpdatedThread(thread);
    return true;
}

// Replaces held copies without adding one, and compares no update times. That lets commitRename
// show a title early and sendRename put the old one back.
void ShellSidebarThreadLoading::applyUpdatedThread(const Thread &thread)
{
    // Works on a copy of the list and returns nothing when the id is not in it, so a setter runs
    // only for a list that holds the thread.
    const auto replaced = [&](QList<Thread> list) -> std::optional<QList<Thread>> {
        const auto entry =
            std::find_if(list.begin(), list.end(), [&](const Thread &held) { return held.id == thread.id; });
        if (entry == list.end())
            return std::nullopt;
        *entry = thread;
        return list;
    };
    if (std::optional<QList<Thread>> active = replaced(m.m_deps.home.wyrleThreads()))
        m.m_deps.home.setWyrleThreads(std::move(*active));
    if (std::optional<QList<Thread>> archived = replaced(m.m_archivedThreads))
        m.setArchivedThreads(std::move(*archived));
    m.m_deps.navigator.refreshThread(thread);
    AppState &appState = m.m_deps.appState;
    if (appState.selectedThread() && appState.selectedThread()->id == thread.id)
        appState.selectThread(thread);
}

} // namespace quorell
