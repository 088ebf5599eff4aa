/*
 * Reads and writes the MCP records through generic helpers; MCPServerFields.h must be included
 * because it defines the jsonFields() functions, whose return types are deduced. A new wire field
 * is added there, not here.
 */
#include "models/workspace/MCPServer.h"

#include "base/json/DescribedRecord.h"
#include "models/workspace/MCPServerFields.h"

namespace quorell {

MCPTool MCPTool::fromJson(const json::Reader &r)
{
    return json::readFields<MCPTool>(r);
}
QJsonObject MCPTool::toJson() const
{
    return json::writeFields(*this);
}

MCPServer MCPServer::fromJson(const json::Reader &r)
{
    return json::readFields<MCPServer>(r);
}
QJsonObject MCPServer::toJson() const
{
    return json::writeFields(*this);
}

MCPTestResult MCPTestResult::fromJson(const json::Reader &r)
{
    return json::readFields<MCPTestResult>(r);
}
QJsonObject MCPTestResult::toJson() const
{
    return json::writeFields(*this);
}

} // namespace quorell
