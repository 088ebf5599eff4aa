/*
 * Converts the user's MCP servers, as one wyrle sees them, to and from JSON through the field
 * lists of WyrleMCPServerFields.h. The access body has no field list and is only written.
 */
#include "models/workspace/WyrleMCPServer.h"

#include "base/json/DescribedRecord.h"
#include "models/workspace/WyrleMCPServerFields.h"
#include "base/json/Writer.h"

namespace quorell {

WyrleMCPServer WyrleMCPServer::fromJson(const json::Reader &r)
{
    return json::readFields<WyrleMCPServer>(r);
}
QJsonObject WyrleMCPServer::toJson() const
{
    return json::writeFields(*this);
}

WyrleMCPServers WyrleMCPServers::fromJson(const json::Reader &r)
{
    return json::readFields<WyrleMCPServers>(r);
}
QJsonObject WyrleMCPServers::toJson() const
{
    return json::writeFields(*this);
}

QJsonObject WyrleMCPServerAccess::toJson() const
{
    json::Writer w;
    // Sent even at its default, as "read_only".
    w.always("access_mode", accessMode);
    return w.object();
}

} // namespace quorell
