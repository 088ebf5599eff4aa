#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>

namespace quorell {

class LocalAgentService;

// Asks the backend to follow a turn this computer relays: once the current
// call has returned to the event loop, sends {"type": "watch_turn",
// "payload": {"turn_id"}} through the relay, unless the service is gone by
// then. The service is not kept alive for it.
void watchTurn(QPointer<LocalAgentService> service, QString turnId);

} // namespace quorell
