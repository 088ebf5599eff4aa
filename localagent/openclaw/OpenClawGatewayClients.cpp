/*
 * Keeps a shared pointer to each running request's client and ends a client with the
 * connection-closed error.
 */
#include "localagent/openclaw/OpenClawGatewayClients.h"

#include "localagent/openclaw/OpenClawGatewayRPCClient.h"
#include "localagent/openclaw/OpenClawGatewayRPCError.h"

namespace quorell {

// Replacing an entry only drops this map's reference to the earlier client; it doesn't close it.
void OpenClawGatewayClients::insert(const QString &requestId, std::shared_ptr<OpenClawGatewayRPCClient> client)
{
    m_clients.insert(requestId, std::move(client));
}

// Compares addresses, not ids. Erasing may release the last reference, so a caller that uses
// client afterwards must hold its own.
void OpenClawGatewayClients::removeIfHeld(const QString &requestId, const OpenClawGatewayRPCClient &client)
{
    const auto it = m_clients.constFind(requestId);
    if (it != m_clients.cend() && it->get() == &client)
        m_clients.erase(it);
}

// The local pointer keeps the client alive until closing returns.
void OpenClawGatewayClients::close(const QString &requestId)
{
    // Taken out first: closing may end the call that registered it.
    const std::shared_ptr<OpenClawGatewayRPCClient> client = m_clients.take(requestId);
    if (client)
        closeClient(*client);
}

void OpenClawGatewayClients::closeClient(OpenClawGatewayRPCClient &client)
{
    client.close(OpenClawGatewayRPCError(openclawerror::ConnectionClosed{}));
}

} // namespace quorell
