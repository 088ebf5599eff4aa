/*
 * Moves the tab between wyrles and threads when the user picks, creates or removes one, or when a
 * thread is created. The methods first bring the selection, lists and navigation into a consistent
 * state, then load fresh data, so the screen does not wait for the server. Later results are
 * checked against counters: the thread-load generation, the navigation generation and the sign-in
 * epoch. Where members are used after a wait, the wait goes through guarded() with a QPointer to
 * the model.
 */
#include "viewmodels/mobilechats/MobileChatsViewModel.h"

#include "base/async/GuardedAwait.h"
#include "models/workspace/WorkspaceCollections.h"
#include "services/journeys/Journeys.h"
#include "viewmodels/mobilechats/MobileChatsNavigation.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace quorell {

void MobileChatsViewModel::invalidateThreadLoads()
{
    // A load started at generation 4 fails isCurrentLoad once this makes it 5. The loading flag is
    // lowered here as well, since the loads it stood for no longer count.
    ++m_threadLoadGeneration;
    setIsLoading(false);
}

QCoro::Task<void> MobileChatsViewModel::selectWyrle(QString wyrleId, CancellationToken token)
{
    m_navigation->bumpAppNavigation();
    setSelectedWyrleId(wyrleId);
    m_navigation->returnToList();
    // Begun after returnToList superseded any pending one.
    m_deps.journeys.beginOpenWyrle(wyrleId);
    // Unforced, so the wyrle's cached list may be used. Nothing of this object is touched after
    // the wait, so no QPointer is needed.
    co_await loadThreads(false, false, std::move(token));
}

void MobileChatsViewModel::openThreadInWyrle(const Thread &thread, const Wyrle &wyrle)
{
    // The wyrle is listed before it is chosen, so selectedWyrle() can find it as soon as the
    // change is told. Earlier loads are invalidated before the thread goes in, or a late result
    // could replace the list without it.
    insertWyrleIfMissing(wyrle);
    invalidateThreadLoads();
    if (m_selectedWyrleId != wyrle.id) {
        setSelectedWyrleId(wyrle.id);
        // Keeps the former wyrle's threads from showing under the new one. It must come before
        // insertThreadIfMissing, which would otherwise have its thread wiped.
        setThreads({});
    }
    m_navigation->setDraftWyrle(std::nullopt);
    m_navigation->setDraftParticipantUserIds({});
    insertThreadIfMissing(thread);
    m_navigation->openThread(thread);
    startQuietReload();
}

void MobileChatsViewModel::closeThread()
{
    // Copied before returnToList leaves the thread, because its wyrle is needed for the reload.
    const std::optional<Thread> closed = m_navigation->selectedThread();
    m_navigation->returnToList();
    if (!closed)
        return;
    // The check happens when the reload runs, not now: if another wyrle has been chosen by then,
    // none is returned and nothing loads.
    startReload([this, wyrleId = closed->wyrleId]() -> std::optional<bool> {
        if (wyrleId != m_selectedWyrleId)
            return std::nullopt;
        return true;
    });
}

QCoro::Task<void> MobileChatsViewModel::wyrleCreated(Wyrle wyrle, CancellationToken token)
{
    const QPointer<MobileChatsViewModel> self(this);
    m_navigation->returnToList();
    insertWyrleIfMissing(wyrle);
    setSelectedWyrleId(wyrle.id);
    // The new wyrle opens on its settings page.
    m_navigation->setWyrleSettingsWyrle(wyrle);
    co_await guarded(self, loadWyrles(true, token));
    // The refreshed list may not contain the new wyrle yet, so it is put in again to keep the
    // chosen id resolvable.
    setWyrles(upsertWyrle(wyrle, m_wyrles));
    co_await guarded(self, loadThreads(true, false, token));
}

QCoro::Task<void> MobileChatsViewModel::wyrleRemoved(QString wyrleId, CancellationToken token)
{
    const QPointer<MobileChatsViewModel> self(this);
    // The wyrle leaves the list before a fallback is sought, so a removed default cannot be chosen
    // again. Removing a wyrle that is not chosen leaves the selection and shown threads alone.
    QList<Wyrle> wyrles = m_wyrles;
    wyrles.removeIf([&](const Wyrle &wyrle) { return wyrle.id == wyrleId; });
    setWyrles(std::move(wyrles));
    m_threadsByScopeKey.remove(wyrleId);
    if (m_selectedWyrleId == wyrleId) {
        m_navigation->returnToList();
        // With A as default and B chosen, removing B chooses A; if no remaining wyrle is the
        // default, the selection becomes none.
        const auto fallback =
            std::find_if(m_wyrles.cbegin(), m_wyrles.cend(), [](const Wyrle &wyrle) { return wyrle.isDefault; });
        setSelectedWyrleId(fallback == m_wyrles.cend() ? std::nullopt : std::optional(fallback->id));
        setThreads({});
    }
    co_await guarded(self, loadWyrles(true, token));
    co_await guarded(self, loadThreads(true, false, token));
}

QCoro::Task<void> MobileChatsViewModel::reloadWyrles(bool useCachedStore, CancellationToken token)
{
    const QPointer<MobileChatsViewModel> self(this);
    if (useCachedStore) {
        if (std::optional<QList<Wyrle>> cached = cachedStoreWyrles(m_deps.store)) {
            setWyrles(std::move(*cached));
            co_return;
        }
    }
    // A local copy keeps the callable and its captures alive in this coroutine while it is
    // suspended, even if the model and m_deps are destroyed meanwhile. A failed refresh leaves
    // before setWyrles, so the old list stays.
    const auto refresh = m_deps.refreshWyrles;
    QList<Wyrle> refreshed = co_await guarded(self, refresh(true, std::move(token)));
    setWyrles(std::move(refreshed));
}

QCoro::Task<void> MobileChatsViewModel::threadCreated(Thread thread, std::optional<quint64> draftGeneration,
    CancellationToken token)
{
    if (thread.wyrleId != m_selectedWyrleId)
        co_return;
    const std::optional<Wyrle> &draftWyrle = m_navigation->draftWyrle();
    const std::optional<QString> draftWyrleId = draftWyrle ? std::optional(draftWyrle->id) : std::nullopt;
    // The thread is tied to the draft only if the tab has not moved since: a draft begun at
    // generation 7 no longer matches at 8. The thread is still listed either way.
    if (draftGeneration && *draftGeneration == m_navigation->wyrleNavigationGeneration()
        && draftWyrleId == thread.wyrleId)
        m_navigation->setDraftCreatedThread(thread);
    insertThreadIfMissing(thread);
    co_await loadThreads(true, false, std::move(token));
}

MobileChatsViewModel::OverviewAsk MobileChatsViewModel::beginOverviewAsk()
{
    // Bumped before the ask is built, so the ask carries the new number: from 4 it becomes 5, and
    // any later bump makes the ask outdated.
    m_navigation->bumpWyrleNavigationGeneration();
    const OverviewAsk ask{.id = QUuid::createUuid(),
        .wyrleId = m_selectedWyrleId,
        .generation = m_navigation->wyrleNavigationGeneration(),
        .signIn = m_deps.currentSignIn()};
    m_navigation->m_overviewAsk = ask;
    return ask;
}

QCoro::Task<void> MobileChatsViewModel::overviewAskCreatedThread(Thread thread, OverviewAsk ask,
    CancellationToken token)
{
    if (ask.signIn != m_deps.currentSignIn())
        co_return;
    // Only the newest ask, while nothing else moved the tab, takes over the screen.
    if (m_navigation->m_overviewAsk == ask && ask.wyrleId == thread.wyrleId
        && ask.generation == m_navigation->wyrleNavigationGeneration()) {
        // Cleared so that the same ask cannot take over the screen twice.
        m_navigation->m_overviewAsk.reset();
        insertThreadIfMissing(thread);
        // Read by the thread's page as it is built.
        m_navigation->openThread(thread, true);
        m_navigation->m_opensTyping = true;
    }
    // An outdated ask still gets its thread listed if its wyrle is chosen. The missing draft
    // generation keeps it from being tied to an open draft.
    co_await threadCreated(std::move(thread), std::nullopt, std::move(token));
}

} // namespace quorell
