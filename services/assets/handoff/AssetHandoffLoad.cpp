/*
 * Fills the form with the agents and discussions of the current context and settles the default
 * choices. A load takes a snapshot and a fresh id, awaits both lists, and applies them only while
 * that pair is still current and the token isn't cancelled. The destination is settled before the
 * agent, because the agent may be taken from the chosen discussion.
 */
#include "services/assets/handoff/AssetHandoffCoordinator.h"

#include "services/assets/handoff/AssetAgentDestinationLoad.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace quorell {

QCoro::Task<void> AssetHandoffCoordinator::load(CancellationToken token)
{
    const std::optional<Snapshot> started = m_contextSlot.snapshot();
    if (!started)
        co_return;
    const Snapshot snapshot = *started;
    const QUuid loadId = m_deps.makeUUID();
    // Replaces the id of a load still running, so that one's results no longer count as current
    // when they arrive.
    m_activeLoadID = loadId;
    setLoading(true);
    setErrorMessage(std::nullopt);

    const QPointer<AssetHandoffCoordinator> self(this);
    QCoro::Task<std::optional<AssetAgentDestinationLists>> loading = loadAgentDestinations(m_deps.loadRoles,
        m_deps.loadThreads, snapshot.context.wyrleId, snapshot.context.accountUserID, token);
    const std::optional<AssetAgentDestinationLists> loaded = co_await std::move(loading);
    if (!self)
        co_return;
    if (isLoadCurrent(snapshot, loadId) && !token.isCancelled()) {
        if (loaded)
            applyLoad(loaded->roles, loaded->threads, snapshot);
        else
            setErrorMessage(QStringLiteral("Couldn't load the agents and threads. Try again."));
    }
    endLoad(snapshot, loadId);
}

void AssetHandoffCoordinator::endLoad(const Snapshot &snapshot, const QUuid &loadId)
{
    // An overtaken load must not switch isLoading off, because the flag now belongs to the load
    // that replaced it. A cancelled load that is still current does get here and clears it.
    if (!isLoadCurrent(snapshot, loadId))
        return;
    setLoading(false);
    m_activeLoadID.reset();
}

void AssetHandoffCoordinator::applyLoad(const QList<Role> &roles, const QList<Thread> &threads,
    const Snapshot &snapshot)
{
    const QString &wyrleId = snapshot.context.wyrleId;
    m_notifier.assign(m_roles, offeredAgents(roles, wyrleId, m_deps.visibleRolesForCurrentUser), Field::roles);
    m_notifier.assign(m_discussions, offeredDiscussions(threads, wyrleId), Field::discussions);
    if (!m_createsNewDiscussion)
        applyDefaultDestination();
    applyDefaultAgent();
}

// Keeps a selection that is still offered, else takes the source thread, else the first
// discussion. With A and B offered and C selected, a source thread B gives B, and a source thread
// that isn't listed gives A.
void AssetHandoffCoordinator::applyDefaultDestination()
{
    if (m_discussions.isEmpty()) {
        setSelectedThreadId(std::nullopt);
        clearOutcome();
    } else if (std::none_of(m_discussions.cbegin(), m_discussions.cend(),
                   [this](const Thread &thread) { return thread.id == m_selectedThreadId; })) {
        const Thread *source = sourceDiscussion();
        setSelectedThreadId(source ? source->id : m_discussions.first().id);
        clearOutcome();
    }
    m_lastExistingThreadId = m_selectedThreadId;
}

void AssetHandoffCoordinator::applyDefaultAgent()
{
    const auto offered = [this](const std::optional<QString> &roleId) {
        return std::find_if(m_roles.cbegin(), m_roles.cend(),
            [&roleId](const Role &role) { return role.id == roleId; });
    };
    // An empty selection equals no role id, so it counts as not offered and a default is looked
    // for.
    if (offered(m_selectedRoleId) != m_roles.cend())
        return;
    const auto discussion = std::find_if(m_discussions.cbegin(), m_discussions.cend(),
        [this](const Thread &thread) { return thread.id == m_selectedThreadId; });
    auto agent = m_roles.cend();
    if (discussion != m_discussions.cend() && discussion->agentId)
        agent = offered(discussion->agentId);
    // The chosen discussion has no agent, or one that isn't offered: with R1 and R2 offered and an
    // agentId of R9, R1 is taken.
    if (agent == m_roles.cend() && !m_roles.isEmpty())
        agent = m_roles.cbegin();
    setSelectedRoleId(agent != m_roles.cend() ? std::optional<QString>(agent->id) : std::nullopt);
    clearOutcome();
}

} // namespace quorell
