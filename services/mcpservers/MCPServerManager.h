#pragma once

#include "services/mcpservers/MCPServerManaging.h"

namespace quorell {

class APIClient;

// The user's MCP servers through the signed-in account's API client.
class MCPServerManager final : public MCPServerManaging
{
public:
    explicit MCPServerManager(APIClient &client) : m_client(client) {}

    QCoro::Task<QList<MCPServer>> list(CancellationToken token) override;
    QCoro::Task<MCPTestResult> test(QString serverId, CancellationToken token) override;
    QCoro::Task<void> remove(QString serverId, CancellationToken token) override;

private:
    APIClient &m_client;
};

} // namespace quorell
