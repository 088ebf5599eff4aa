#include "localagent/runtimes/LocalRuntimeRoutes.h"

#include "localagent/runtimes/ClaudeAgentTools.h"
#include "localagent/runtimes/HermesLocalRuns.h"
#include "localagent/runtimes/HermesSessionRecovery.h"

namespace quorell {

namespace {

QCoro::Task<QJsonObject> sessionResult(net::HTTPTransport &transport, net::HTTPRequest request, CancellationToken token)
{
    HermesSessionRecovery::SessionResult session =
        co_await HermesSessionRecovery::fetchHermesSessionResult(transport, std::move(request), std::move(token));
    co_return std::move(session.result);
}

} // namespace

LocalRuntimeRoutes::LocalRuntimeRoutes(Dependencies dependencies)
    : m_claude(dependencies.claude)
    , m_hermesLocalRuns(dependencies.hermesLocalRuns)
    , m_hermesControl({
          .transport = dependencies.transport,
          .sendToolResult = dependencies.sendToolResult,
          .approvalAnswered =
              [&runs = dependencies.hermesLocalRuns](const QString &runId) { runs.approvalAnswered(runId); },
      })
    , m_hermesHistory({
          .transport = dependencies.transport,
          .sendToolResult = dependencies.sendToolResult,
          .fetchSessionResult =
              [&transport = dependencies.transport](net::HTTPRequest request, CancellationToken token) {
                  return sessionResult(transport, std::move(request), std::move(token));
              },
      })
    , m_hermesDurableRuns({
          .transport = dependencies.transport,
          .clock = dependencies.clock,
          .journeys = dependencies.journeys,
          .sendToolResult = dependencies.sendToolResult,
          .sendToolResultChunk = dependencies.sendToolResultChunk,
      })
    , m_modelProbe({.transport = dependencies.transport, .sendToolResult = dependencies.sendToolResult})
    , m_openClaw({
          .sendToolResult = dependencies.sendToolResult,
          .sendToolResultChunk = dependencies.sendToolResultChunk,
      })
{
}

QCoro::Task<bool> LocalRuntimeRoutes::handleClaudeAgentOperation(QString requestId, QString mode, QJsonObject arguments,
    CancellationToken token)
{
    return m_claude.handleClaudeAgentOperation(std::move(requestId), std::move(mode), std::move(arguments),
        std::move(token));
}

QCoro::Task<bool> LocalRuntimeRoutes::resolveHermesApproval(HermesCall call, CancellationToken token)
{
    return m_hermesControl.resolveHermesApproval(std::move(call), std::move(token));
}

QCoro::Task<bool> LocalRuntimeRoutes::stopHermesRun(HermesCall call, CancellationToken token)
{
    return m_hermesControl.stopHermesRun(std::move(call), std::move(token));
}

QCoro::Task<bool> LocalRuntimeRoutes::getHermesRunState(HermesCall call, CancellationToken token)
{
    return m_hermesControl.getHermesRunState(std::move(call), std::move(token));
}

QCoro::Task<bool> LocalRuntimeRoutes::steerHermesRun(HermesCall call, CancellationToken token)
{
    return m_hermesControl.steerHermesRun(std::move(call), std::move(token));
}

QCoro::Task<bool> LocalRuntimeRoutes::readHermesSessionRows(HermesCall call, CancellationToken token)
{
    return m_hermesHistory.readHermesSessionRows(std::move(call), std::move(token));
}

QCoro::Task<bool> LocalRuntimeRoutes::readHermesSessionResult(HermesCall call, CancellationToken token)
{
    return m_hermesHistory.readHermesSessionResult(std::move(call), std::move(token));
}

QCoro::Task<bool> LocalRuntimeRoutes::probeProviderModels(QString requestId, QString baseUrl,
    std::optional<QString> apiKey, Headers headers, CancellationToken token)
{
    return m_modelProbe.probeProviderModels(std::move(requestId), std::move(baseUrl), std::move(apiKey),
        std::move(headers), std::move(token));
}

QCoro::Task<bool> LocalRuntimeRoutes::startHermesLocalRun(QString requestId, QString baseUrl, QJsonObject payload,
    QJsonObject arguments, CancellationToken token)
{
    return m_hermesLocalRuns.createHermesLocalRun(std::move(requestId), std::move(baseUrl), std::move(payload),
        std::move(arguments), std::move(token));
}

QCoro::Task<bool> LocalRuntimeRoutes::startHermesDurableRun(QString requestId, QString baseUrl, QJsonObject payload,
    std::optional<QString> apiKey, Headers headers, QJsonObject trace, CancellationToken token)
{
    return m_hermesDurableRuns.runHermesDurableRun(std::move(requestId), std::move(baseUrl), std::move(payload),
        std::move(apiKey), std::move(headers), std::move(trace), std::move(token));
}

QCoro::Task<bool> LocalRuntimeRoutes::performOpenClawGatewayOperation(QString requestId, QUrl gatewayUrl,
    std::optional<QString> credential, ValidatedOpenClawGatewayOperation operation,
    std::shared_ptr<OpenClawGatewayRPCClient> client, CancellationToken token)
{
    return m_openClaw.performOpenClawGatewayOperation(std::move(requestId), std::move(gatewayUrl),
        std::move(credential), std::move(operation), std::move(client), std::move(token));
}

} // namespace quorell
