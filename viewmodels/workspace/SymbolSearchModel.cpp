/*
 * Turns typed text into a list of drawable symbol names. setQuery stores the text, cancels the
 * running search and starts another, whose task alone fills the results for a query that isn't
 * empty. The grid, title and no-match line are derived from the query and results at each call.
 */
#include "viewmodels/workspace/SymbolSearchModel.h"

#include <QCoro/QCoroTask>

namespace quorell {

SymbolSearchModel::SymbolSearchModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

SymbolSearchModel::~SymbolSearchModel()
{
    m_search.cancel();
}

void SymbolSearchModel::setQuery(const QString &query)
{
    // Read before the assignment, which changes what trimmedQuery returns: "cat" to "cat " stores
    // the new text but starts no search.
    const QString before = trimmedQuery();
    m_notifier.assign(m_query, query, Field::query);
    const QString trimmed = trimmedQuery();
    if (trimmed == before)
        return;
    // This comes before the empty check, so a search still waiting can't refill the results of a
    // cleared query.
    m_search.cancel();
    if (trimmed.isEmpty()) {
        m_notifier.assign(m_results, QStringList(), Field::results);
        return;
    }
    m_search = startTaskLater([this, trimmed](CancellationToken token) -> QCoro::Task<void> {
        const QStringList found = m_deps.search(trimmed);
        if (token.isCancelled())
            co_return;
        QStringList drawable;
        for (const QString &name : found) {
            if (m_deps.canDraw(name))
                drawable.append(name);
        }
        m_notifier.assign(m_results, drawable, Field::results);
    });
}

QStringList SymbolSearchModel::shownSymbols(const QStringList &suggested) const
{
    return isSearching() ? m_results : suggested;
}

QString SymbolSearchModel::sectionTitle() const
{
    return isSearching() ? QStringLiteral("Results") : QStringLiteral("Suggested");
}

QString SymbolSearchModel::noMatchLine() const
{
    if (!isSearching() || !m_results.isEmpty())
        return {};
    return QStringLiteral("No symbols match “%1”.").arg(trimmedQuery());
}

} // namespace quorell
