/*
 * Loads the selected wyrle's threads and the provider accounts, and keeps recent thread lists in a
 * bounded cache. An unforced load shows the cached list if there is one; otherwise it takes the
 * store's list and schedules a forced, quiet reload behind it. A forced load fetches through the
 * store's fence and shows what the store holds after the commit. Each load takes a new generation
 * and checks it after its await, so an overtaken load doesn't write its list.
 */
#include "viewmodels/mobilechats/MobileChatsViewModel.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/time/Clock.h"
#include "models/workspace/WorkspaceCollections.h"
#include "services/journeys/Journeys.h"
#include "services/place/LastVisits.h"
#include "services/workspace/WorkspaceStore.h"
#include "viewmodels/mobilechats/MobileChatsNavigation.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace quorell {

namespace {

// Takes the list by value, so the caller's list stays as it is; with no ids it comes back
// unchanged.
QList<Thread> mobileChatsWithout(QList<Thread> threads, const QSet<QString> &ids)
{
    if (!ids.isEmpty())
        threads.removeIf([&](const Thread &thread) { return ids.contains(thread.id); });
    return threads;
}

} // namespace

QCoro::Task<void> MobileChatsViewModel::loadThreads(bool force, bool quiet, CancellationToken token)
{
    co_await runThreadLoad(force, quiet, true, std::move(token));
}

// retryOnCancel: a cancelled fetch is retried once, as a forced quiet load
// that does not retry again.
QCoro::Task<void> MobileChatsViewModel::runThreadLoad(bool force, bool quiet, bool retryOnCancel,
    CancellationToken token)
{
    const QPointer<MobileChatsViewModel> self(this);
    // Taking a new number makes the loads before this one stale, even if this one ends at the
    // cache or finds no wyrle selected.
    const quint64 generation = ++m_threadLoadGeneration;
    setIsLoading(false);
    m_newestThreadLoadGeneration = generation;
    m_notifier.assign(m_threadsLoadFailed, false, Field::threadsLoadFailed);
    if (!force && showCachedThreads())
        co_return;
    if (!m_selectedWyrleId) {
        setThreads({});
        setIsLoading(false);
        co_return;
    }
    // Copied, because the selection can change during the fetch; it is compared again before the
    // result is shown.
    const QString wyrleId = *m_selectedWyrleId;
    // A wyrle already found empty shows its first questions, not a spinner,
    // while it is revalidated.
    setIsLoading(quiet ? m_threads.isEmpty() && !m_threadsByScopeKey.contains(wyrleId) : true);

    std::optional<FencedThreadFetch> fenced;
    std::optional<QList<Thread>> fetched;
    std::exception_ptr failure;
    if (force) {
        const std::optional<QString> userId = m_deps.accountId;
        const MobileChatsThreadListing listing = m_deps.listWyrleThreads;
        Settled<FencedThreadFetch> outcome =
            co_await guarded(self, settled(fetchWyrleThreadsFenced(m_deps.store, userId, listing, wyrleId, token)));
        failure = outcome.failure;
        if (outcome.value) {
            // Copied before the next line moves the whole fetch, list included, into fenced.
            fetched = outcome.value->threads;
            fenced = std::move(outcome.value);
        }
    } else {
        Settled<QList<Thread>> outcome = co_await guarded(self, settled(m_deps.store.loadThreads(wyrleId, token)));
        failure = outcome.failure;
        fetched = std::move(outcome.value);
    }

    const auto endStale = [&] {
        // A newer load sets both counters alike and then answers for the journey itself. If load 5
        // is overtaken by load 6, both read 6 and nothing ends here; if only the load generation
        // moved to 6, newest still reads 5 and no load is left to end the journey.
        if (m_newestThreadLoadGeneration != m_threadLoadGeneration)
            m_deps.journeys.endOpenWyrleNotLoaded(wyrleId);
        if (isCurrentLoad(generation))
            setIsLoading(false);
    };

    if (failure) {
        if (!isCurrentLoad(generation)) {
            endStale();
            co_return;
        }
        if (isCancellationError(failure)) {
            // If the caller's own token is cancelled, the load just stops its spinner. Otherwise
            // the cancellation came from elsewhere and the list is still wanted.
            if (retryOnCancel && !token.isCancelled()) {
                co_await guarded(self, runThreadLoad(true, true, false, token));
                if (isCurrentLoad(generation))
                    setIsLoading(false);
            } else {
                setIsLoading(false);
            }
            co_return;
        }
        // A quiet failure keeps the list on screen and reports a failure only if that list is
        // empty. A failure that isn't quiet clears the list first, so it is reported.
        if (!quiet)
            setThreads({});
        m_notifier.assign(m_threadsLoadFailed, m_threads.isEmpty(), Field::threadsLoadFailed);
        m_deps.journeys.endOpenWyrleNotLoaded(wyrleId);
        setIsLoading(false);
        co_return;
    }

    if (!isCurrentLoad(generation) || m_selectedWyrleId != wyrleId) {
        endStale();
        co_return;
    }
    QList<Thread> visible = mobileChatsWithout(std::move(*fetched), m_threadActions->deletingThreadIds());
    // While a deletion is in flight the fetched list is shown but not committed.
    if (force && m_threadActions->deletingThreadIds().isEmpty()) {
        // Sorted before the commit, so the store receives the list in recency order.
        sortThreadsByRecency(visible);
        // Holds a value here: a forced load without a failure has filled it.
        FencedThreadFetch commit = std::move(*fenced);
        commit.threads = visible;
        const std::optional<QList<Thread>> stored = commitFetchedThreads(m_deps.store, commit, wyrleId);
        // The store turned the list down as stale, so the threads on screen stay and only the
        // journey and the spinner are ended.
        if (!stored) {
            m_deps.journeys.endOpenWyrleNotLoaded(wyrleId);
            if (isCurrentLoad(generation))
                setIsLoading(false);
            co_return;
        }
        // The store's list may differ from the one handed in, so it is filtered here and sorted
        // again below.
        visible = mobileChatsWithout(*stored, m_threadActions->deletingThreadIds());
    }
    sortThreadsByRecency(visible);
    refreshSelectedThread(visible);
    setThreads(visible);
    endPendingOpenWyrle(wyrleId);
    recordScope(wyrleId, visible);
    m_notifier.assign(m_errorMessage, std::nullopt, Field::errorMessage);
    // The store's own list may be older than the service's. Forced loads don't come through here,
    // so the reload doesn't schedule another.
    if (!force)
        startThreadRevalidation(wyrleId);
    // Checked again, since a newer load may have started while the changes above were published,
    // and the spinner is then its own.
    if (isCurrentLoad(generation))
        setIsLoading(false);
}

// Returns true when the selected wyrle has a recorded list, even an empty one, and the caller then
// skips the fetch.
bool MobileChatsViewModel::showCachedThreads()
{
    if (!m_selectedWyrleId)
        return false;
    const auto cached = m_threadsByScopeKey.constFind(*m_selectedWyrleId);
    if (cached == m_threadsByScopeKey.cend())
        return false;
    // A copy, so the list stays valid if the cache changes while it is being shown.
    const QList<Thread> threads = *cached;
    refreshSelectedThread(threads);
    setThreads(threads);
    setIsLoading(false);
    endPendingOpenWyrle(*m_selectedWyrleId);
    return true;
}

void MobileChatsViewModel::refreshSelectedThread(const QList<Thread> &from)
{
    if (!m_navigation->selectedThread())
        return;
    const auto found = std::find_if(from.cbegin(), from.cend(),
        [&](const Thread &thread) { return thread.id == m_navigation->selectedThread()->id; });
    // A selected thread missing from the list, such as an archived one, stays selected as it is.
    if (found == from.cend())
        return;
    // The action a thread was started with is known only on this device.
    Thread newer = *found;
    newer.initialAction = m_navigation->selectedThread()->initialAction;
    m_navigation->setSelectedThread(std::move(newer));
}

void MobileChatsViewModel::endPendingOpenWyrle(const QString &wyrleId)
{
    Journeys &journeys = m_deps.journeys;
    // Taking the interval leaves none for a later load of the same wyrle to end again.
    if (const std::optional<SignpostInterval> interval = journeys.takeOpenWyrle(wyrleId))
        // Once the list has been drawn.
        journeys.afterNextRunLoopPass([&journeys, interval = *interval] { journeys.endOpenWyrle(interval); });
}

void MobileChatsViewModel::startThreadRevalidation(const QString &wyrleId)
{
    // The previous revalidation runs on; its load is fenced like any other.
    m_threadRevalidation = startReload([this, wyrleId]() -> std::optional<bool> {
        // Tested when the task runs, not when it is scheduled, so a switch to another wyrle in
        // between drops the reload.
        if (m_selectedWyrleId != wyrleId)
            return std::nullopt;
        return true;
    });
}

// The callback answers at run time: nullopt skips the reload, and a value says whether it is
// quiet.
TaskHandle MobileChatsViewModel::startReload(std::function<std::optional<bool>()> quietWhenWanted)
{
    return m_tasks.startLater([this, quietWhenWanted = std::move(quietWhenWanted)](CancellationToken token) {
        return reloadWhenRun(quietWhenWanted, std::move(token));
    });
}

QCoro::Task<void> MobileChatsViewModel::reloadWhenRun(std::function<std::optional<bool>()> quietWhenWanted,
    CancellationToken token)
{
    if (const std::optional<bool> quiet = quietWhenWanted())
        co_await loadThreads(true, *quiet, std::move(token));
}

void MobileChatsViewModel::startQuietReload()
{
    startReload([] { return std::optional<bool>(true); });
}

// Moves the key to the end, so the front of the order is the key touched longest ago.
void MobileChatsViewModel::touchScope(const QString &key)
{
    m_scopeAccessOrder.removeAll(key);
    m_scopeAccessOrder.append(key);
}

void MobileChatsViewModel::evictScopes()
{
    // With a limit of 2 and the order A, B, recording C makes it A, B, C, and A is dropped from
    // both the order and the cache.
    while (m_scopeAccessOrder.size() > m_maxCachedScopes)
        m_threadsByScopeKey.remove(m_scopeAccessOrder.takeFirst());
}

void MobileChatsViewModel::recordScope(const QString &wyrleId, const QList<Thread> &threads)
{
    m_threadsByScopeKey.insert(wyrleId, threads);
    touchScope(wyrleId);
    evictScopes();
}

QCoro::Task<void> MobileChatsViewModel::loadProviderAccounts(CancellationToken token)
{
    const QPointer<MobileChatsViewModel> self(this);
    const quint64 generation = ++m_providerKeysLoadGeneration;
    const auto list = [this, &token] { return m_deps.listProviderAccounts(token); };
    const Settled<QList<ProviderAccount>> outcome = co_await guarded(self, settled(list));
    // A failure leaves the accounts from the last successful load in place.
    if (outcome.failure) {
        m_deps.printLine(QStringLiteral("⚠️ Failed to load provider accounts for chats CTA"));
        co_return;
    }
    // Only the latest call may write: if call 2 starts before call 1 answers, the answer to call 1
    // is ignored.
    if (generation == m_providerKeysLoadGeneration)
        m_notifier.assign(m_providerAccounts, *outcome.value, Field::providerAccounts);
}

QCoro::Task<void> MobileChatsViewModel::providerAccountsDidChange(CancellationToken token)
{
    // The provider keys page is closed before the reload, so it doesn't wait for the request.
    if (m_navigation->place() == MobileWyrlePlace::providerKeys)
        m_navigation->setPlace(std::nullopt);
    co_await loadProviderAccounts(std::move(token));
}

void MobileChatsViewModel::sceneDidBecomeActive()
{
    // Acts only on a return from the inactive state, and clearing the flag makes each return count
    // once.
    if (!m_wasInactive)
        return;
    m_wasInactive = false;
    startQuietReload();
    if (m_selectedWyrleId) {
        const LastVisits::DeferredArrival arrival = m_deps.visits.arriveAtWyrle(*m_selectedWyrleId, m_deps.clock.now());
        m_notifier.assign(m_previousWyrleVisit, arrival.lastVisit, Field::previousWyrleVisit);
    }
}

} // namespace quorell
