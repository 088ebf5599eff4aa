#pragma once

#include "services/mcpservers/MCPServerManaging.h"

#include <QtCore/QJsonObject>

namespace quorell {

class APIClient;

// The user's MCP servers through the signed-in account's API client.
class MCPServerManager final : public MCPServerManaging
{
public:
    explicit MCPServerManager(APIClient &client)
        : m_client(client)
    {
    }

    QCoro::Task<QList<MCPServer>> list(CancellationToken token) override;
    QCoro::Task<MCPTestResult> test(QString serverId, CancellationToken token) override;
    QCoro::Task<void> remove(QString serverId, CancellationToken token) override;
    // Registers a server from the add form's body.
    QCoro::Task<MCPServer> create(QJsonObject body, CancellationToken token = {});

private:
    APIClient &m_client;
};

} // namespace quorell
