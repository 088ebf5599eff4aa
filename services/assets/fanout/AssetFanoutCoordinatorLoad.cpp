/*
 * Loads the agents and discussions a fan-out may go to and fits the present choice to them. load()
 * takes a snapshot of the context and a fresh load id, waits for both lists, and lets
 * applyLoaded() publish them only if snapshot and id still count. A failed load leaves the
 * previous lists and choice in place and sets only the error line.
 */
#include "services/assets/fanout/AssetFanoutCoordinator.h"

#include "base/async/GuardedAwait.h"
#include "base/text/NormalizedUUIDString.h"
#include "services/assets/handoff/AssetAgentDestinationLoad.h"

#include <algorithm>

namespace quorell {

QCoro::Task<void> AssetFanoutCoordinator::load(CancellationToken token)
{
    const std::optional<Snapshot> taken = m_contextSlot.snapshot();
    if (!taken)
        co_return;
    const Snapshot started = *taken;
    // Each load replaces the active id, so when two overlap the earlier one finds itself outdated
    // after the await and leaves lists, error and spinner to the later one.
    const std::optional<QUuid> loadId = m_deps.makeUUID();
    m_activeLoadId = loadId;
    m_notifier.assign(m_isLoading, true, Field::isLoading);
    m_notifier.assign(m_errorMessage, {}, Field::errorMessage);

    QCoro::Task<std::optional<AssetAgentDestinationLists>> loading = loadAgentDestinations(m_deps.loadRoles,
        m_deps.loadThreads, started.context.wyrleId, started.context.accountUserID, token);
    const std::optional<AssetAgentDestinationLists> loaded = co_await guarded(this, std::move(loading));

    if (!isLoadCurrent(started, loadId))
        co_return;
    // A cancelled load still falls through to the spinner reset, but changes no list and shows no
    // error.
    if (!token.isCancelled()) {
        if (loaded)
            applyLoaded(started, loaded->roles, loaded->threads);
        else
            m_notifier.assign(m_errorMessage,
                std::optional<QString>(QStringLiteral("Couldn't load the agents and threads. Try again.")),
                Field::errorMessage);
    }
    m_notifier.assign(m_isLoading, false, Field::isLoading);
    m_activeLoadId.reset();
}

void AssetFanoutCoordinator::applyLoaded(const Snapshot &snapshot, const QList<Role> &roles,
    const QList<Thread> &threads)
{
    const QString &wyrleId = snapshot.context.wyrleId;
    // Both lists are stored before the choice is touched, because the checks below read the
    // members, not the parameters.
    m_notifier.assign(m_roles, offeredAgents(roles, wyrleId, m_deps.visibleRolesForCurrentUser), Field::roles);
    m_notifier.assign(m_discussions, offeredDiscussions(threads, wyrleId), Field::discussions);

    // Keeps the order chosen: with C, A, B selected and only A and C loaded, C, A remains.
    QStringList kept;
    for (const QString &selected : m_selectedRoleIds) {
        if (std::any_of(m_roles.cbegin(), m_roles.cend(),
                [&selected](const Role &role) { return role.id == selected; }))
            kept.append(selected);
    }
    m_notifier.assign(m_selectedRoleIds, kept, Field::selectedRoleIds);

    const auto isDiscussion = [this](const std::optional<QString> &threadId) {
        return threadId
            && std::any_of(m_discussions.cbegin(), m_discussions.cend(),
                [&threadId](const Thread &discussion) { return discussion.id == *threadId; });
    };
    if (isDiscussion(m_selectedThreadId))
        return;
    // Ids without a canonical form on both sides count as the same.
    const std::optional<QString> sourceThreadId = text::normalizedUUIDString(snapshot.context.sourceThreadId);
    const auto source =
        std::find_if(m_discussions.cbegin(), m_discussions.cend(), [&sourceThreadId](const Thread &discussion) {
            return text::normalizedUUIDString(discussion.id) == sourceThreadId;
        });
    // The source thread wins over the first discussion; with no discussions this stays empty and
    // clears the selected thread.
    std::optional<QString> preselected;
    if (source != m_discussions.cend())
        preselected = source->id;
    else if (!m_discussions.isEmpty())
        preselected = m_discussions.first().id;
    m_notifier.assign(m_selectedThreadId, preselected, Field::selectedThreadId);
}

} // namespace quorell
