#include "app/root/PendingShellServices.h"

#include "api/client/APIClient.h"
#include "api/roles/RolesAPI.h"
#include "models/workspace/Role.h"
#include "platform/logging/LoggingCategory.h"
#include "services/ombry/OmbryAccountSwitchError.h"

namespace quorell {

namespace {

QUORELL_LOGGING_CATEGORY(lcPendingShell, "shell")

} // namespace

QCoro::Task<QList<Role>> PendingShellServices::loadRoles(QString wyrleId, CancellationToken token) const
{
    std::optional<QString> uid = signedInUserId();
    co_return co_await RolesAPI::listRoles(std::move(wyrleId), std::move(uid), api, std::move(token));
}

QCoro::Task<Role> PendingShellServices::fetchRole(QString roleId, CancellationToken token) const
{
    co_return co_await RolesAPI::fetchRole(std::move(roleId), signedInUserId(), api, std::move(token));
}

QCoro::Task<std::optional<QString>> PendingShellServices::fetchAsset(QString, CancellationToken)
{
    qCDebug(lcPendingShell, "asset fetch: not built yet");
    co_return std::nullopt;
}

QCoro::Task<void> PendingShellServices::moveOmbry(QString, CancellationToken)
{
    qCDebug(lcPendingShell, "moving Ombry: not built yet");
    throw OmbryAccountSwitchError(OmbryAccountSwitchError::Code::accountGone);
    co_return;
}

void PendingShellServices::invalidateMemoryPages(const std::optional<QString> &)
{
    qCDebug(lcPendingShell, "memory pages: not built yet");
}

QCoro::Task<void> PendingShellServices::loadMemoryPages(std::optional<QString>, CancellationToken)
{
    co_return;
}

} // namespace quorell
