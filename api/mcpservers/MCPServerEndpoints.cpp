/*
 * Pairs each MCP server request with a spec builder and a coroutine that sends it and decodes the
 * reply. Requests about one server take their path from mcpServerPath, so the id is encoded in one
 * place. No expected user id is handed to the client in these calls.
 */
#include "api/mcpservers/MCPServerEndpoints.h"

#include "api/client/APIClient.h"
#include "api/client/APIPath.h"
#include "api/client/EmptyResponse.h"
#include "models/workspace/MCPServer.h"

namespace quorell {

QString mcpServerPath(const QString &serverId)
{
    return appendingEncodedPathSegment(QStringLiteral("/mcp-servers/"), serverId);
}

APIRequestSpec listMCPServersSpec()
{
    return {.path = QStringLiteral("/mcp-servers"),
        .method = HTTPMethod::get,
        .policy = {.requiresAuth = true, .decodeMode = APIDecodeMode::strictArray}};
}

QCoro::Task<QList<MCPServer>> listMCPServers(APIClient &client, CancellationToken token)
{
    co_return co_await client.requestArray<MCPServer>(listMCPServersSpec(), std::nullopt, std::move(token));
}

APIRequestSpec createMCPServerSpec()
{
    return {.path = QStringLiteral("/mcp-servers"),
        .method = HTTPMethod::post,
        .policy = {.requiresAuth = true, .decodeMode = APIDecodeMode::strict}};
}

QCoro::Task<MCPServer> createMCPServer(QJsonObject body, APIClient &client, CancellationToken token)
{
    // The body is already a JSON object and goes out as given; no key is checked or renamed on the
    // way.
    APIRequestSpec spec = createMCPServerSpec();
    co_return co_await client.requestJSONObject<MCPServer>(std::move(spec), std::move(body), std::move(token));
}

APIRequestSpec deleteMCPServerSpec(const QString &serverId)
{
    return {.path = mcpServerPath(serverId),
        .method = HTTPMethod::delete_,
        .policy = {.requiresAuth = true, .decodeMode = APIDecodeMode::allowEmptyBody}};
}

QCoro::Task<void> deleteMCPServer(QString serverId, APIClient &client, CancellationToken token)
{
    // An id that cannot form a segment throws here, before anything is sent, and the caller sees
    // the error on awaiting the task.
    const APIRequestSpec spec = deleteMCPServerSpec(serverId);
    // The decoded reply is dropped: finishing without an exception is the sign of success.
    co_await client.request<EmptyResponse>(spec, {}, std::move(token));
}

APIRequestSpec testMCPServerSpec(const QString &serverId)
{
    // The id "a b" gives "/mcp-servers/a%20b/test".
    return {.path = mcpServerPath(serverId) + QStringLiteral("/test"),
        .method = HTTPMethod::post,
        .policy = {.requiresAuth = true, .decodeMode = APIDecodeMode::strict}};
}

QCoro::Task<MCPTestResult> testMCPServer(QString serverId, APIClient &client, CancellationToken token)
{
    const APIRequestSpec spec = testMCPServerSpec(serverId);
    co_return co_await client.request<MCPTestResult>(spec, {}, std::move(token));
}

} // namespace quorell
