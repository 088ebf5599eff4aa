#pragma once

// The wire fields of the records of MCPServer.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "models/workspace/MCPServer.h"

namespace quorell {

inline auto MCPTool::jsonFields()
{
    return json::fields(json::required("name", &MCPTool::name), json::required("description", &MCPTool::description),
        json::optional("inputSchema", &MCPTool::inputSchema));
}

inline auto MCPServer::jsonFields()
{
    return json::fields(json::required("id", &MCPServer::id), json::required("name", &MCPServer::name),
        json::required("server_url", &MCPServer::serverUrl), json::required("transport", &MCPServer::transport),
        json::required("auth_type", &MCPServer::authType), json::required("status", &MCPServer::status),
        json::optional("cached_tools", &MCPServer::cachedTools),
        json::optional("tools_cached_at", &MCPServer::toolsCachedAt), json::optional("metadata", &MCPServer::metadata),
        json::optional("created_at", &MCPServer::createdAt), json::optional("used_in", &MCPServer::usedIn));
}

inline auto MCPTestResult::jsonFields()
{
    return json::fields(json::required("status", &MCPTestResult::status),
        json::optional("tool_count", &MCPTestResult::toolCount), json::optional("tools", &MCPTestResult::tools),
        json::optional("error", &MCPTestResult::error));
}

} // namespace quorell
