/*
 * Fills the choices for copying an asset into another wyrle: first the target wyrles, then the
 * agents and threads of the selected one. When no send is active, loadTargetWyrles goes on to
 * restoreUnfinishedSend, which puts a stored destination back through selectWyrle and
 * applyDestination. The loads copy the context and m_generation before they suspend and compare
 * them afterwards, so that a late reply cannot overwrite newer state. Destination loads also carry
 * an id in m_destinationLoadID, because several can start within one generation.
 */
#include "services/assets/crosswyrle/AssetCrossWyrleHandoffCoordinator.h"

#include "base/async/GuardedAwait.h"

#include <algorithm>
#include <exception>
#include <iterator>

namespace quorell {

namespace {

// Keeps the order of the list. With wyrles A, B and C and source B, the result is A, C; with only
// the source in the list it is empty.
QList<Wyrle> crossWyrleTargets(const QList<Wyrle> &wyrles, const QString &sourceWyrleId)
{
    QList<Wyrle> targets;
    std::copy_if(wyrles.cbegin(), wyrles.cend(), std::back_inserter(targets),
        [&](const Wyrle &wyrle) { return wyrle.id != sourceWyrleId; });
    return targets;
}

} // namespace

QCoro::Task<void> AssetCrossWyrleHandoffCoordinator::loadTargetWyrles(CancellationToken token)
{
    if (!m_context || !isAccountCurrent(*m_context))
        co_return;
    // Taken before the first suspension, because the members may have changed by the time the load
    // answers.
    const quint64 generation = m_generation;
    const AssetCrossWyrleContext context = *m_context;
    m_notifier.assign(m_isLoadingWyrles, true, Field::isLoadingWyrles);
    setErrorMessage(std::nullopt);

    // settled turns a thrown failure into a value, so the checks below run before either outcome
    // is looked at.
    const auto [loaded, failure] = co_await guarded(this, settled(m_deps.loadWyrles(context.accountUserID, token)));
    // Under a new generation even the loading flag is left alone, since it now describes newer
    // state. The next check runs within the same generation and therefore has to lower the flag
    // itself.
    if (m_generation != generation)
        co_return;
    // A result or failure that arrives under another account, or for a
    // cancelled load, is dropped without a word.
    if (!isAccountCurrent(context) || token.isCancelled()) {
        m_notifier.assign(m_isLoadingWyrles, false, Field::isLoadingWyrles);
        co_return;
    }
    if (failure) {
        m_notifier.assign(m_loadFailed, true, Field::loadFailed);
        setErrorMessage(QStringLiteral("Couldn't load your wyrles."));
        m_notifier.assign(m_isLoadingWyrles, false, Field::isLoadingWyrles);
        co_return;
    }

    // The full list, source wyrle included, is kept next to the filtered one; the selection is
    // checked against the filtered list only.
    m_notifier.assign(m_allWyrles, *loaded, Field::allWyrles);
    m_notifier.assign(m_wyrles, crossWyrleTargets(*loaded, context.sourceWyrleId), Field::wyrles);
    m_notifier.assign(m_loadFailed, false, Field::loadFailed);
    // A reload can drop the selected wyrle. Its agents and threads then go with it, as they belong
    // to no wyrle still on offer.
    if (m_selectedWyrleId && !listsId(m_wyrles, *m_selectedWyrleId)) {
        m_notifier.assign(m_selectedWyrleId, std::optional<QString>(), Field::selectedWyrleId);
        resetDestination();
    }
    // An active send already holds its operation in memory, so the stored one is read only when
    // there is none.
    if (!m_active) {
        co_await guarded(this, restoreUnfinishedSend(generation, token));
    }
    // Compared again because the restore may have suspended in between.
    if (m_generation == generation)
        m_notifier.assign(m_isLoadingWyrles, false, Field::isLoadingWyrles);
}

QCoro::Task<void> AssetCrossWyrleHandoffCoordinator::restoreUnfinishedSend(quint64 generation, CancellationToken token)
{
    // The context is dereferenced without a check: the caller has just confirmed it, with no
    // suspension in between.
    const AssetCrossWyrleContext context = *m_context;
    const std::optional<AssetCrossWyrlePendingOperation> stored =
        m_deps.operations.load(context.accountUserID, context.sourceAssetId);
    // One whose wyrle is no longer offered stays stored for later.
    if (!stored || !listsId(m_wyrles, stored->targetWyrleId))
        co_return;

    // The target list is complete at this point. The wait that follows is for the destination and
    // has its own flag, raised by selectWyrle.
    m_notifier.assign(m_isLoadingWyrles, false, Field::isLoadingWyrles);
    co_await guarded(this, selectWyrle(stored->targetWyrleId, token));
    // Another wyrle may have been chosen during the load; that choice wins over the stored one.
    if (m_generation != generation || m_selectedWyrleId != stored->targetWyrleId)
        co_return;
    // Thread and agent are put back only if still offered; otherwise the defaults from
    // applyDestination stay.
    if (listsId(m_discussions, stored->targetThreadId))
        m_notifier.assign(m_selectedThreadId, std::optional<QString>(stored->targetThreadId), Field::selectedThreadId);
    if (listsId(m_roles, stored->roleId))
        m_notifier.assign(m_selectedRoleId, std::optional<QString>(stored->roleId), Field::selectedRoleId);
    // The operation becomes active only if all three ids are selected again. Stored W1, T2, R3
    // with R3 no longer offered may give W1, T2, R1: m_active stays empty and the stored entry is
    // left untouched.
    const Selection storedSelection{.wyrleId = stored->targetWyrleId,
        .threadId = stored->targetThreadId,
        .roleId = stored->roleId};
    if (selection() == storedSelection)
        m_active = Active{.operation = *stored, .transferId = stored->transferId};
}

QCoro::Task<void> AssetCrossWyrleHandoffCoordinator::selectWyrle(std::optional<QString> wyrleId,
    CancellationToken token)
{
    // Choosing the selected wyrle again starts no load, which is why retry clears the selection
    // before it calls here.
    if (m_phase != Phase::idle() || wyrleId == m_selectedWyrleId)
        co_return;
    // An active operation is bound to its wyrle. Clearing the selection is refused too, as an
    // empty optional differs from the id.
    if (m_active && wyrleId != m_active->operation.targetWyrleId)
        co_return;
    m_notifier.assign(m_selectedWyrleId, wyrleId, Field::selectedWyrleId);
    resetDestination();
    setErrorMessage(std::nullopt);
    if (!wyrleId || !m_context || !isAccountCurrent(*m_context))
        co_return;

    // Tells apart loads of one generation. If W1 is chosen and then W2, m_destinationLoadID holds
    // the id of W2's load, and W1's late reply is dropped.
    const QUuid loadId = m_deps.makeUUID();
    const quint64 generation = m_generation;
    const AssetCrossWyrleContext context = *m_context;
    const QString chosen = *wyrleId;
    m_destinationLoadID = loadId;
    m_notifier.assign(m_isLoadingDestination, true, Field::isLoadingDestination);

    // Both start now; both are awaited, the agents first, before either
    // result or failure counts.
    QCoro::Task<QList<Role>> rolesLoad = m_deps.loadRoles(chosen, context.accountUserID, token);
    QCoro::Task<QList<Thread>> threadsLoad = m_deps.loadThreads(chosen, context.accountUserID, token);
    QList<Role> loadedRoles;
    QList<Thread> loadedThreads;
    std::exception_ptr failure;
    try {
        loadedRoles = co_await std::move(rolesLoad);
    } catch (...) {
        failure = std::current_exception();
    }
    Settled<QList<Thread>> threads = co_await guarded(this, settled(std::move(threadsLoad)));
    // If both loads fail, the exception of the agents is the one kept. One failure is enough for
    // neither list to be applied.
    if (threads.value)
        loadedThreads = std::move(*threads.value);
    else if (!failure)
        failure = threads.failure;

    const bool ownsDestination = m_generation == generation && m_destinationLoadID == loadId;
    // A cancelled load or a changed account shows neither lists nor an error, yet
    // finishDestinationLoad below still lowers the flag.
    if (ownsDestination && isAccountCurrent(context) && !token.isCancelled()) {
        if (!failure && m_selectedWyrleId == chosen) {
            applyDestination(chosen, loadedRoles, loadedThreads);
        } else if (failure) {
            m_notifier.assign(m_loadFailed, true, Field::loadFailed);
            setErrorMessage(QStringLiteral("Couldn't load that wyrle's agents and threads."));
        }
    }
    finishDestinationLoad(generation, loadId);
}

void AssetCrossWyrleHandoffCoordinator::applyDestination(const QString &wyrleId, const QList<Role> &loadedRoles,
    const QList<Thread> &loadedThreads)
{
    // The lists are set before the selection, because the default thread and agent are picked from
    // what is offered, not from what was loaded.
    m_notifier.assign(m_roles, offeredAgents(loadedRoles, wyrleId, m_deps.visibleRoles), Field::roles);
    m_notifier.assign(m_discussions, offeredDiscussions(loadedThreads, wyrleId), Field::discussions);

    std::optional<QString> threadId;
    std::optional<QString> roleId;
    // The first thread's own agent is preferred. With agents R1 and R2 and a first thread of R2,
    // R2 is chosen; if that thread names an agent not offered, R1 is. Without threads an agent is
    // still chosen, but no thread.
    if (!m_discussions.isEmpty()) {
        const Thread &first = m_discussions.first();
        threadId = first.id;
        if (first.agentId && listsId(m_roles, *first.agentId))
            roleId = first.agentId;
    }
    if (!roleId && !m_roles.isEmpty())
        roleId = m_roles.first().id;
    m_notifier.assign(m_selectedThreadId, threadId, Field::selectedThreadId);
    m_notifier.assign(m_selectedRoleId, roleId, Field::selectedRoleId);
    m_notifier.assign(m_loadFailed, false, Field::loadFailed);
}

void AssetCrossWyrleHandoffCoordinator::finishDestinationLoad(quint64 generation, const QUuid &loadId)
{
    // A load that lost its place leaves the flag to the one that replaced it.
    if (m_generation == generation && m_destinationLoadID == loadId)
        m_notifier.assign(m_isLoadingDestination, false, Field::isLoadingDestination);
}

QCoro::Task<void> AssetCrossWyrleHandoffCoordinator::retry(CancellationToken token)
{
    if (m_phase != Phase::idle())
        co_return;
    // Repeats the stage that is missing: without target wyrles the whole list is loaded again,
    // otherwise only the destination of the selected wyrle.
    if (m_wyrles.isEmpty()) {
        co_await loadTargetWyrles(std::move(token));
        co_return;
    }
    if (!m_selectedWyrleId)
        co_return;
    // Copied first, since the next line empties the member it comes from.
    const QString wyrleId = *m_selectedWyrleId;
    m_notifier.assign(m_selectedWyrleId, std::optional<QString>(), Field::selectedWyrleId);
    co_await selectWyrle(wyrleId, std::move(token));
}

} // namespace quorell
