#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

namespace quorell {

class OpenClawGatewayRPCClient;

// The gateway clients of the operation requests that run, by request id,
// so that a tool cancellation or a disconnect of the relay can close the
// client of a running operation. Main thread only.
class OpenClawGatewayClients
{
public:
    OpenClawGatewayClients() = default;
    OpenClawGatewayClients(const OpenClawGatewayClients &) = delete;
    OpenClawGatewayClients &operator=(const OpenClawGatewayClients &) = delete;

    // Keeps client for the request, in place of any earlier one.
    void insert(const QString &requestId, std::shared_ptr<OpenClawGatewayRPCClient> client);
    // Drops the request's entry only while it still holds this very client:
    // a newer request under the same id keeps its own.
    void removeIfHeld(const QString &requestId, const OpenClawGatewayRPCClient &client);
    // Removes the request's client and closes it (connection closed), which
    // ends the operation that runs on it; nothing when it has none.
    void close(const QString &requestId);

    QStringList requestIds() const { return m_clients.keys(); }
    std::shared_ptr<OpenClawGatewayRPCClient> client(const QString &requestId) const
    {
        return m_clients.value(requestId);
    }

    // Closes client with the error of a client its owner closed.
    static void closeClient(OpenClawGatewayRPCClient &client);

private:
    QHash<QString, std::shared_ptr<OpenClawGatewayRPCClient>> m_clients;
};

} // namespace quorell
