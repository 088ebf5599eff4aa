#pragma once

#include "services/assets/handoff/AssetAgentDestinations.h"
#include "services/mcpservers/WorkspaceMCPManaging.h"

#include <functional>

namespace quorell {

class APIClient;

// The workspace MCP keys and their tool calls through the account's API
// client; the account's wyrles and a wyrle's agents as its session binds
// them (its workspace store's and role service's, none of them forced).
class WorkspaceMCPManager final : public WorkspaceMCPManaging
{
public:
    struct Dependencies
    {
        APIClient &api;
        std::function<QCoro::Task<QList<Wyrle>>(CancellationToken token)> wyrles;
        std::function<QCoro::Task<QList<Role>>(QString wyrleId, CancellationToken token)> roles;
        VisibleRolesForCurrentUser visibleRoles;
    };

    explicit WorkspaceMCPManager(Dependencies dependencies)
        : m_deps(std::move(dependencies))
    {
    }

    QCoro::Task<MintWorkspaceMCPTokenResponse> mint(WorkspaceMCPAPI::MintRequest request,
        CancellationToken token) override;
    QCoro::Task<QList<WorkspaceMCPTokenMetadata>> listTokens(CancellationToken token) override;
    QCoro::Task<QList<Wyrle>> listWyrles(CancellationToken token) override;
    QCoro::Task<QList<WorkspaceMCPToolCall>> listToolCalls(CancellationToken token) override;
    QCoro::Task<void> revokeToken(QString tokenId, CancellationToken token) override;
    QCoro::Task<void> setTokenAccess(QString tokenId, QString scope, bool enabled, CancellationToken token) override;
    QCoro::Task<void> answerToolCall(QString toolCallId, bool approve, CancellationToken token) override;
    QCoro::Task<std::optional<QList<Role>>> agents(QString wyrleId, CancellationToken token) override;

private:
    Dependencies m_deps;
};

} // namespace quorell
