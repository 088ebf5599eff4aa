#include "viewmodels/proposals/AgentChoices.h"

#include "models/tasks/SharedProposal.h"

#include <utility>

namespace quorell::proposalcard {

AgentChoices::AgentChoices(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

QCoro::Task<void> AgentChoices::load(QString userId, CancellationToken token)
{
    Q_UNUSED(userId);
    Q_UNUSED(token);
    co_return;
}

QString agentChoicesFailedAnnouncement()
{
    return QStringLiteral("Couldn't load all your agents. Try again.");
}

QStringList choosableAssignmentIds(const SharedProposal &card)
{
    Q_UNUSED(card);
    return {};
}

QString agentTaskKey(const std::optional<QString> &userId, const QString &proposalId, const QList<Wyrle> &wyrles,
    const std::optional<SharedProposal> &card, int agentRetry)
{
    Q_UNUSED(userId);
    Q_UNUSED(proposalId);
    Q_UNUSED(wyrles);
    Q_UNUSED(card);
    Q_UNUSED(agentRetry);
    return {};
}

} // namespace quorell::proposalcard
