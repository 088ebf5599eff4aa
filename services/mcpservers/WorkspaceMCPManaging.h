#pragma once

#include "api/workspacemcp/WorkspaceMCPAPI.h"
#include "base/async/Cancellation.h"
#include "models/workspace/Role.h"
#include "models/workspace/WorkspaceMCPTokenMetadata.h"
#include "models/workspace/Wyrle.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

// The backend calls of the workspace MCP keys screen; each fails with the
// API client's error but agents, which never fails. WorkspaceMCPManager is
// the live one, tests give a double.
class WorkspaceMCPManaging
{
public:
    virtual ~WorkspaceMCPManaging() = default;

    // The reply holds the new key itself: shown once, kept nowhere.
    virtual QCoro::Task<MintWorkspaceMCPTokenResponse> mint(WorkspaceMCPAPI::MintRequest request,
        CancellationToken token) = 0;
    virtual QCoro::Task<QList<WorkspaceMCPTokenMetadata>> listTokens(CancellationToken token) = 0;
    virtual QCoro::Task<QList<Wyrle>> listWyrles(CancellationToken token) = 0;
    virtual QCoro::Task<QList<WorkspaceMCPToolCall>> listToolCalls(CancellationToken token) = 0;
    virtual QCoro::Task<void> revokeToken(QString tokenId, CancellationToken token) = 0;
    virtual QCoro::Task<void> setTokenAccess(QString tokenId, QString scope, bool enabled, CancellationToken token) = 0;
    virtual QCoro::Task<void> answerToolCall(QString toolCallId, bool approve, CancellationToken token) = 0;
    // The wyrle's agents the user may see; absent when they cannot be loaded.
    virtual QCoro::Task<std::optional<QList<Role>>> agents(QString wyrleId, CancellationToken token) = 0;
};

} // namespace quorell
