/*
 * Runs two list loads side by side and joins them into one result or none. settledDestinationLoad
 * turns a failure, cancellation included, into an empty optional, so the second await is reached
 * even when the first load failed. Threads load under a token of their own source, which lets a
 * roles failure cancel them alone.
 */
#include "services/assets/handoff/AssetAgentDestinationLoad.h"

#include <functional>

namespace quorell {

namespace {

// One list load run to its end: its list, or none whatever made it fail.
template <typename T>
QCoro::Task<std::optional<QList<T>>> settledDestinationLoad(
    std::function<QCoro::Task<QList<T>>(QString, QString, CancellationToken)> load, QString wyrleId,
    QString accountUserID, CancellationToken token)
{
    try {
        // The call is inside the try as well, since load may throw before it returns a task.
        QCoro::Task<QList<T>> loading = load(std::move(wyrleId), std::move(accountUserID), std::move(token));
        co_return co_await std::move(loading);
    } catch (...) {
        co_return std::nullopt;
    }
}

} // namespace

QCoro::Task<std::optional<AssetAgentDestinationLists>> loadAgentDestinations(
    AssetAgentDestinationLoading::LoadRoles loadRoles, AssetAgentDestinationLoading::LoadThreads loadThreads,
    QString wyrleId, QString accountUserID, CancellationToken token)
{
    CancellationSource threadsSource(token);
    // QCoro starts a task when it is created, so making both before the first await lets the loads
    // overlap.
    QCoro::Task<std::optional<QList<Role>>> rolesLoading =
        settledDestinationLoad(std::move(loadRoles), wyrleId, accountUserID, token);
    QCoro::Task<std::optional<QList<Thread>>> threadsLoading =
        settledDestinationLoad(std::move(loadThreads), wyrleId, accountUserID, threadsSource.token());
    std::optional<QList<Role>> roles = co_await std::move(rolesLoading);
    if (!roles)
        threadsSource.cancel();
    // A threads failure has nothing to cancel, as the roles load has already ended by then.
    std::optional<QList<Thread>> threads = co_await std::move(threadsLoading);
    if (!roles || !threads)
        co_return std::nullopt;
    co_return AssetAgentDestinationLists{.roles = std::move(*roles), .threads = std::move(*threads)};
}

} // namespace quorell
