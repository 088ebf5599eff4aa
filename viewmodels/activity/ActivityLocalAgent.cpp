/*
 * Reads the local agent service's switches for the turn cards' hint and relays its change signal
 * to a plain handler.
 */
#include "viewmodels/activity/ActivityLocalAgent.h"

#include "localagent/service/LocalAgentService.h"

#include <utility>

namespace quorell {

std::optional<QString> activityLocalAgentHint(LocalAgentService &localAgent)
{
    if (localAgent.isUserEnabled() || localAgent.isRelayWantedForCurrentUser())
        return std::nullopt;
    return localAgent.localAgentId();
}

QMetaObject::Connection observeActivityLocalAgent(LocalAgentService &localAgent, QObject *receiver,
    std::function<void()> handler)
{
    // Passing receiver as context ends the connection when it is destroyed; the changed field is
    // dropped.
    return QObject::connect(&localAgent, &LocalAgentService::changed, receiver,
        [handler = std::move(handler)](LocalAgentService::Field) { handler(); });
}

} // namespace quorell
