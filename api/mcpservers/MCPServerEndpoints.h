#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

namespace quorell {

class APIClient;
struct MCPServer;
struct MCPTestResult;

// The user's MCP servers. Every request needs the ID token and never sends
// the account key.

// "/mcp-servers/" + the id as one encoded segment; an id that cannot stand
// as one (empty, "." or "..") throws invalidPathSegment rather than
// addressing the whole collection.
QString mcpServerPath(const QString &serverId);

// GET "/mcp-servers", strict array.
APIRequestSpec listMCPServersSpec();
QCoro::Task<QList<MCPServer>> listMCPServers(APIClient &client, CancellationToken token = {});

// POST "/mcp-servers" with the form's fields as they are, strict: the
// server as created.
APIRequestSpec createMCPServerSpec();
QCoro::Task<MCPServer> createMCPServer(QJsonObject body, APIClient &client, CancellationToken token = {});
// DELETE mcpServerPath(serverId); an empty reply is success.
APIRequestSpec deleteMCPServerSpec(const QString &serverId);
QCoro::Task<void> deleteMCPServer(QString serverId, APIClient &client, CancellationToken token = {});

// POST mcpServerPath(serverId) + "/test" without a body; the server checks
// the connection and answers with its outcome, strictly decoded.
APIRequestSpec testMCPServerSpec(const QString &serverId);
QCoro::Task<MCPTestResult> testMCPServer(QString serverId, APIClient &client, CancellationToken token = {});

} // namespace quorell
