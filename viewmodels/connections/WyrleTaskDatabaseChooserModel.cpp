/*
 * Turns databases found by title into entries that name their assignee, status and due columns.
 * choose appends an entry at once when automaticMapping gives one; otherwise it parks the database
 * in m_mapping until add or cancelMapping clears it. While m_mapping is set, choose does nothing
 * and canFinish is false. Typed searches pause first and retries don't, but both end in search,
 * where a shared generation counter sorts out overtaken replies. Changes to the selection are
 * signalled and also announced for accessibility.
 */
#include "viewmodels/connections/WyrleTaskDatabaseChooserModel.h"

#include "base/async/GuardedAwait.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"

#include <algorithm>

namespace quorell {

namespace {

// A sole column needs no question. With one person column and two status columns, a matching opens
// with the assignee filled in and the status empty.
std::optional<QString> notionOnlyColumn(const QList<NotionDatabaseChoice::Column> &columns)
{
    if (columns.size() != 1)
        return std::nullopt;
    return columns.constFirst().id;
}

} // namespace

WyrleTaskDatabaseChooserModel::WyrleTaskDatabaseChooserModel(Dependencies dependencies, Inputs inputs, QObject *parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
    , m_inputs(std::move(inputs))
    , m_chosen(m_inputs.chosen)
{
}

WyrleTaskDatabaseChooserModel::~WyrleTaskDatabaseChooserModel()
{
    m_viewSearch.cancel();
    m_retrySearch.cancel();
}

QList<NotionDatabaseChoice> WyrleTaskDatabaseChooserModel::listedResults() const
{
    QList<NotionDatabaseChoice> listed;
    // Null results count as an empty list. Since the filter runs at each call, a removed database
    // is listed again without a new search.
    for (const NotionDatabaseChoice &database : m_results.value_or(QList<NotionDatabaseChoice>())) {
        const bool chosen = std::any_of(m_chosen.cbegin(), m_chosen.cend(),
            [&database](const WyrleAppResources::NotionTaskDatabase &entry) { return entry.id == database.id; });
        if (!chosen)
            listed.append(database);
    }
    return listed;
}

QString WyrleTaskDatabaseChooserModel::resultsHeader() const
{
    return m_query.isEmpty() ? tr("Recently Edited") : tr("Matching Titles");
}

QString WyrleTaskDatabaseChooserModel::resultsFooter() const
{
    // Needs a reply that is empty. Before the first reply and after a failure m_results is null,
    // and the general text shows.
    if (m_results && m_results->isEmpty())
        return tr("No database you shared with Quorell has that title.");
    return tr("Only databases you shared with Quorell when you signed in to Notion appear here.");
}

bool WyrleTaskDatabaseChooserModel::canHoldTasks(const NotionDatabaseChoice &database)
{
    // Dates aren't asked for, because an entry's due column may be absent.
    return !database.people.isEmpty() && !database.statuses.isEmpty();
}

void WyrleTaskDatabaseChooserModel::shown()
{
    m_viewSearch.cancel();
    m_viewSearch = startTaskNow(
        [this, query = m_query](CancellationToken token) { return runViewSearch(query, std::move(token)); });
}

void WyrleTaskDatabaseChooserModel::hidden()
{
    m_viewSearch.cancel();
    m_retrySearch.cancel();
}

void WyrleTaskDatabaseChooserModel::setQuery(const QString &query)
{
    if (!m_notifier.assign(m_query, query, Field::query))
        return;
    shown();
}

void WyrleTaskDatabaseChooserModel::retry()
{
    m_retrySearch =
        startTaskNow([this, query = m_query](CancellationToken token) { return search(query, std::move(token)); });
}

void WyrleTaskDatabaseChooserModel::choose(const NotionDatabaseChoice &database)
{
    // A second choice during a matching would overwrite the columns picked for the first.
    if (m_mapping || !canHoldTasks(database))
        return;
    if (const std::optional<WyrleAppResources::NotionTaskDatabase> mapped = database.automaticMapping()) {
        m_chosen.append(*mapped);
        m_notifier.notify(Field::chosen);
        announce(tr("Added %1").arg(database.name));
        return;
    }
    // The picks are reset before m_mapping is set, so a listener woken by the mapping signal
    // doesn't read those of the last database. The due column is never filled in, since add works
    // without it.
    m_assignee = notionOnlyColumn(database.people);
    m_status = notionOnlyColumn(database.statuses);
    m_due = std::nullopt;
    m_notifier.notify(Field::columns);
    m_notifier.assign(m_mapping, database, Field::mapping);
    announce(tr("Choose which columns in %1 are which, at the top").arg(database.name));
}

void WyrleTaskDatabaseChooserModel::setAssignee(const std::optional<QString> &columnId)
{
    // The three setters share one signal, so a listener should reread all the picks and canAdd.
    // The id is stored without looking it up in m_mapping.
    m_notifier.assign(m_assignee, columnId, Field::columns);
}

void WyrleTaskDatabaseChooserModel::setStatus(const std::optional<QString> &columnId)
{
    m_notifier.assign(m_status, columnId, Field::columns);
}

void WyrleTaskDatabaseChooserModel::setDue(const std::optional<QString> &columnId)
{
    m_notifier.assign(m_due, columnId, Field::columns);
}

void WyrleTaskDatabaseChooserModel::add()
{
    if (!m_mapping)
        return;
    // A copy, because the chosen signal below runs listeners before the name is read again, and
    // one that closed the matching would leave a reference dangling.
    const NotionDatabaseChoice database = *m_mapping;
    if (m_assignee && m_status) {
        m_chosen.append(WyrleAppResources::NotionTaskDatabase{.id = database.id,
            .name = database.name,
            .assignee = *m_assignee,
            .status = *m_status,
            .due = m_due});
        m_notifier.notify(Field::chosen);
        announce(tr("Added %1").arg(database.name));
    }
    // Cleared after the append, so a listener that sees canFinish turn true also finds the new
    // entry.
    m_notifier.assign(m_mapping, std::nullopt, Field::mapping);
}

void WyrleTaskDatabaseChooserModel::cancelMapping()
{
    if (!m_mapping)
        return;
    // Clearing m_mapping destroys the name, so it is copied first. The column picks stay behind
    // until choose resets them.
    const QString name = m_mapping->name;
    m_notifier.assign(m_mapping, std::nullopt, Field::mapping);
    announce(tr("%1 not added").arg(name));
}

void WyrleTaskDatabaseChooserModel::remove(const QString &id)
{
    // Looked up for the name to announce, which must be copied before removeIf invalidates the
    // iterator. An unknown id causes neither a signal nor an announcement.
    const auto entry = std::find_if(m_chosen.cbegin(), m_chosen.cend(),
        [&id](const WyrleAppResources::NotionTaskDatabase &database) { return database.id == id; });
    if (entry == m_chosen.cend())
        return;
    const QString name = entry->name;
    m_chosen.removeIf([&id](const WyrleAppResources::NotionTaskDatabase &database) { return database.id == id; });
    m_notifier.notify(Field::chosen);
    announce(tr("Removed %1").arg(name));
}

void WyrleTaskDatabaseChooserModel::announce(const QString &text)
{
    m_dependencies.announcer.announce(text);
}

QCoro::Task<void> WyrleTaskDatabaseChooserModel::runViewSearch(QString query, CancellationToken token)
{
    QCoro::Task<bool> pause = pauseBeforeNotionSearch(m_dependencies.clock, query, token);
    if (!co_await guarded(this, std::move(pause)))
        co_return;
    QCoro::Task<void> searched = search(std::move(query), std::move(token));
    co_await guarded(this, std::move(searched));
}

QCoro::Task<void> WyrleTaskDatabaseChooserModel::search(QString query, CancellationToken token)
{
    const quint64 generation = ++m_generation;
    m_notifier.assign(m_loadFailed, false, Field::loadFailed);
    QCoro::Task<QList<NotionDatabaseChoice>> fetch =
        m_dependencies.fetch(m_inputs.wyrleId, m_inputs.accountId, query, token);
    Settled<QList<NotionDatabaseChoice>> reply = co_await guarded(this, settled(std::move(fetch)));
    // Drops the reply when a newer search has begun, when the text has changed but its search is
    // still pausing, or when this search was cancelled.
    if (generation != m_generation || query != m_query || token.isCancelled())
        co_return;
    if (reply.value) {
        m_notifier.assign(m_results, std::move(*reply.value), Field::results);
        co_return;
    }
    // Raised before the results go, so a listener woken by their loss can already tell a failure
    // from a search without a reply yet.
    m_notifier.assign(m_loadFailed, true, Field::loadFailed);
    m_notifier.assign(m_results, std::nullopt, Field::results);
}

} // namespace quorell
