#include "viewmodels/proposals/SharedProposalCardModel.h"

#include "base/async/GuardedAwait.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/account/BackendUser.h"

namespace quorell {

void SharedProposalCardModel::retryAgentChoices()
{
    ++m_agentRetry;
    followAgentTaskKey();
}

void SharedProposalCardModel::followAgentTaskKey()
{
    if (!m_shown)
        return;
    QString key = agentTaskKey();
    if (key == m_agentTaskKey)
        return;
    m_agentTask.cancel();
    m_agentTaskKey = std::move(key);
    m_agentTask = startTaskNow([this](CancellationToken token) { return loadAgentChoices(std::move(token)); });
}

QCoro::Task<void> SharedProposalCardModel::loadAgentChoices(CancellationToken token)
{
    const QPointer<SharedProposalCardModel> self(this);
    const std::optional<SharedProposal> held = card();
    if (!held || capabilities().choosableAssignments.isEmpty())
        co_return;
    const std::optional<QString> user = m_deps.backendUser.id();
    if (!user || held->viewer.userId != *user)
        co_return;
    co_await guarded(self, m_agentChoices->load(*user, token));
    if (token.isCancelled())
        co_return;
    // The menu shows the failure; this tells those who don't see it.
    if (m_agentChoices->phase() == proposalcard::AgentChoices::Phase::failed)
        m_deps.announcer.announce(proposalcard::agentChoicesFailedAnnouncement());
}

} // namespace quorell
