#pragma once

// The wire fields of the records of WyrleMCPServer.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "models/workspace/WyrleMCPServer.h"

namespace quorell {

inline auto WyrleMCPServer::jsonFields()
{
    return json::fields(json::required("id", &WyrleMCPServer::id), json::required("name", &WyrleMCPServer::name),
        json::required("status", &WyrleMCPServer::status), json::required("tool_count", &WyrleMCPServer::toolCount),
        json::required("on", &WyrleMCPServer::on), json::optional("access_mode", &WyrleMCPServer::accessMode));
}

inline auto WyrleMCPServers::jsonFields()
{
    return json::fields(json::required("servers", &WyrleMCPServers::servers),
        json::required("kept_from_before", &WyrleMCPServers::keptFromBefore));
}

} // namespace quorell
