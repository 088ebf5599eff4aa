/*
 * Builds the sidebar's search and switcher out of callbacks that read the model at call time, then
 * connects the signals that tell them to read again. The search's filter flows back into the
 * model's lists through setThreadSearchFilter, while the model's own changes flow out through
 * threadListsChanged and inputsChanged. Both parts must exist before wireParts runs, because it
 * connects to their raw pointers.
 */
#include "viewmodels/sidebar/ShellSidebarModel.h"

#include "models/common/FoldedText.h"
#include "services/workspace/WorkspaceStore.h"
#include "viewmodels/shell/HomeState.h"
#include "viewmodels/shell/ShellNavigator.h"
#include "viewmodels/sidebar/ShellSidebarSearch.h"
#include "viewmodels/sidebar/WyrleSwitcher.h"

// The search and the switcher: what the facade hands them, and when it tells
// them their inputs changed.
namespace quorell {

std::unique_ptr<ShellSidebarSearch> ShellSidebarModel::makeSearch()
{
    // The callbacks capture only this, so nothing is copied at construction and the returned
    // search must not call them once the model is gone.
    return std::make_unique<ShellSidebarSearch>(ShellSidebarSearch::Dependencies{
        .summarySearch =
            {
                .clock = m_deps.clock,
                .announcer = m_deps.announcer,
                .search = m_deps.threadSearch,
            },
        .analytics = m_deps.analytics,
        .selectedWyrleId = [this] { return m_deps.navigator.selectedWyrleId(); },
        .loadedThreadsWyrleId = [this] { return m_deps.home.loadedThreadsWyrleId(); },
        .archivedLoadEndedWyrleId = [this] { return m_archivedLoadEndedWyrleId; },
        .anyThreadPasses =
            [this](const ShellSidebarSearch::Filter &filter) {
                // Borrows filter by reference, so it may only be used within this call. The filter
                // installed in wireParts holds a copy instead because it outlives its handler.
                const ShellSidebarThreadFilter passes = [&filter](const Thread &thread, const FoldedText &foldedTitle) {
                    return filter.accepts(thread, foldedTitle);
                };
                // Tests the filter passed in, not the one last set on the lists. The archived rows
                // are looked at only if no active row passes.
                return !rowsPassing(passes).isEmpty() || !archivedRowsPassing(passes).isEmpty();
            },
        .searchRequested = [this] { return m_deps.home.sidebarSearchRequested(); },
        .setSearchRequested = [this](bool requested) { m_deps.home.setSidebarSearchRequested(requested); },
    });
}

std::unique_ptr<WyrleSwitcher> ShellSidebarModel::makeSwitcher()
{
    return std::make_unique<WyrleSwitcher>(WyrleSwitcher::Dependencies{
        .navigator = m_deps.navigator,
        .analytics = m_deps.analytics,
        .wyrles = [this] { return m_wyrles; },
        .wyrlesLoadFailed = [this] { return m_deps.home.wyrlesLoadFailed(); },
        .liveActivities =
            [this] {
                // Depends on m_now, which is why a change of Field::now has to reach the switcher
                // in wireParts.
                return m_deps.liveActivities({m_now, m_deps.deviceAhead()},
                    [this](const QString &threadId) { return agentNameForThread(threadId); });
            },
        .threadsByWyrleId = [this] { return m_deps.store.contents().threadsByWyrleId(); },
        .unreadReplyWyrleIds = [this] { return m_deps.unreadReplyWyrleIds(); },
        .backendUser = m_deps.backendUser,
        .onCreateWyrle = [this](AnalyticsEntryPoint entryPoint) { m_deps.onCreateWyrle(entryPoint); },
        .onOpenSettings = [this](AnalyticsEntryPoint entryPoint) { m_deps.onOpenSettings(entryPoint); },
        .onMoveWyrle = [this](const QString &wyrleId, int index) { m_deps.onMoveWyrle(wyrleId, index); },
    });
}

void ShellSidebarModel::wireParts()
{
    // The lists pass through the search's filter while it has one. The
    // filter set last is kept with what it was made of and the excerpts of
    // that moment.
    connect(m_search.get(), &ShellSidebarSearch::changed, this,
        [this, filterShown = std::optional<ShellSidebarSearch::Filter>(),
            excerptsShown = QHash<QString, QString>()](ShellSidebarSearch::Field field) mutable {
            // Only these fields can alter the filter or the excerpts. noThreadsMatch has to stay
            // out, since list changes refresh it through threadListsChanged and handling it here
            // would lead back to the lists.
            if (field != ShellSidebarSearch::Field::isSearching && field != ShellSidebarSearch::Field::searchText
                && field != ShellSidebarSearch::Field::summarySearch)
                return;
            std::optional<ShellSidebarSearch::Filter> filter = m_search->threadSearchFilter();
            // Opening the field before any term is typed ends here, so the unfiltered lists stay
            // untouched.
            if (!filter && !m_searchFilter)
                return;
            // A keystroke tells the text's change and then the summary search's
            // restart, which mostly changes nothing the rows read: the same
            // filter and excerpts show the same rows.
            const QHash<QString, QString> &excerpts = m_search->excerptsByThreadId();
            // The excerpts are compared as well because the same threads can be found with
            // different excerpts. On closing, the isSearching change removes the filter, and the
            // searchText change that follows stops at one of these two checks.
            if (filter == filterShown && excerpts == excerptsShown)
                return;
            filterShown = filter;
            excerptsShown = excerpts;
            setThreadSearchFilter(filter
                    ? ShellSidebarThreadFilter([kept = *filter](const Thread &thread, const FoldedText &foldedTitle) {
                          return kept.accepts(thread, foldedTitle);
                      })
                    : ShellSidebarThreadFilter());
        });
    // Applying a filter and loading threads both end up here, and the search then works out
    // noThreadsMatch again. The end of the archived load counts too: until its wyrle equals the
    // selected one, the search withholds that verdict.
    connect(this, &ShellSidebarModel::changed, this, [this](Field field) {
        switch (field) {
        case Field::rowInputs:
        case Field::archivedThreads:
        case Field::archivedLoadEndedWyrleId:
            m_search->threadListsChanged();
            m_switcher->inputsChanged();
            break;
        case Field::wyrles:
        case Field::now:
            m_switcher->inputsChanged();
            break;
        default:
            break;
        }
    });
    // Another wyrle's threads are searched from a closed field.
    connect(&m_deps.navigator, &ShellNavigator::changed, this, [this](ShellNavigator::Field field) {
        if (field == ShellNavigator::Field::selectedWyrleId)
            m_search->closeThreadSearch();
    });
    connect(&m_deps.home, &HomeState::changed, this, [this](HomeState::Fields fields) {
        // A request made while the sidebar isn't shown stays pending in the home state. Taking it
        // writes false back, which this test of the current value ignores, so the handler doesn't
        // take it twice.
        if (fields.contains(HomeState::Field::sidebarSearchRequested) && m_shown
            && m_deps.home.sidebarSearchRequested())
            m_search->takeSearchRequest();
        // Not an else: one signal can carry several fields.
        if (fields.contains(HomeState::Field::wyrlesLoadFailed))
            m_switcher->inputsChanged();
    });
    // The switcher is the context object, so the connection ends with it and the captured pointer
    // is never used after its destruction.
    connect(&m_deps.store, &WorkspaceStore::changed, m_switcher.get(),
        [switcher = m_switcher.get()](WorkspaceStore::Field field) {
            if (field == WorkspaceStore::Field::recentThreads || field == WorkspaceStore::Field::wyrles)
                switcher->inputsChanged();
        });
}

} // namespace quorell
