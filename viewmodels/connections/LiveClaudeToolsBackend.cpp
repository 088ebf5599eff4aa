/*
 * Answers requests about an account's Claude tools by forwarding them and passing the reply
 * through. Calls that take a wyrle and an account build an APIRequestSpec with
 * WyrleConnectedAppsAPI and send it through the APIClient, naming the reply type they want; the
 * others go to the account service, the local agent statuses or the thread service. Nothing is
 * cached between calls. No error is caught either, so a failure reaches whoever awaits the task.
 */
#include "viewmodels/connections/LiveClaudeToolsBackend.h"

#include "api/client/APIClient.h"
#include "api/client/EmptyResponse.h"
#include "api/localagents/LocalAgentEndpoints.h"
#include "api/localagents/LocalAgentRecords.h"
#include "api/wyrles/WyrleConnectedAppsAPI.h"
#include "models/workspace/ProviderAccount.h"
#include "services/provideraccounts/ProviderAccountService.h"
#include "services/threads/ThreadService.h"

namespace quorell {

// Specs and arguments are named locals: GCC 12 destroys temporaries converted inside a
// co_await twice.

LiveClaudeToolsBackend::LiveClaudeToolsBackend(APIClient &client, ProviderAccountService &providerAccounts,
    ThreadService &threads)
    : m_client(client)
    , m_providerAccounts(providerAccounts)
    , m_threads(threads)
{
}

// The ids are taken by value because a coroutine keeps its own copy of such parameters across
// suspension; references could dangle once the caller's strings are gone.
QCoro::Task<ClaudeToolsAllowance> LiveClaudeToolsBackend::allowance(QString wyrleId, QString accountId,
    CancellationToken token)
{
    APIRequestSpec spec = WyrleConnectedAppsAPI::claudeToolsSpec(wyrleId, accountId);
    co_return co_await m_client.request<ClaudeToolsAllowance>(std::move(spec), {}, std::move(token));
}

QCoro::Task<ClaudeToolsAllowance> LiveClaudeToolsBackend::changeAllowance(QString wyrleId, QString accountId,
    ClaudeToolsChange change, CancellationToken token)
{
    APIRequestSpec spec = WyrleConnectedAppsAPI::changeClaudeToolsSpec(wyrleId, accountId);
    // change goes beside the spec as an argument of its own. The reply has the same type as that
    // of allowance(), so the caller gets an allowance back without a second request.
    co_return co_await m_client.request<ClaudeToolsAllowance>(std::move(spec), change, {}, std::move(token));
}

QCoro::Task<ClaudeMacFolders> LiveClaudeToolsBackend::macFolders(QString wyrleId, QString accountId,
    CancellationToken token)
{
    APIRequestSpec spec = WyrleConnectedAppsAPI::claudeMacFoldersSpec(wyrleId, accountId);
    co_return co_await m_client.request<ClaudeMacFolders>(std::move(spec), {}, std::move(token));
}

QCoro::Task<ClaudeDontAskThreads> LiveClaudeToolsBackend::dontAskThreads(QString wyrleId, QString accountId,
    CancellationToken token)
{
    APIRequestSpec spec = WyrleConnectedAppsAPI::claudeDontAskThreadsSpec(wyrleId, accountId);
    co_return co_await m_client.request<ClaudeDontAskThreads>(std::move(spec), {}, std::move(token));
}

QCoro::Task<ClaudeStandingPermissions> LiveClaudeToolsBackend::standingPermissions(QString wyrleId,
    QString accountId, CancellationToken token)
{
    APIRequestSpec spec = WyrleConnectedAppsAPI::claudeStandingPermissionsSpec(wyrleId, accountId);
    co_return co_await m_client.request<ClaudeStandingPermissions>(std::move(spec), {}, std::move(token));
}

QCoro::Task<void> LiveClaudeToolsBackend::removeStandingPermission(QString wyrleId, QString accountId,
    QString permissionId, CancellationToken token)
{
    APIRequestSpec spec = WyrleConnectedAppsAPI::removeClaudeStandingPermissionSpec(wyrleId, accountId, permissionId);
    // There is no content to return, so the task finishing without an exception is the only sign
    // of success.
    co_await m_client.request<EmptyResponse>(std::move(spec), {}, std::move(token));
}

QCoro::Task<QList<ProviderAccount>> LiveClaudeToolsBackend::providerAccounts(CancellationToken token)
{
    co_return co_await m_providerAccounts.listAccounts(std::move(token));
}

QCoro::Task<QList<LocalAgentStatusDTO>> LiveClaudeToolsBackend::localAgentStatuses(CancellationToken token)
{
    std::optional<QString> anyUser; // whoever is signed in
    co_return co_await fetchLocalAgentStatuses(std::move(anyUser), m_client, std::move(token));
}

QCoro::Task<bool> LiveClaudeToolsBackend::turnOffDontAsk(QString threadId)
{
    // Takes no CancellationToken, unlike the other calls here, so a caller can't cancel it through
    // one. The bool is the thread service's answer, passed on as it is.
    co_return co_await m_threads.revokeDontAsk(std::move(threadId));
}

} // namespace quorell
