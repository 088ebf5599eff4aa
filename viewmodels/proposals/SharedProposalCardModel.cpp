#include "viewmodels/proposals/SharedProposalCardModel.h"

#include "base/notify/NotificationBus.h"
#include "services/account/BackendUser.h"
#include "services/proposals/SharedProposalStore.h"
#include "services/roles/RoleNotifications.h"
#include "services/threads/ThreadNotifications.h"

namespace quorell {

SharedProposalCardModel::SharedProposalCardModel(Dependencies dependencies, QString proposalId, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_proposalId(std::move(proposalId))
    , m_attemptWatch(m_deps.analytics)
    , m_agentChoices(new proposalcard::AgentChoices(m_deps.agentChoices, this))
{
    connect(&m_deps.store, &SharedProposalStore::changed, this, [this](SharedProposalStore::Field field) {
        if (field != SharedProposalStore::Field::cards)
            return;
        m_notifier.notify(Field::card);
        followAgentTaskKey();
    });
    m_deps.bus.observe<ThreadMessagesShouldRefresh>(this,
        [this](const ThreadMessagesShouldRefresh &note) { refreshOnThreadMessages(note.threadId); });
    m_deps.bus.observe<WyrleAgentsDidChange>(this, [this](const WyrleAgentsDidChange &) { retryAgentChoices(); });
    connect(&m_deps.backendUser, &BackendUser::changed, this, [this](BackendUser::Field field) {
        if (field == BackendUser::Field::id)
            followAgentTaskKey();
    });
    if (m_deps.watchWyrles)
        m_deps.watchWyrles(*this, [this] { followAgentTaskKey(); });
}

SharedProposalCardModel::~SharedProposalCardModel()
{
    m_watch.cancel();
    m_agentTask.cancel();
    m_attemptWatch.disappear();
}

std::optional<SharedProposal> SharedProposalCardModel::card() const
{
    const auto found = m_deps.store.cards().constFind(m_proposalId);
    if (found == m_deps.store.cards().cend())
        return std::nullopt;
    return *found;
}

SharedProposalCapabilities SharedProposalCardModel::capabilities() const
{
    const std::optional<SharedProposal> held = card();
    return held ? SharedProposalCapabilities::of(*held) : SharedProposalCapabilities{};
}

QString SharedProposalCardModel::agentTaskKey() const
{
    return proposalcard::agentTaskKey(m_deps.backendUser.id(), m_proposalId, m_deps.wyrles(), card(), m_agentRetry);
}

void SharedProposalCardModel::shown()
{
    if (m_shown)
        return;
    m_shown = true;
    m_attemptWatch.watch(m_openingAttempt);
    m_watch = startTaskNow([this](CancellationToken token) { return watchProposal(std::move(token)); });
    followAgentTaskKey();
}

void SharedProposalCardModel::hidden()
{
    if (!m_shown)
        return;
    m_shown = false;
    m_watch.cancel();
    m_agentTask.cancel();
    m_agentTaskKey.reset();
    m_attemptWatch.disappear();
}

} // namespace quorell
