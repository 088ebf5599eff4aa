/*
 * Loads the agents a user can choose from in their own wyrles, and builds the key that identifies
 * such a load. Each load takes a new generation and checks it after every wait, so only the newest
 * uncancelled load writes its outcome. The key is made from the user, proposal, own wyrles,
 * choosable assignments and retry count.
 */
#include "viewmodels/proposals/AgentChoices.h"

#include "base/async/GuardedAwait.h"
#include "models/tasks/SharedProposal.h"
#include "models/tasks/SharedProposalCapabilities.h"
#include "models/workspace/RoleVisibility.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>

#include <algorithm>
#include <utility>

namespace quorell::proposalcard {

AgentChoices::AgentChoices(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

bool AgentChoices::isLatest(quint64 generation, const CancellationToken &token) const
{
    return !token.isCancelled() && generation == m_generation;
}

QCoro::Task<void> AgentChoices::load(QString userId, CancellationToken token)
{
    const QPointer<AgentChoices> self(this);
    // Taken before the early returns, so even a load that stops at once supersedes the older ones.
    const quint64 generation = ++m_generation;
    m_notifier.assign(m_agents, QList<Role>(), Field::agents);
    m_notifier.assign(m_phase, Phase::loading, Field::phase);
    if (token.isCancelled())
        co_return;
    if (m_deps.accountId.isEmpty())
        co_return;

    const Settled<QList<Wyrle>> wyrles = co_await guarded(self, settled(m_deps.loadWyrles(token)));
    // Checked before the failure, so an outdated load cannot mark a newer one as failed.
    if (!isLatest(generation, token))
        co_return;
    if (wyrles.failure) {
        m_notifier.assign(m_phase, Phase::failed, Field::phase);
        co_return;
    }

    // One wyrle at a time, in list order: each asks the server afresh.
    QHash<QString, QList<Role>> rolesByWyrleId;
    bool someFailed = false;
    for (const Wyrle &wyrle : *wyrles.value) {
        if (wyrle.wyrleType == WyrleType::shared || wyrle.ownerId != userId)
            continue;
        const Settled<QList<Role>> roles = co_await guarded(self, settled(m_deps.loadRoles(wyrle.id, token)));
        if (!isLatest(generation, token))
            co_return;
        // A failure does not end the loop. If the second of three own wyrles fails, the roles of
        // the first and third are still offered, and the phase ends as failed.
        if (roles.failure)
            someFailed = true;
        else
            rolesByWyrleId.insert(wyrle.id, *roles.value);
    }
    // The agents are written before the phase, so whoever reacts to loaded already finds the list
    // filled.
    m_notifier.assign(m_agents, personalRoles(rolesByWyrleId, *wyrles.value, userId), Field::agents);
    m_notifier.assign(m_phase, someFailed ? Phase::failed : Phase::loaded, Field::phase);
}

QString agentChoicesFailedAnnouncement()
{
    return QStringLiteral("Couldn't load all your agents. Try again.");
}

QStringList choosableAssignmentIds(const SharedProposal &card)
{
    QStringList ids;
    for (const SharedProposalAssignment &assignment : SharedProposalCapabilities::of(card).choosableAssignments)
        ids.append(assignment.id);
    // Sorted so that the same assignments in another order give the same key in agentTaskKey.
    std::sort(ids.begin(), ids.end());
    return ids;
}

QString agentTaskKey(const std::optional<QString> &userId, const QString &proposalId, const QList<Wyrle> &wyrles,
    const std::optional<SharedProposal> &card, int agentRetry)
{
    const QString user = userId.value_or(QString());
    QStringList ownWyrleIds;
    for (const Wyrle &wyrle : wyrles) {
        if (wyrle.wyrleType != WyrleType::shared && wyrle.ownerId == user)
            ownWyrleIds.append(wyrle.id);
    }
    std::sort(ownWyrleIds.begin(), ownWyrleIds.end());
    const QString choosable = card ? choosableAssignmentIds(*card).join(u',') : QString();
    // User u1, proposal p9, own wyrles b and a, choosable x and retry 2 give "u1/p9/a,b/x/2";
    // without a card the fourth part is empty, "u1/p9/a,b//2". Raising agentRetry alone is enough
    // to change the key.
    return QStringList{user, proposalId, ownWyrleIds.join(u','), choosable, QString::number(agentRetry)}.join(u'/');
}

} // namespace quorell::proposalcard
