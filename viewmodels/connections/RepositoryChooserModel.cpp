/*
 * Loads a wyrle's repository names, narrows them by the search and keeps the user's choice as an
 * optional set. The base's load() runs fetchList(), which replaces the list and leaves the choice
 * alone, so ticks survive a reload. The constructor takes the choice in the same optional form
 * that answer() gives back.
 */
#include "viewmodels/connections/RepositoryChooserModel.h"

#include "services/wyrles/WyrleResourcePickers.h"
#include "base/async/GuardedAwait.h"
#include "viewmodels/connections/ChosenNames.h"

namespace quorell {

RepositoryChooserModel::RepositoryChooserModel(QString wyrleId, const std::optional<QStringList> &allowed,
    WyrleResourcePickers &pickers, QObject *parent)
    : ResourceChooserModel(parent)
    , m_wyrleId(std::move(wyrleId))
    , m_pickers(pickers)
{
    // An empty allowance becomes an empty set, which differs from no set: the first chooses
    // nothing, the second everything.
    if (allowed)
        m_chosen = QSet<QString>(allowed->cbegin(), allowed->cend());
}

QStringList RepositoryChooserModel::filtered() const
{
    const QStringList listed = m_repositories.value_or(QStringList{});
    if (m_search.isEmpty())
        return listed;
    QStringList shown;
    for (const QString &name : listed) {
        if (name.contains(m_search, Qt::CaseInsensitive))
            shown.append(name);
    }
    return shown;
}

bool RepositoryChooserModel::isChosen(const QString &name) const
{
    // Also false while every repository is chosen; everyRepositoryChosen() tells that case apart.
    return m_chosen && m_chosen->contains(name);
}

void RepositoryChooserModel::setSearch(QString search)
{
    m_notifier.assign(m_search, std::move(search), Field::filter);
}

void RepositoryChooserModel::toggle(const QString &name)
{
    // From no set, toggling a/b gives {a/b}; toggling it again leaves an empty set, and answer()
    // then returns an empty list, not none.
    QSet<QString> chosen = m_chosen.value_or(QSet<QString>{});
    if (!chosen.remove(name))
        chosen.insert(name);
    m_chosen = std::move(chosen);
    m_notifier.notify(Field::chosen);
}

void RepositoryChooserModel::chooseEveryRepository()
{
    m_notifier.assign(m_chosen, std::nullopt, Field::chosen);
}

std::optional<QStringList> RepositoryChooserModel::answer() const
{
    if (!m_chosen)
        return std::nullopt;
    return sortedChosenNames(*m_chosen);
}

QCoro::Task<void> RepositoryChooserModel::fetchList(CancellationToken token)
{
    QCoro::Task<QStringList> fetch = m_pickers.gitHubRepositories(m_wyrleId, token);
    QStringList names = co_await guarded(this, std::move(fetch));
    m_notifier.assign(m_repositories, std::move(names), Field::list);
}

} // namespace quorell
