/*
 * Passes each request on to the place that can answer it: the connected apps API and the local
 * agent endpoint over the shared client, the provider account service, or the thread service.
 * Nothing is cached or checked on the way, so results and failures reach the caller as the callee
 * gives them.
 */
#include "app/root/LiveClaudeToolsBackend.h"

#include "api/localagents/LocalAgentEndpoints.h"
#include "api/localagents/LocalAgentRecords.h"
#include "api/wyrles/WyrleConnectedAppsAPI.h"
#include "models/workspace/ProviderAccount.h"
#include "services/provideraccounts/ProviderAccountService.h"
#include "services/threads/ThreadService.h"

namespace quorell {

LiveClaudeToolsBackend::LiveClaudeToolsBackend(APIClient &client, ProviderAccountService &providerAccounts,
    ThreadService &threads)
    : m_client(client)
    , m_providerAccounts(providerAccounts)
    , m_threads(threads)
{
}

QCoro::Task<ClaudeToolsAllowance> LiveClaudeToolsBackend::allowance(QString wyrleId, QString accountId,
    CancellationToken token)
{
    // The API's own task is handed back without a co_await, so this method adds no coroutine
    // frame. The other calls into WyrleConnectedAppsAPI work the same way.
    return WyrleConnectedAppsAPI::fetchClaudeTools(std::move(wyrleId), std::move(accountId), m_client,
        std::move(token));
}

QCoro::Task<ClaudeToolsAllowance> LiveClaudeToolsBackend::changeAllowance(QString wyrleId, QString accountId,
    ClaudeToolsChange change, CancellationToken token)
{
    return WyrleConnectedAppsAPI::changeClaudeTools(std::move(wyrleId), std::move(accountId), std::move(change),
        m_client, std::move(token));
}

QCoro::Task<ClaudeMacFolders> LiveClaudeToolsBackend::macFolders(QString wyrleId, QString accountId,
    CancellationToken token)
{
    return WyrleConnectedAppsAPI::fetchClaudeMacFolders(std::move(wyrleId), std::move(accountId), m_client,
        std::move(token));
}

QCoro::Task<ClaudeDontAskThreads> LiveClaudeToolsBackend::dontAskThreads(QString wyrleId, QString accountId,
    CancellationToken token)
{
    return WyrleConnectedAppsAPI::fetchClaudeDontAskThreads(std::move(wyrleId), std::move(accountId), m_client,
        std::move(token));
}

QCoro::Task<ClaudeStandingPermissions> LiveClaudeToolsBackend::standingPermissions(QString wyrleId, QString accountId,
    CancellationToken token)
{
    return WyrleConnectedAppsAPI::fetchClaudeStandingPermissions(std::move(wyrleId), std::move(accountId), m_client,
        std::move(token));
}

QCoro::Task<void> LiveClaudeToolsBackend::removeStandingPermission(QString wyrleId, QString accountId,
    QString permissionId, CancellationToken token)
{
    // The task carries no value, unlike that of changeAllowance, so a caller that wants the
    // remaining permissions asks standingPermissions again.
    return WyrleConnectedAppsAPI::removeClaudeStandingPermission(std::move(wyrleId), std::move(accountId),
        std::move(permissionId), m_client, std::move(token));
}

QCoro::Task<QList<ProviderAccount>> LiveClaudeToolsBackend::providerAccounts(CancellationToken token)
{
    // This one is a coroutine: an exception from the service is rethrown by co_await and leaves
    // through this method's task.
    co_return co_await m_providerAccounts.listAccounts(std::move(token));
}

QCoro::Task<QList<LocalAgentStatusDTO>> LiveClaudeToolsBackend::localAgentStatuses(CancellationToken token)
{
    std::optional<QString> anyUser; // whoever is signed in
    co_return co_await fetchLocalAgentStatuses(std::move(anyUser), m_client, std::move(token));
}

QCoro::Task<bool> LiveClaudeToolsBackend::turnOffDontAsk(QString threadId)
{
    // No cancellation token is taken here, so a caller can't call off the change through this
    // method.
    co_return co_await m_threads.revokeDontAsk(std::move(threadId));
}

} // namespace quorell
