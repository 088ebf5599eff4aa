/*
 * Runs two matches for each new text: the parsed m_textQuery tests titles at once, and
 * ThreadSearchModel looks through summaries and answers later. threadSearchFilter joins both into
 * one filter. The noThreadsMatch verdict is stored rather than computed on reading, so whatever
 * changes one of its inputs has to end in refreshNoThreadsMatch.
 */
#include "viewmodels/sidebar/ShellSidebarSearch.h"

#include "models/workspace/Thread.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/analytics/AnalyticsService.h"
#include "viewmodels/sidebar/ShellSidebarFoldedTitles.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace quorell {

bool ShellSidebarSearch::Filter::accepts(const Thread &thread, const FoldedText &foldedTitle) const
{
    // For the terms "plan" and "beta", the title "Beta plan" passes on its own, while "Plan"
    // passes only if its id was found by the summary search.
    return foundThreadIds.contains(thread.id) || query.allTermsOccurIn(foldedTitle);
}

bool ShellSidebarSearch::Filter::accepts(const Thread &thread) const
{
    return foundThreadIds.contains(thread.id) || query.allTermsOccurIn(searchedThreadTitle(thread));
}

QList<Thread> ShellSidebarSearch::Filter::filtered(const QList<Thread> &threads) const
{
    QList<Thread> kept;
    std::copy_if(threads.cbegin(), threads.cend(), std::back_inserter(kept),
        [this](const Thread &thread) { return accepts(thread); });
    return kept;
}

// m_summarySearch is built from m_deps, not from the moved-from parameter, so m_deps must stay
// declared before it.
ShellSidebarSearch::ShellSidebarSearch(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_summarySearch(ThreadSearchFallback::titles, m_deps.summarySearch)
{
    connect(&m_summarySearch, &ThreadSearchModel::changed, this, [this](ThreadSearchModel::Field field) {
        // Every row asks for its excerpt: look them up once per answer.
        if (field == ThreadSearchModel::Field::results)
            m_excerpts = ThreadSearchResult::excerptsByThreadId(m_summarySearch.results());
        // Comes after the excerpts are replaced, because listeners read excerptsByThreadId while
        // handling this signal.
        m_notifier.notify(Field::summarySearch);
        refreshNoThreadsMatch();
    });
}

ShellSidebarSearch::~ShellSidebarSearch() = default;

void ShellSidebarSearch::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    storeSearchText(text);
    searchSummaries(text);
    refreshNoThreadsMatch();
}

void ShellSidebarSearch::setSearchFocused(bool focused)
{
    m_notifier.assign(m_isSearchFocused, focused, Field::isSearchFocused);
}

void ShellSidebarSearch::toggleSearch()
{
    if (m_isSearching) {
        closeThreadSearch();
        return;
    }
    // A one-shot action: only its intent is logged.
    m_deps.analytics.startFeatureAttempt(FeatureAction::threadSearch, AnalyticsEntryPoint::sidebar, std::nullopt);
    setSearching(true);
    setSearchFocused(true);
}

void ShellSidebarSearch::takeSearchRequest()
{
    if (!m_deps.searchRequested())
        return;
    // Cleared before the search opens, so listeners to the changes below no longer see a pending
    // request.
    m_deps.setSearchRequested(false);
    setSearching(true);
    setSearchFocused(true);
}

void ShellSidebarSearch::closeThreadSearch()
{
    // Goes first so that threadSearchFilter is already empty when the later steps notify, and the
    // lists drop their filter once.
    setSearching(false);
    // Not setSearchText, which would return early on an already empty text and otherwise start the
    // summary search a second time.
    storeSearchText(QString());
    setSearchFocused(false);
    searchSummaries(QString());
    refreshNoThreadsMatch();
}

void ShellSidebarSearch::threadListsChanged()
{
    refreshNoThreadsMatch();
}

std::optional<ShellSidebarSearch::Filter> ShellSidebarSearch::threadSearchFilter() const
{
    if (!m_isSearching || m_textQuery.terms().isEmpty())
        return std::nullopt;
    QSet<QString> found;
    for (const ThreadSearchResult &result : m_summarySearch.results())
        found.insert(result.threadId);
    return Filter{.query = m_textQuery, .foundThreadIds = std::move(found)};
}

std::optional<HighlightedText> ShellSidebarSearch::excerpt(const QString &threadId) const
{
    if (!m_isSearching)
        return std::nullopt;
    const auto found = m_excerpts.constFind(threadId);
    if (found == m_excerpts.cend())
        return std::nullopt;
    // Marks the terms of the query that produced the excerpt; the text in the field may already be
    // ahead of it.
    return m_summarySearch.query().highlighted(*found);
}

void ShellSidebarSearch::setSearching(bool searching)
{
    if (!m_notifier.assign(m_isSearching, searching, Field::isSearching))
        return;
    refreshNoThreadsMatch();
}

void ShellSidebarSearch::storeSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    // Parsed before the notification, since listeners ask for threadSearchFilter right away.
    m_textQuery = ThreadSearchQuery(text);
    m_notifier.notify(Field::searchText);
}

void ShellSidebarSearch::searchSummaries(const QString &text)
{
    // Always the wyrle selected now: a switch of wyrle closes the search
    // rather than run it again.
    m_summarySearch.search(text, m_deps.selectedWyrleId(), true);
}

bool ShellSidebarSearch::computeNoThreadsMatch() const
{
    const std::optional<Filter> filter = threadSearchFilter();
    // If the field holds "plan" while the summary search still stands at "pla", its results say
    // nothing about the current text.
    if (!filter || m_summarySearch.query() != m_textQuery)
        return false;
    const ThreadSearchModel::Phase::Kind phase = m_summarySearch.phase().kind();
    if (phase == ThreadSearchModel::Phase::Kind::idle || phase == ThreadSearchModel::Phase::Kind::searching)
        return false;
    const std::optional<QString> wyrleId = m_deps.selectedWyrleId();
    // With no wyrle selected, both loaded ids must be empty as well to get past this.
    if (m_deps.loadedThreadsWyrleId() != wyrleId || m_deps.archivedLoadEndedWyrleId() != wyrleId)
        return false;
    // A summary hit counts as a match even when its thread is in neither list.
    if (!m_summarySearch.results().isEmpty())
        return false;
    // Left for last because it goes through the rows.
    return !m_deps.anyThreadPasses(*filter);
}

void ShellSidebarSearch::refreshNoThreadsMatch()
{
    const bool noMatch = computeNoThreadsMatch();
    // Only a turn from false to true is spoken; refreshing an unchanged verdict stays silent.
    if (!m_notifier.assign(m_noThreadsMatch, noMatch, Field::noThreadsMatch))
        return;
    if (noMatch)
        m_deps.summarySearch.announcer.announce(QStringLiteral("No threads match."));
}

} // namespace quorell
