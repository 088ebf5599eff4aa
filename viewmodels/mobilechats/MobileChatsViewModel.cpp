/*
 * Builds the chats tab's model, writes its observed fields and answers questions derived from
 * them. Writes go through m_notifier, which tells whether the value changed. Two fields do more on
 * a real change: the chosen wyrle and the search text both lead to a new thread search, and a
 * chosen wyrle also reports an arrival that yields the previous visit's date. The derived reads
 * work from the lists, selection, search and navigation as they stand at the call and store
 * nothing.
 */
#include "viewmodels/mobilechats/MobileChatsViewModel.h"

#include "base/time/Clock.h"
#include "models/workspace/LatestTurn.h"
#include "services/place/LastVisits.h"
#include "services/workspace/WorkspaceStore.h"
#include "viewmodels/mobilechats/MobileChatsNavigation.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace quorell {

// m_deps takes over the dependencies first, and the later initializers read m_deps because the
// parameter has been moved from by then. Initialization follows the declaration order in the
// header, so m_deps must stay declared ahead of them.
MobileChatsViewModel::MobileChatsViewModel(Dependencies dependencies, std::optional<CarriedPlace> carried,
    QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_threadSearch(new ThreadSearchModel(ThreadSearchFallback::titlesAndAgents, m_deps.search, this))
    , m_threadActions(new MobileChatsThreadActions(
          {
              .chats = *this,
              .store = m_deps.store,
              .manager = m_deps.manager,
              .analytics = m_deps.analytics,
              .announcer = m_deps.announcer,
              .deleteThread = m_deps.deleteThread,
              .discardThreadState = m_deps.discardThreadState,
              .printLine = m_deps.printLine,
          },
          this))
    , m_navigation(std::make_unique<MobileChatsNavigation>(MobileChatsNavigation::Dependencies{
          .chats = *this,
          .notifier = m_notifier,
          .appState = m_deps.appState,
          .journeys = m_deps.journeys,
          .analytics = m_deps.analytics,
      }))
    , m_maxCachedScopes(std::max(2, m_deps.maxCachedScopes))
{
    // The callback is handed to the visits service and could run after this model is gone, so it
    // checks a QPointer instead of relying on a captured this.
    const QPointer<MobileChatsViewModel> self(this);
    m_deps.visits.registerPlaceReadOwner(this, [self] {
        if (!self)
            return;
        if (const auto arrival = self->m_deps.visits.reArriveAtPresentWyrle(self->m_deps.clock.now()))
            self->m_notifier.assign(self->m_previousWyrleVisit, arrival->lastVisit, Field::previousWyrleVisit);
    });
    connect(m_threadSearch, &ThreadSearchModel::changed, this, [this] { m_notifier.notify(Field::threadSearch); });

    if (carried) {
        // Choosing the wyrle reports an arrival and writes previousWyrleVisit from it, so the
        // carried date must be assigned afterwards to win. Without a cached list the wyrles start
        // empty while the carried id is still chosen.
        setWyrles(cachedStoreWyrles(m_deps.store).value_or(QList<Wyrle>()));
        setSelectedWyrleId(carried->wyrleId);
        m_notifier.assign(m_previousWyrleVisit, carried->previousVisit, Field::previousWyrleVisit);
        m_navigation->setSelectedThread(carried->thread);
    }
}

// Defined here because the header only forward-declares MobileChatsNavigation, and unique_ptr
// needs the complete type to delete it.
MobileChatsViewModel::~MobileChatsViewModel() = default;

// --- Observed fields ---------------------------------------------------------------

void MobileChatsViewModel::setSelectedWyrleId(std::optional<QString> wyrleId)
{
    // An unchanged id ends here: choosing the same wyrle again reports no second arrival and
    // restarts no search.
    if (!m_notifier.assign(m_selectedWyrleId, std::move(wyrleId), Field::selectedWyrleId))
        return;
    if (!m_threadSearchText.isEmpty())
        m_threadSearch->search(m_threadSearchText, m_selectedWyrleId, true);
    // Clearing the selection reports no arrival and leaves previousWyrleVisit as it was.
    if (m_selectedWyrleId) {
        const LastVisits::DeferredArrival arrival = m_deps.visits.arriveAtWyrle(*m_selectedWyrleId, m_deps.clock.now());
        m_notifier.assign(m_previousWyrleVisit, arrival.lastVisit, Field::previousWyrleVisit);
    }
}

void MobileChatsViewModel::setThreadSearchText(const QString &text)
{
    // An emptied text is passed to search() too, unlike in setSelectedWyrleId, which skips the
    // search when there is no text.
    if (m_notifier.assign(m_threadSearchText, text, Field::threadSearchText))
        m_threadSearch->search(m_threadSearchText, m_selectedWyrleId, true);
}

// --- Plain fields --------------------------------------------------------------------

void MobileChatsViewModel::setThreads(QList<Thread> threads)
{
    // Replaces only the shown list; the per-wyrle cache in m_threadsByScopeKey is written
    // separately.
    m_notifier.assign(m_threads, std::move(threads), Field::threads);
}

void MobileChatsViewModel::setArchivedThreads(QList<Thread> threads)
{
    m_notifier.assign(m_archivedThreads, std::move(threads), Field::archivedThreads);
}

void MobileChatsViewModel::setWyrles(QList<Wyrle> wyrles)
{
    m_notifier.assign(m_wyrles, std::move(wyrles), Field::wyrles);
}

void MobileChatsViewModel::setIsLoading(bool loading)
{
    m_notifier.assign(m_isLoading, loading, Field::isLoading);
}

// --- Derived -------------------------------------------------------------------------

std::optional<Wyrle> MobileChatsViewModel::selectedWyrle() const
{
    if (!m_selectedWyrleId)
        return std::nullopt;
    // An id can be chosen while the list lacks its wyrle, for example before a load, so callers
    // must expect none here even with a selection.
    const auto found = std::find_if(m_wyrles.cbegin(), m_wyrles.cend(),
        [&](const Wyrle &wyrle) { return wyrle.id == *m_selectedWyrleId; });
    return found == m_wyrles.cend() ? std::nullopt : std::optional(*found);
}

std::optional<CarriedPlace> MobileChatsViewModel::carriedPlace() const
{
    // A place needs a wyrle, so without one nothing is carried. An open thread takes precedence
    // over the one a draft created.
    if (!m_selectedWyrleId)
        return std::nullopt;
    return CarriedPlace{.wyrleId = *m_selectedWyrleId,
        .thread = m_navigation->selectedThread() ? m_navigation->selectedThread() : m_navigation->draftCreatedThread(),
        .previousVisit = m_previousWyrleVisit};
}

int MobileChatsViewModel::asleepThreadCount() const
{
    return static_cast<int>(std::count_if(m_threads.cbegin(), m_threads.cend(), [](const Thread &thread) {
        return thread.latestTurn && thread.latestTurn->localAgent
            && thread.latestTurn->localAgent->state == QLatin1StringView("asleep");
    }));
}

std::optional<std::function<bool(const Thread &)>> MobileChatsViewModel::threadSearchMatcher() const
{
    const ThreadSearchQuery query = m_threadSearch->query();
    if (query.terms().isEmpty())
        return std::nullopt;
    QSet<QString> resultIds;
    for (const ThreadSearchResult &result : m_threadSearch->results())
        resultIds.insert(result.threadId);
    // The function holds copies of the query and the result ids, so later results need a new
    // matcher. With the terms red and fox, a thread titled "red" whose agent is named "fox" fails
    // both field checks and passes only if its id is among the results.
    return [query, resultIds](const Thread &thread) {
        // All terms in one field: the title, else the agent's name.
        return query.allTermsOccurIn(thread.title.value_or(QString()))
            || query.allTermsOccurIn(thread.agentName.value_or(QString())) || resultIds.contains(thread.id);
    };
}

void MobileChatsViewModel::resumeThreadSearchIfIdle()
{
    // Setting the same text again would not restart a search, since setThreadSearchText acts only
    // on a change. This restarts it from the kept text, and leaves a search in any other phase
    // alone.
    if (m_threadSearch->phase() == ThreadSearchModel::Phase::idle()
        && !ThreadSearchQuery(m_threadSearchText).terms().isEmpty())
        m_threadSearch->search(m_threadSearchText, m_selectedWyrleId, true);
}

MobileChatsViewModel::Route MobileChatsViewModel::route() const
{
    return m_navigation->route(m_selectedWyrleId);
}

} // namespace quorell
