#pragma once

#include "base/async/Cancellation.h"
#include "localagent/discovery/OpenClawConfigCredentialSource.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class LocalAgentRuntimeRoutes;
class OpenClawGatewayClients;
class OpenClawGatewayRPCClient;

// An "llm.inference.stream" call whose "mode" names an OpenClaw gateway
// operation: checks "gateway_url", "request", "session_key" and "run_id",
// picks the credential, gives the request a gateway client of its own for
// as long as it runs (registered under the request id, closed at its end
// and at its cancellation), and hands the operation to the gateway runtime,
// which answers the call. Only its own failures are answered here. Main
// thread only.
class OpenClawGatewayRequests
{
public:
    using ResultSender = std::function<QCoro::Task<void>(QString requestId, QJsonObject payload, CancellationToken)>;

    // The port of a gateway whose configuration names none.
    static constexpr int defaultGatewayPort = 18789;

    struct Dependencies
    {
        OpenClawGatewayClients &clients;
        LocalAgentRuntimeRoutes &runtimes;
        // A new gateway client with its default settings.
        std::function<std::shared_ptr<OpenClawGatewayRPCClient>()> makeClient;
        // The local OpenClaw configuration, read under a granted folder.
        std::function<std::optional<OpenClawGatewayConfig>()> readGatewayConfig;
        ResultSender sendToolResult;
    };

    explicit OpenClawGatewayRequests(Dependencies dependencies)
        : m_deps(std::move(dependencies))
    {
    }
    OpenClawGatewayRequests(const OpenClawGatewayRequests &) = delete;
    OpenClawGatewayRequests &operator=(const OpenClawGatewayRequests &) = delete;

    // True when the operation ran and the runtime reported success. The
    // credential is "api_key" (trimmed) when it is not blank; else, for a
    // loopback "ws" gateway with a port, the configuration's token when its
    // port is that port (18789 when it names none); else none, which only a
    // loopback "ws" gateway may go without. Never throws.
    QCoro::Task<bool> handleOpenClawGatewayOperation(QString requestId, QString mode, QJsonObject arguments,
        CancellationToken token = {});

private:
    Dependencies m_deps;
    // A call that ends after these requests are gone touches no registry.
    std::shared_ptr<const bool> m_lifetime = std::make_shared<const bool>(true);
};

} // namespace quorell
