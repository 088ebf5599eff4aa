#include "services/assets/fanout/AssetFanoutCoordinator.h"

#include "base/text/NormalizedUUIDString.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace quorell {

namespace {

// One list load run to its end: its list, or none whatever made it fail.
// The loader is copied into the coroutine, so it outlives the coordinator.
template <typename T>
QCoro::Task<std::optional<QList<T>>> settledFanoutLoad(
    std::function<QCoro::Task<QList<T>>(QString, QString, CancellationToken)> load, QString wyrleId,
    QString accountUserID, CancellationToken token)
{
    try {
        QCoro::Task<QList<T>> loading = load(std::move(wyrleId), std::move(accountUserID), std::move(token));
        co_return co_await std::move(loading);
    } catch (...) {
        co_return std::nullopt;
    }
}

} // namespace

QCoro::Task<void> AssetFanoutCoordinator::load(CancellationToken token)
{
    const std::optional<Snapshot> taken = snapshot();
    if (!taken)
        co_return;
    const Snapshot started = *taken;
    const std::optional<QUuid> loadId = m_deps.makeUUID();
    m_activeLoadId = loadId;
    assign(m_isLoading, true, Field::isLoading);
    assign(m_errorMessage, {}, Field::errorMessage);

    const QPointer<AssetFanoutCoordinator> self(this);
    // Both requests run at once; a failed roles request cancels the threads
    // request, which is still waited for, so no load outlives this one.
    CancellationSource threadsSource(token);
    QCoro::Task<std::optional<QList<Role>>> rolesLoading = settledFanoutLoad(m_deps.loadRoles,
        started.context.wyrleId, started.context.accountUserID, token);
    QCoro::Task<std::optional<QList<Thread>>> threadsLoading = settledFanoutLoad(m_deps.loadThreads,
        started.context.wyrleId, started.context.accountUserID, threadsSource.token());
    const std::optional<QList<Role>> roles = co_await std::move(rolesLoading);
    if (!roles)
        threadsSource.cancel();
    const std::optional<QList<Thread>> threads = co_await std::move(threadsLoading);

    if (!self || !isLoadCurrent(started, loadId))
        co_return;
    if (!token.isCancelled()) {
        if (roles && threads)
            applyLoaded(started, *roles, *threads);
        else
            assign(m_errorMessage, std::optional<QString>(QStringLiteral("Couldn't load the agents and threads. Try again.")),
                Field::errorMessage);
    }
    assign(m_isLoading, false, Field::isLoading);
    m_activeLoadId.reset();
}

void AssetFanoutCoordinator::applyLoaded(const Snapshot &snapshot, const QList<Role> &roles,
    const QList<Thread> &threads)
{
    const QString &wyrleId = snapshot.context.wyrleId;
    assign(m_roles, offeredAgents(roles, wyrleId, m_deps.visibleRolesForCurrentUser), Field::roles);
    assign(m_discussions, offeredDiscussions(threads, wyrleId), Field::discussions);

    QStringList kept;
    for (const QString &selected : m_selectedRoleIds) {
        if (std::any_of(m_roles.cbegin(), m_roles.cend(), [&selected](const Role &role) { return role.id == selected; }))
            kept.append(selected);
    }
    assign(m_selectedRoleIds, kept, Field::selectedRoleIds);

    const auto isDiscussion = [this](const std::optional<QString> &threadId) {
        return threadId && std::any_of(m_discussions.cbegin(), m_discussions.cend(),
                               [&threadId](const Thread &discussion) { return discussion.id == *threadId; });
    };
    if (isDiscussion(m_selectedThreadId))
        return;
    // Ids without a canonical form on both sides count as the same.
    const std::optional<QString> sourceThreadId = text::normalizedUUIDString(snapshot.context.sourceThreadId);
    const auto source = std::find_if(m_discussions.cbegin(), m_discussions.cend(),
        [&sourceThreadId](const Thread &discussion) {
            return text::normalizedUUIDString(discussion.id) == sourceThreadId;
        });
    std::optional<QString> preselected;
    if (source != m_discussions.cend())
        preselected = source->id;
    else if (!m_discussions.isEmpty())
        preselected = m_discussions.first().id;
    assign(m_selectedThreadId, preselected, Field::selectedThreadId);
}

} // namespace quorell
