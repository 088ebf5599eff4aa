#pragma once

#include "localagent/openclaw/OpenClawGatewaySocket.h"
#include "localagent/openclaw/OpenClawGatewayWaiter.h"

#include <QtCore/QList>
#include <QCoro/QCoroTask>

#include <exception>
#include <optional>

namespace quorell {

// What a gateway transport received and nobody took yet, in order, and why
// receiving ended. A receive takes the oldest message or waits for the next
// delivery or the end; once ended, deliveries are dropped. Main thread only.
class OpenClawGatewayInbox
{
public:
    void deliver(OpenClawGatewayMessage message);
    // Sets why receiving ended, the first time only; a waiting receive
    // fails with it.
    void end(std::exception_ptr error);
    // Drops the messages that wait; the end stays.
    void clear() { m_received.clear(); }
    bool hasEnded() const { return static_cast<bool>(m_ended); }

    // Touches nothing of the inbox once it waits: its owner may be gone.
    QCoro::Task<OpenClawGatewayMessage> receive();

private:
    QList<OpenClawGatewayMessage> m_received;
    std::optional<OpenClawGatewayWaiter<OpenClawGatewayMessage>> m_receiver;
    std::exception_ptr m_ended;
};

} // namespace quorell
