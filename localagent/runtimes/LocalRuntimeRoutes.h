#pragma once

#include "localagent/dispatch/LocalAgentRuntimeRoutes.h"
#include "localagent/runtimes/HermesDurableRun.h"
#include "localagent/runtimes/HermesRunControl.h"
#include "localagent/runtimes/HermesSessionHistory.h"
#include "localagent/runtimes/OpenClawGatewayRuntime.h"
#include "localagent/runtimes/ProviderModelProbe.h"
#include "localagent/runtimes/RuntimeRequestFrame.h"

namespace quorell {

class ClaudeAgentTools;
class Clock;
class HermesLocalRuns;
class Journeys;

namespace net {
class HTTPTransport;
}

// The runtimes this computer runs, each route to its own: Claude turns
// through the helper app, the Hermes runs relayed from here, control,
// history and durable runs of Hermes servers, the model probe and the
// OpenClaw gateway operations. The runs' holders are the app's; the
// runtimes that keep nothing between calls are made here. Main thread only.
class LocalRuntimeRoutes final : public LocalAgentRuntimeRoutes
{
public:
    struct Dependencies
    {
        net::HTTPTransport &transport;
        Clock &clock;
        // The durable runs' "RelayRun" interval.
        Journeys &journeys;
        // The relay's senders.
        RuntimeRequestFrame::ResultSender sendToolResult;
        RuntimeRequestFrame::ChunkSender sendToolResultChunk;
        ClaudeAgentTools &claude;
        HermesLocalRuns &hermesLocalRuns;
    };

    explicit LocalRuntimeRoutes(Dependencies dependencies);

    QCoro::Task<bool> handleClaudeAgentOperation(QString requestId, QString mode, QJsonObject arguments,
        CancellationToken token) override;
    QCoro::Task<bool> resolveHermesApproval(HermesCall call, CancellationToken token) override;
    QCoro::Task<bool> stopHermesRun(HermesCall call, CancellationToken token) override;
    QCoro::Task<bool> getHermesRunState(HermesCall call, CancellationToken token) override;
    QCoro::Task<bool> steerHermesRun(HermesCall call, CancellationToken token) override;
    QCoro::Task<bool> readHermesSessionRows(HermesCall call, CancellationToken token) override;
    QCoro::Task<bool> readHermesSessionResult(HermesCall call, CancellationToken token) override;
    QCoro::Task<bool> probeProviderModels(QString requestId, QString baseUrl, std::optional<QString> apiKey,
        Headers headers, CancellationToken token) override;
    QCoro::Task<bool> startHermesLocalRun(QString requestId, QString baseUrl, QJsonObject payload,
        QJsonObject arguments, CancellationToken token) override;
    QCoro::Task<bool> startHermesDurableRun(QString requestId, QString baseUrl, QJsonObject payload,
        std::optional<QString> apiKey, Headers headers, QJsonObject trace, CancellationToken token) override;
    QCoro::Task<bool> performOpenClawGatewayOperation(QString requestId, QUrl gatewayUrl,
        std::optional<QString> credential, ValidatedOpenClawGatewayOperation operation,
        std::shared_ptr<OpenClawGatewayRPCClient> client, CancellationToken token) override;

private:
    ClaudeAgentTools &m_claude;
    HermesLocalRuns &m_hermesLocalRuns;
    HermesRunControl m_hermesControl;
    HermesSessionHistory m_hermesHistory;
    HermesDurableRuns m_hermesDurableRuns;
    ProviderModelProbe m_modelProbe;
    OpenClawGatewayRuntime m_openClaw;
};

} // namespace quorell
