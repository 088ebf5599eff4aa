/*
 * Brings the chats tab to a chosen wyrle with its threads and keeps the wyrle list loaded. The
 * launch coroutine starts from the store's cached wyrles when there are any, picks a wyrle, loads
 * its threads and the provider accounts, and only then fetches the wyrles again to see whether a
 * remembered choice still exists. Its awaits go through guarded with a QPointer, since the model
 * may be gone when one resumes, and counters read at the start tell whether the tab has moved on
 * meanwhile.
 */
#include "viewmodels/mobilechats/MobileChatsViewModel.h"

#include "base/async/GuardedAwait.h"
#include "services/journeys/Journeys.h"
#include "services/place/LastVisits.h"
#include "services/place/PlaceStore.h"
#include "viewmodels/mobilechats/MobileChatsNavigation.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace quorell {

namespace {

bool mobileChatsListsWyrle(const QList<Wyrle> &wyrles, const QString &wyrleId)
{
    return std::any_of(wyrles.cbegin(), wyrles.cend(), [&](const Wyrle &wyrle) { return wyrle.id == wyrleId; });
}

std::optional<QString> mobileChatsDefaultWyrleId(const QList<Wyrle> &wyrles)
{
    const auto found = std::find_if(wyrles.cbegin(), wyrles.cend(), [](const Wyrle &wyrle) { return wyrle.isDefault; });
    return found == wyrles.cend() ? std::nullopt : std::optional(found->id);
}

} // namespace

void MobileChatsViewModel::chooseInitialWyrle(bool &choseStoredWyrle)
{
    // A choice made while the wyrles were loading stands. choseStoredWyrle then stays false, so
    // launch skips its check for a vanished wyrle.
    if (m_selectedWyrleId)
        return;
    const std::optional<QString> stored = m_deps.visits.storedLastWyrleId();
    if (stored && mobileChatsListsWyrle(m_wyrles, *stored)) {
        choseStoredWyrle = true;
        setSelectedWyrleId(stored);
    } else {
        // A stored id that is no longer listed falls back to the default wyrle, or to none when no
        // wyrle is flagged as default.
        setSelectedWyrleId(mobileChatsDefaultWyrleId(m_wyrles));
    }
}

QCoro::Task<void> MobileChatsViewModel::launch(CancellationToken token)
{
    const QPointer<MobileChatsViewModel> self(this);
    // Read before the first await, so that later comparisons can detect a navigation, another
    // sign-in or a thread load that happened in between.
    const bool hadSelection = m_selectedWyrleId.has_value();
    const quint64 navigation = m_navigation->wyrleNavigationGeneration();
    const quint64 signIn = m_deps.currentSignIn();
    const quint64 threadLoads = m_threadLoadGeneration;
    m_isLaunching = true;

    if (!m_deps.visits.isReadyForCurrentAccount())
        m_tasks.startLater([this](CancellationToken) { return refreshPlaceStore(); });

    const std::optional<QList<Wyrle>> cached = cachedStoreWyrles(m_deps.store);
    bool choseStoredWyrle = false;
    if (cached) {
        setWyrles(*cached);
    } else {
        co_await guarded(self, loadWyrles(false, token));
    }
    chooseInitialWyrle(choseStoredWyrle);
    const std::optional<QString> storedId = choseStoredWyrle ? m_selectedWyrleId : std::nullopt;

    // Only an open that launch itself caused begins a journey. Otherwise the threads are loaded
    // just when the load generation is unchanged, which leaves a newer load alone.
    if (!hadSelection && m_navigation->wyrleNavigationGeneration() == navigation && m_selectedWyrleId) {
        m_deps.journeys.beginOpenWyrle(*m_selectedWyrleId);
        co_await guarded(self, loadThreads(false, false, token));
    } else if (m_threadLoadGeneration == threadLoads) {
        co_await guarded(self, loadThreads(false, false, token));
    }
    co_await guarded(self, loadProviderAccounts(token));
    m_isLaunching = false;

    // Without a cache the wyrles were fetched above, so the choice was already made from a fresh
    // list.
    if (!cached)
        co_return;
    const std::optional<QList<Wyrle>> loaded = co_await guarded(self, loadWyrles(false, token));
    // Only a wyrle chosen from the last visit can have vanished on the server.
    if (!storedId || !loaded || mobileChatsListsWyrle(*loaded, *storedId))
        co_return;
    // One list without the wyrle is not enough to drop it: a second fetch must lack it too, and a
    // failed one changes nothing.
    const auto refresh = [this, &token] { return m_deps.refreshWyrles(true, token); };
    const Settled<QList<Wyrle>> confirmed = co_await guarded(self, settled(refresh));
    if (confirmed.failure || mobileChatsListsWyrle(*confirmed.value, *storedId))
        co_return;
    if (m_selectedWyrleId == storedId && m_navigation->wyrleNavigationGeneration() == navigation
        && m_deps.currentSignIn() == signIn)
        co_await guarded(self, wyrleRemoved(*storedId, token));
}

QCoro::Task<std::optional<QList<Wyrle>>> MobileChatsViewModel::loadWyrles(bool selectDefault, CancellationToken token)
{
    const QPointer<MobileChatsViewModel> self(this);
    const auto restore = [this, &token] { return m_deps.restoreAndRefreshWyrles(token); };
    const Settled<QList<Wyrle>> outcome = co_await guarded(self, settled(restore));
    if (outcome.value) {
        const std::optional<Wyrle> remembered = selectedWyrle();
        QList<Wyrle> wyrles = *outcome.value;
        // A wyrle chosen a moment ago may not be listed yet.
        if (remembered && !mobileChatsListsWyrle(wyrles, remembered->id))
            wyrles.prepend(*remembered);
        setWyrles(std::move(wyrles));
        m_notifier.assign(m_errorMessage, std::nullopt, Field::errorMessage);
        m_notifier.assign(m_wyrlesLoadFailed, false, Field::wyrlesLoadFailed);
    } else {
        m_notifier.assign(m_wyrlesLoadFailed, m_wyrles.isEmpty(), Field::wyrlesLoadFailed);
    }
    if (selectDefault && !m_selectedWyrleId)
        setSelectedWyrleId(mobileChatsDefaultWyrleId(m_wyrles));
    // The list as fetched, without the prepended wyrle, so launch can still see that the wyrle is
    // missing. It is nullopt after a failure.
    co_return outcome.value;
}

QCoro::Task<void> MobileChatsViewModel::refreshPlaceStore()
{
    // The place-read callback applies the visit once the store has read.
    co_await m_deps.placeStore.refresh();
}

} // namespace quorell
