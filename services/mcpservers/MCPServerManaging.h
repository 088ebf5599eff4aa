#pragma once

#include "base/async/Cancellation.h"
#include "models/workspace/MCPServer.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

namespace quorell {

// The backend calls of the MCP servers page; each fails with the API
// client's error. MCPServerManager is the live one, tests give a double.
class MCPServerManaging
{
public:
    virtual ~MCPServerManaging() = default;

    virtual QCoro::Task<QList<MCPServer>> list(CancellationToken token) = 0;
    virtual QCoro::Task<MCPTestResult> test(QString serverId, CancellationToken token) = 0;
    virtual QCoro::Task<void> remove(QString serverId, CancellationToken token) = 0;
};

} // namespace quorell
