#pragma once

#include "base/async/Cancellation.h"
#include "models/workspace/ClaudeTools.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

namespace quorell {

struct LocalAgentStatusDTO;
struct ProviderAccount;

// What the Claude tools of one AI connection in one wyrle are read from and
// changed through. Every call fails with the error of its request.
class ClaudeToolsBackend
{
public:
    virtual ~ClaudeToolsBackend() = default;

    virtual QCoro::Task<ClaudeToolsAllowance> allowance(QString wyrleId, QString accountId,
        CancellationToken token) = 0;
    // The allowance as the backend keeps it after the change.
    virtual QCoro::Task<ClaudeToolsAllowance> changeAllowance(QString wyrleId, QString accountId,
        ClaudeToolsChange change, CancellationToken token) = 0;
    // Fails with HTTP status 409 while the connection's computer is offline.
    virtual QCoro::Task<ClaudeMacFolders> macFolders(QString wyrleId, QString accountId, CancellationToken token) = 0;
    virtual QCoro::Task<ClaudeDontAskThreads> dontAskThreads(QString wyrleId, QString accountId,
        CancellationToken token) = 0;
    virtual QCoro::Task<ClaudeStandingPermissions> standingPermissions(QString wyrleId, QString accountId,
        CancellationToken token) = 0;
    // Fails with HTTP status 404 when the permission is already gone.
    virtual QCoro::Task<void> removeStandingPermission(QString wyrleId, QString accountId, QString permissionId,
        CancellationToken token) = 0;
    // The signed-in user's AI connections.
    virtual QCoro::Task<QList<ProviderAccount>> providerAccounts(CancellationToken token) = 0;
    virtual QCoro::Task<QList<LocalAgentStatusDTO>> localAgentStatuses(CancellationToken token) = 0;
    // Lowers the thread from Don't Ask to asking first, after the thread's
    // earlier Claude-settings saves; whether there was anything to lower.
    virtual QCoro::Task<bool> turnOffDontAsk(QString threadId) = 0;
};

} // namespace quorell
