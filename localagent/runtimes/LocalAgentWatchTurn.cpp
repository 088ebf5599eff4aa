#include "localagent/runtimes/LocalAgentWatchTurn.h"

#include "base/async/TaskHandle.h"
#include "localagent/service/LocalAgentService.h"

namespace quorell {

void watchTurn(QPointer<LocalAgentService> service, QString turnId)
{
    startTaskLater([service = std::move(service), turnId = std::move(turnId)](CancellationToken) -> QCoro::Task<void> {
        if (service)
            co_await service->sendWatchTurn(turnId);
    });
}

} // namespace quorell
