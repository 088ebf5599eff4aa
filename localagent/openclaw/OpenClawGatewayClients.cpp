#include "localagent/openclaw/OpenClawGatewayClients.h"

#include "localagent/openclaw/OpenClawGatewayClient.h"

namespace quorell {

void OpenClawGatewayClients::insert(const QString &requestId, std::shared_ptr<OpenClawGatewayClient> client)
{
    m_clients.insert(requestId, std::move(client));
}

void OpenClawGatewayClients::removeIfHeld(const QString &requestId, const OpenClawGatewayClient &client)
{
    const auto it = m_clients.constFind(requestId);
    if (it != m_clients.cend() && it->get() == &client)
        m_clients.erase(it);
}

QCoro::Task<void> OpenClawGatewayClients::close(QString requestId)
{
    // Taken out first: the registry may be gone once the close has run.
    const std::shared_ptr<OpenClawGatewayClient> client = m_clients.take(requestId);
    if (client)
        co_await client->close();
}

} // namespace quorell
