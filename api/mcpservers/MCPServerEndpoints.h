#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

namespace quorell {

class APIClient;
struct MCPServer;

// The user's MCP servers. Every request needs the ID token and never sends
// the account key. The connection test (POST mcpServerPath(id) + "/test",
// strict, an MCPTestResult) and the create (POST "/mcp-servers", strict, an
// MCPServer) are built by their callers.

// "/mcp-servers/" + the id as one encoded segment; an id that cannot stand
// as one (empty, "." or "..") throws invalidPathSegment rather than
// addressing the whole collection.
QString mcpServerPath(const QString &serverId);

// GET "/mcp-servers", strict array.
APIRequestSpec listMCPServersSpec();
QCoro::Task<QList<MCPServer>> listMCPServers(APIClient &client, CancellationToken token = {});

// DELETE mcpServerPath(serverId); an empty reply is success.
APIRequestSpec deleteMCPServerSpec(const QString &serverId);
QCoro::Task<void> deleteMCPServer(QString serverId, APIClient &client, CancellationToken token = {});

} // namespace quorell
