#include "models/workspace/WyrleMCPServer.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"

namespace quorell {

WyrleMCPServer WyrleMCPServer::fromJson(const json::Reader &r)
{
    return WyrleMCPServer{
        .id = r.required<QString>("id"),
        .name = r.required<QString>("name"),
        .status = r.required<QString>("status"),
        .toolCount = r.required<qint64>("tool_count"),
        .on = r.required<bool>("on"),
        .accessMode = r.optional<WyrleAppAccessMode>("access_mode"),
    };
}

QJsonObject WyrleMCPServer::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.always("name", name);
    w.always("status", status);
    w.always("tool_count", toolCount);
    w.always("on", on);
    w.whenPresent("access_mode", accessMode);
    return w.object();
}

WyrleMCPServers WyrleMCPServers::fromJson(const json::Reader &r)
{
    return WyrleMCPServers{
        .servers = r.required<QList<WyrleMCPServer>>("servers"),
        .keptFromBefore = r.required<bool>("kept_from_before"),
    };
}

QJsonObject WyrleMCPServers::toJson() const
{
    json::Writer w;
    w.always("servers", servers);
    w.always("kept_from_before", keptFromBefore);
    return w.object();
}

QJsonObject WyrleMCPServerAccess::toJson() const
{
    json::Writer w;
    w.always("access_mode", accessMode);
    return w.object();
}

} // namespace quorell
