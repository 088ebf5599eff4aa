/*
 * Stands in for asset and memory page calls: the fetch answers with nullopt and the memory calls
 * change nothing.
 */
#include "app/root/PendingShellServices.h"

#include "platform/logging/LoggingCategory.h"

namespace quorell {

namespace {

QUORELL_LOGGING_CATEGORY(lcPendingShell, "shell")

} // namespace

QCoro::Task<std::optional<QString>> PendingShellServices::fetchAsset(QString, CancellationToken)
{
    qCDebug(lcPendingShell, "asset fetch: not built yet");
    co_return std::nullopt;
}

void PendingShellServices::invalidateMemoryPages(const std::optional<QString> &)
{
    qCDebug(lcPendingShell, "memory pages: not built yet");
}

QCoro::Task<void> PendingShellServices::loadMemoryPages(std::optional<QString>, CancellationToken)
{
    // This statement makes the function a coroutine; without it no task would be returned.
    co_return;
}

} // namespace quorell
