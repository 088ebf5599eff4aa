#pragma once

#include "base/async/Cancellation.h"
#include "models/workspace/WyrleMCPServer.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

namespace quorell {

class APIClient;
enum class WyrleAppAccessMode;

// Which of the member's MCP servers a wyrle's agents may use, and how far.
// Made in each account's session over its client, so each call goes for that
// account alone; the endpoint's failures reach the caller.
class WyrleMCPServerUse
{
public:
    explicit WyrleMCPServerUse(APIClient &api)
        : m_api(api)
    {
    }
    WyrleMCPServerUse(const WyrleMCPServerUse &) = delete;
    WyrleMCPServerUse &operator=(const WyrleMCPServerUse &) = delete;

    // Every MCP server of the member, as the wyrle sees them.
    QCoro::Task<WyrleMCPServers> servers(QString wyrleId, CancellationToken token = {});
    // Read-only at first; read and write is granted after, through setAccess.
    QCoro::Task<void> turnOn(QString wyrleId, QString serverId, CancellationToken token = {});
    QCoro::Task<void> setAccess(QString wyrleId, QString serverId, WyrleAppAccessMode mode,
        CancellationToken token = {});
    QCoro::Task<void> turnOff(QString wyrleId, QString serverId, CancellationToken token = {});

private:
    APIClient &m_api;
};

} // namespace quorell
