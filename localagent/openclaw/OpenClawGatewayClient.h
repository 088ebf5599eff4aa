#pragma once

#include <QCoro/QCoroTask>

namespace quorell {

// The connection to an OpenClaw gateway that serves one operation request,
// made for that request and closed when it ends. Main thread only.
class OpenClawGatewayClient
{
public:
    virtual ~OpenClawGatewayClient() = default;

    // Ends the connection: its socket closes and every request or event
    // still awaited on it fails as closed, which ends an operation that
    // runs on it. Closing again does nothing. Never throws.
    virtual QCoro::Task<void> close() = 0;
};

} // namespace quorell
