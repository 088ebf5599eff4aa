/*
 * Declares a backend that holds three references and no other state, so calls don't depend on one
 * another or on an order. Its methods return QCoro tasks, and take their strings and tokens by
 * value so that these can be moved into the request and needn't stay alive at the caller.
 */
#pragma once

#include "viewmodels/connections/ClaudeToolsBackend.h"

namespace quorell {

class APIClient;
class ProviderAccountService;
class ThreadService;

// The Claude tools requests of the backend, the account list of the provider
// account service and the Don't Ask change of the thread service.
class LiveClaudeToolsBackend final : public ClaudeToolsBackend
{
public:
    // Stores references and owns none of the three objects; they must outlive the backend and the
    // tasks it has handed out.
    LiveClaudeToolsBackend(APIClient &client, ProviderAccountService &providerAccounts, ThreadService &threads);

    QCoro::Task<ClaudeToolsAllowance> allowance(QString wyrleId, QString accountId, CancellationToken token) override;
    QCoro::Task<ClaudeToolsAllowance> changeAllowance(QString wyrleId, QString accountId, ClaudeToolsChange change,
        CancellationToken token) override;
    QCoro::Task<ClaudeMacFolders> macFolders(QString wyrleId, QString accountId, CancellationToken token) override;
    QCoro::Task<ClaudeDontAskThreads> dontAskThreads(QString wyrleId, QString accountId,
        CancellationToken token) override;
    QCoro::Task<ClaudeStandingPermissions> standingPermissions(QString wyrleId, QString accountId,
        CancellationToken token) override;
    QCoro::Task<void> removeStandingPermission(QString wyrleId, QString accountId, QString permissionId,
        CancellationToken token) override;
    QCoro::Task<QList<ProviderAccount>> providerAccounts(CancellationToken token) override;
    QCoro::Task<QList<LocalAgentStatusDTO>> localAgentStatuses(CancellationToken token) override;
    QCoro::Task<bool> turnOffDontAsk(QString threadId) override;

private:
    // Bound once in the constructor; reference members also rule out assigning one backend to
    // another.
    APIClient &m_client;
    ProviderAccountService &m_providerAccounts;
    ThreadService &m_threads;
};

} // namespace quorell
