/*
 * Forwards reads and changes of a wyrle's MCP server use to the endpoint functions with the
 * account's client. The methods aren't coroutines: they return the endpoint's task as it is, so
 * failures pass through unchanged. Once they return, the task needs the client but not this
 * object, hence no lifetime guard.
 */
#include "services/wyrles/WyrleMCPServerUse.h"

#include "api/wyrles/WyrleAppBindingsAPI.h"

namespace quorell {

QCoro::Task<WyrleMCPServers> WyrleMCPServerUse::servers(QString wyrleId, CancellationToken token)
{
    return WyrleConnectedAppsAPI::fetchMCPServers(std::move(wyrleId), m_api, std::move(token));
}

QCoro::Task<void> WyrleMCPServerUse::turnOn(QString wyrleId, QString serverId, CancellationToken token)
{
    return WyrleConnectedAppsAPI::turnOnMCPServer(std::move(wyrleId), std::move(serverId), m_api, std::move(token));
}

QCoro::Task<void> WyrleMCPServerUse::setAccess(QString wyrleId, QString serverId, WyrleAppAccessMode mode,
    CancellationToken token)
{
    return WyrleConnectedAppsAPI::setMCPServerAccess(std::move(wyrleId), std::move(serverId), mode, m_api,
        std::move(token));
}

QCoro::Task<void> WyrleMCPServerUse::turnOff(QString wyrleId, QString serverId, CancellationToken token)
{
    return WyrleConnectedAppsAPI::turnOffMCPServer(std::move(wyrleId), std::move(serverId), m_api, std::move(token));
}

} // namespace quorell
