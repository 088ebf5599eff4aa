/*
 * Forwards relay calls to a LocalAgentService held by reference, which must outlive this object.
 */
#include "viewmodels/claude/ClaudeRelayControl.h"

#include "localagent/service/LocalAgentService.h"

namespace quorell {

QString LiveClaudeRelayControl::localAgentId()
{
    return m_service.localAgentId();
}

bool LiveClaudeRelayControl::isRelayWantedForCurrentUser() const
{
    return m_service.isRelayWantedForCurrentUser();
}

void LiveClaudeRelayControl::markRelayWanted()
{
    m_service.markRelayWanted();
}

void LiveClaudeRelayControl::clearRelayWanted()
{
    m_service.clearRelayWanted();
}

QCoro::Task<void> LiveClaudeRelayControl::reconnect()
{
    // The close is awaited before the sync starts, so within one call they don't overlap.
    co_await m_service.disconnect(false, false);
    co_await m_service.syncWithSignedInAccount();
}

bool LiveClaudeRelayControl::isConnected() const
{
    // Any other status, such as one between closed and connected, counts as not connected.
    return m_service.status() == LocalAgentServiceStatus::connected;
}

} // namespace quorell
