/*
 * Keeps the ticked team ids apart from the fetched teams: fetchList() replaces the teams, toggle()
 * changes the ids, and answer() joins the two when asked.
 */
#include "viewmodels/connections/TeamChooserModel.h"

#include "services/wyrles/WyrleResourcePickers.h"
#include "base/async/GuardedAwait.h"

namespace quorell {

TeamChooserModel::TeamChooserModel(QString wyrleId, QString accountId,
    const QList<WyrleAppResources::LinearTeam> &chosen, WyrleResourcePickers &pickers, QObject *parent)
    : ResourceChooserModel(parent)
    , m_wyrleId(std::move(wyrleId))
    , m_accountId(std::move(accountId))
    , m_pickers(pickers)
{
    for (const WyrleAppResources::LinearTeam &team : chosen)
        m_chosen.insert(team.id);
}

void TeamChooserModel::toggle(const QString &teamId)
{
    if (!m_chosen.remove(teamId))
        m_chosen.insert(teamId);
    m_notifier.notify(Field::chosen);
}

QList<WyrleAppResources::LinearTeam> TeamChooserModel::answer() const
{
    QList<WyrleAppResources::LinearTeam> kept;
    // Before a list has arrived this is empty, whatever is ticked. With T1 and T3 ticked and T3,
    // T2 listed, the answer is T3 alone; T1 stays ticked and counts again if a reload lists it.
    for (const WyrleAppResources::LinearTeam &team : m_teams.value_or(QList<WyrleAppResources::LinearTeam>{})) {
        if (m_chosen.contains(team.id))
            kept.append(team);
    }
    return kept;
}

QCoro::Task<void> TeamChooserModel::fetchList(CancellationToken token)
{
    QCoro::Task<QList<WyrleAppResources::LinearTeam>> fetch = m_pickers.linearTeams(m_wyrleId, m_accountId, token);
    QList<WyrleAppResources::LinearTeam> teams = co_await guarded(this, std::move(fetch));
    m_notifier.assign(m_teams, std::move(teams), Field::list);
}

} // namespace quorell
