#include "models/workspace/MCPServer.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"

namespace quorell {

MCPTool MCPTool::fromJson(const json::Reader &r)
{
    return {
        .name = r.required<QString>("name"),
        .description = r.required<QString>("description"),
        .inputSchema = r.optional<QMap<QString, AnyCodable>>("inputSchema"),
    };
}

QJsonObject MCPTool::toJson() const
{
    json::Writer w;
    w.always("name", name);
    w.always("description", description);
    w.whenPresent("inputSchema", inputSchema);
    return w.object();
}

MCPServer MCPServer::fromJson(const json::Reader &r)
{
    return {
        .id = r.required<QString>("id"),
        .name = r.required<QString>("name"),
        .serverUrl = r.required<QString>("server_url"),
        .transport = r.required<QString>("transport"),
        .authType = r.required<QString>("auth_type"),
        .status = r.required<QString>("status"),
        .cachedTools = r.optional<QList<MCPTool>>("cached_tools"),
        .toolsCachedAt = r.optional<QString>("tools_cached_at"),
        .metadata = r.optional<QMap<QString, AnyCodable>>("metadata"),
        .createdAt = r.optional<QString>("created_at"),
        .usedIn = r.optional<QStringList>("used_in"),
    };
}

QJsonObject MCPServer::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.always("name", name);
    w.always("server_url", serverUrl);
    w.always("transport", transport);
    w.always("auth_type", authType);
    w.always("status", status);
    w.whenPresent("cached_tools", cachedTools);
    w.whenPresent("tools_cached_at", toolsCachedAt);
    w.whenPresent("metadata", metadata);
    w.whenPresent("created_at", createdAt);
    w.whenPresent("used_in", usedIn);
    return w.object();
}

MCPTestResult MCPTestResult::fromJson(const json::Reader &r)
{
    return {
        .status = r.required<QString>("status"),
        .toolCount = r.optional<qint64>("tool_count"),
        .tools = r.optional<QStringList>("tools"),
        .error = r.optional<QString>("error"),
    };
}

QJsonObject MCPTestResult::toJson() const
{
    json::Writer w;
    w.always("status", status);
    w.whenPresent("tool_count", toolCount);
    w.whenPresent("tools", tools);
    w.whenPresent("error", error);
    return w.object();
}

} // namespace quorell
