/*
 * Binds the MCP server endpoint functions to one API client, held by reference, so the client must
 * outlive the calls made here. No method awaits: each returns the endpoint's task, and its result
 * or error reaches the caller unchanged.
 */
#include "services/mcpservers/MCPServerManager.h"

#include "api/mcpservers/MCPServerEndpoints.h"

namespace quorell {

QCoro::Task<QList<MCPServer>> MCPServerManager::list(CancellationToken token)
{
    return listMCPServers(m_client, std::move(token));
}

QCoro::Task<MCPTestResult> MCPServerManager::test(QString serverId, CancellationToken token)
{
    return testMCPServer(std::move(serverId), m_client, std::move(token));
}

QCoro::Task<MCPServer> MCPServerManager::create(QJsonObject body, CancellationToken token)
{
    return createMCPServer(std::move(body), m_client, std::move(token));
}

QCoro::Task<void> MCPServerManager::remove(QString serverId, CancellationToken token)
{
    return deleteMCPServer(std::move(serverId), m_client, std::move(token));
}

} // namespace quorell
