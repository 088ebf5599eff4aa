/*
 * Hands token and tool call requests to the WorkspaceMCPAPI functions with the injected API
 * client, and the lookups of wyrles and roles to injected functions. Except for agents, the
 * methods return the callee's task without awaiting it, so results and errors reach the caller
 * untouched. agents awaits its roles, filters them and folds a failed load into an absent value.
 */
#include "services/mcpservers/WorkspaceMCPManager.h"

#include "base/async/CancellationError.h"

namespace quorell {

QCoro::Task<MintWorkspaceMCPTokenResponse> WorkspaceMCPManager::mint(WorkspaceMCPAPI::MintRequest request,
    CancellationToken token)
{
    return WorkspaceMCPAPI::mintToken(std::move(request), m_deps.api, std::move(token));
}

QCoro::Task<QList<WorkspaceMCPTokenMetadata>> WorkspaceMCPManager::listTokens(CancellationToken token)
{
    return WorkspaceMCPAPI::listTokens(m_deps.api, std::move(token));
}

QCoro::Task<QList<Wyrle>> WorkspaceMCPManager::listWyrles(CancellationToken token)
{
    return m_deps.wyrles(std::move(token));
}

QCoro::Task<QList<WorkspaceMCPToolCall>> WorkspaceMCPManager::listToolCalls(CancellationToken token)
{
    return WorkspaceMCPAPI::listToolCalls(m_deps.api, std::move(token));
}

QCoro::Task<void> WorkspaceMCPManager::revokeToken(QString tokenId, CancellationToken token)
{
    return WorkspaceMCPAPI::revokeToken(std::move(tokenId), m_deps.api, std::move(token));
}

QCoro::Task<void> WorkspaceMCPManager::setTokenAccess(QString tokenId, QString scope, bool enabled,
    CancellationToken token)
{
    return WorkspaceMCPAPI::setAccess(std::move(tokenId), std::move(scope), enabled, m_deps.api, std::move(token));
}

QCoro::Task<void> WorkspaceMCPManager::answerToolCall(QString toolCallId, bool approve, CancellationToken token)
{
    return WorkspaceMCPAPI::decideToolCall(std::move(toolCallId), approve, m_deps.api, std::move(token));
}

// An absent list means the roles could not be loaded; an empty one means that none is visible.
QCoro::Task<std::optional<QList<Role>>> WorkspaceMCPManager::agents(QString wyrleId, CancellationToken token)
{
    QList<Role> roles;
    try {
        roles = co_await m_deps.roles(wyrleId, std::move(token));
    } catch (...) {
        // Cancellation goes on to the caller, which could not tell it from a failed load
        // otherwise.
        if (isCancellationError(std::current_exception()))
            throw;
        co_return std::nullopt;
    }
    co_return m_deps.visibleRoles(roles, wyrleId);
}

} // namespace quorell
