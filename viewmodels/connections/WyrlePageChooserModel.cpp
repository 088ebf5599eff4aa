/*
 * Keeps the pages picked for a Notion account apart from the search results, so a pick survives
 * the next query. Typing goes from setQuery through shown to runViewSearch, which pauses and then
 * calls search; retry calls search directly. Both ways raise one generation counter, by which
 * search recognises a reply that has been overtaken. The row methods combine results and picks at
 * each call, so a toggle has no stored rows to update.
 */
#include "viewmodels/connections/WyrlePageChooserModel.h"

#include "base/async/GuardedAwait.h"

#include <QtCore/QSet>

#include <algorithm>

namespace quorell {

namespace {

QSet<QString> notionChosenIds(const QList<WyrleAppResources::NotionPage> &chosen)
{
    QSet<QString> ids;
    ids.reserve(chosen.size());
    for (const WyrleAppResources::NotionPage &page : chosen)
        ids.insert(page.id);
    return ids;
}

} // namespace

// m_everyPage and m_chosen read m_inputs, not the moved-from parameter, so m_inputs must stay
// declared before both. A present but empty list means no pages, not every page.
WyrlePageChooserModel::WyrlePageChooserModel(Dependencies dependencies, Inputs inputs, QObject *parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
    , m_inputs(std::move(inputs))
    , m_everyPage(!m_inputs.pages)
    , m_chosen(m_inputs.pages.value_or(QList<WyrleAppResources::NotionPage>()))
{
}

WyrlePageChooserModel::~WyrlePageChooserModel()
{
    m_viewSearch.cancel();
    m_retrySearch.cancel();
}

QList<WyrlePageChooserModel::PageRow> WyrlePageChooserModel::chosenElsewhereRows() const
{
    // One set filters both listed pages and repeats: with A in the results and A, B, B chosen, a
    // single row for B comes out.
    QSet<QString> shown;
    if (m_results) {
        for (const NotionPageChoice &page : m_results->pages)
            shown.insert(page.id);
    }
    QList<PageRow> rows;
    for (const WyrleAppResources::NotionPage &page : m_chosen) {
        if (shown.contains(page.id))
            continue;
        shown.insert(page.id);
        rows.append(PageRow{.page = NotionPageChoice{.id = page.id, .title = page.title, .parentId = std::nullopt},
            .depth = 0,
            .chosen = true,
            .included = false});
    }
    return rows;
}

QList<WyrlePageChooserModel::PageRow> WyrlePageChooserModel::resultRows() const
{
    const QSet<QString> chosenIds = notionChosenIds(m_chosen);
    QList<PageRow> rows;
    rows.reserve(m_resultTree.rows.size());
    for (const NotionPageTree::Row &row : m_resultTree.rows) {
        // A chosen ancestor counts however far up it is: for a row C with ancestors A and B,
        // choosing A alone gives included true and chosen false.
        const bool included = std::any_of(row.ancestors.cbegin(), row.ancestors.cend(),
            [&chosenIds](const QString &id) { return chosenIds.contains(id); });
        rows.append(PageRow{.page = row.page,
            .depth = row.depth,
            .chosen = chosenIds.contains(row.page.id),
            .included = included});
    }
    return rows;
}

QString WyrlePageChooserModel::resultsHeader() const
{
    return m_query.isEmpty() ? tr("Recently Edited") : tr("Matching Titles");
}

QString WyrlePageChooserModel::resultsFooter() const
{
    if (!m_results)
        return {};
    if (m_results->pages.isEmpty())
        return m_query.isEmpty() ? tr("No pages are shared with Quorell yet.") : tr("No shared page has that title.");
    if (!m_results->more)
        return {};
    return m_query.isEmpty() ? tr("Showing the 100 most recently edited. Search to find others.")
                             : tr("Showing the first 100 matches. Search for more of the title.");
}

std::optional<QList<WyrleAppResources::NotionPage>> WyrlePageChooserModel::answer() const
{
    // The picks are kept while every page is on, so switching it off brings them back.
    if (m_everyPage)
        return std::nullopt;
    return m_chosen;
}

void WyrlePageChooserModel::shown()
{
    m_viewSearch.cancel();
    m_viewSearch = startTaskNow(
        [this, query = m_query](CancellationToken token) { return runViewSearch(query, std::move(token)); });
}

void WyrlePageChooserModel::hidden()
{
    m_viewSearch.cancel();
    m_retrySearch.cancel();
}

void WyrlePageChooserModel::setQuery(const QString &query)
{
    if (!m_notifier.assign(m_query, query, Field::query))
        return;
    shown();
}

void WyrlePageChooserModel::retry()
{
    // Starts without the pause. A view search still pausing runs later and then takes over as the
    // newest.
    m_retrySearch =
        startTaskNow([this, query = m_query](CancellationToken token) { return search(query, std::move(token)); });
}

void WyrlePageChooserModel::setEveryPage(bool everyPage)
{
    m_notifier.assign(m_everyPage, everyPage, Field::everyPage);
}

void WyrlePageChooserModel::toggle(bool chosen, const QString &id, const QString &title)
{
    // The flag is the state before the press, not the one wanted: true removes, false appends.
    if (chosen)
        m_chosen.removeIf([&id](const WyrleAppResources::NotionPage &page) { return page.id == id; });
    else
        m_chosen.append(WyrleAppResources::NotionPage{.id = id, .title = title});
    m_notifier.notify(Field::chosen);
}

QCoro::Task<void> WyrlePageChooserModel::runViewSearch(QString query, CancellationToken token)
{
    QCoro::Task<bool> pause = pauseBeforeNotionSearch(m_dependencies.clock, query, token);
    // Stopping here leaves the generation alone and sends no request for a query already typed
    // over.
    if (!co_await guarded(this, std::move(pause)))
        co_return;
    QCoro::Task<void> searched = search(std::move(query), std::move(token));
    co_await guarded(this, std::move(searched));
}

QCoro::Task<void> WyrlePageChooserModel::search(QString query, CancellationToken token)
{
    const quint64 generation = ++m_generation;
    m_notifier.assign(m_loadFailed, false, Field::loadFailed);
    QCoro::Task<NotionPageList> fetch = m_dependencies.fetch(m_inputs.wyrleId, m_inputs.accountId, query, token);
    Settled<NotionPageList> reply = co_await guarded(this, settled(std::move(fetch)));
    // The generation alone isn't enough: after a keystroke the query differs while the next search
    // is still pausing, and after hidden() only the token tells.
    if (generation != m_generation || query != m_query || token.isCancelled())
        co_return;
    if (reply.value) {
        // The tree comes first, because the results signal may make a listener call resultRows at
        // once.
        m_resultTree = NotionPageTree(reply.value->pages);
        m_notifier.assign(m_results, std::move(*reply.value), Field::results);
        co_return;
    }
    m_resultTree = {};
    m_notifier.assign(m_results, std::nullopt, Field::results);
    m_notifier.assign(m_loadFailed, true, Field::loadFailed);
    // The callback is a local copy and no member is touched after it, so this wait needs nothing
    // from the model.
    if (const auto onLoadFailed = m_dependencies.onLoadFailed) {
        QCoro::Task<void> reported = onLoadFailed();
        co_await std::move(reported);
    }
}

} // namespace quorell
