#include "localagent/dispatch/LocalAgentToolServing.h"

#include "localagent/dispatch/LocalAgentRuntimeRoutes.h"

namespace quorell {

LocalAgentToolServing::LocalAgentToolServing(Dependencies dependencies)
    : m_envelopes({
        .accountKey = dependencies.accountKey,
        .localAgentId = dependencies.localAgentId,
        .currentUserID = dependencies.currentUserID,
        .sendToolResult = dependencies.sendToolResult,
    })
    , m_openClawConfig(dependencies.openClawConfig)
    , m_gatewayRequests({
          .clients = m_openClawClients,
          .runtimes = dependencies.runtimes,
          .makeClient =
              [clientDependencies = dependencies.openClawClient] {
                  return std::make_shared<OpenClawGatewayRPCClient>(clientDependencies);
              },
          .readGatewayConfig = [this] { return m_openClawConfig.readGatewayConfig(); },
          .sendToolResult = dependencies.sendToolResult,
      })
    , m_chatCompletions({
          .transport = dependencies.transport,
          .clock = dependencies.clock,
          .sendToolResult = dependencies.sendToolResult,
          .sendToolResultChunk = dependencies.sendToolResultChunk,
      })
    , m_router({
          .runtimes = dependencies.runtimes,
          .openEnvelope =
              [this](QString requestId, QJsonObject arguments, CancellationToken token) {
                  return m_envelopes.openInbound(std::move(requestId), std::move(arguments), std::move(token));
              },
          .handleOpenClawGatewayOperation =
              [this](QString requestId, QString mode, QJsonObject arguments, CancellationToken token) {
                  return m_gatewayRequests.handleOpenClawGatewayOperation(std::move(requestId), std::move(mode),
                      std::move(arguments), std::move(token));
              },
          .streamChatCompletion =
              [this](QString requestId, QUrl baseUrl, QJsonObject body, QJsonObject arguments,
                  CancellationToken token) {
                  return m_chatCompletions.streamChatCompletion(std::move(requestId), std::move(baseUrl),
                      std::move(body), std::move(arguments), std::move(token));
              },
          .sendToolResult = dependencies.sendToolResult,
      })
    , m_dispatcher({
          .clock = dependencies.clock,
          .isUserEnabled = dependencies.isUserEnabled,
          .tools =
              {
                  .shellExecute = dependencies.shellExecute,
                  .readFile = dependencies.readFile,
                  .writeFile = dependencies.writeFile,
                  .listFiles = dependencies.listFiles,
                  .learnLocalSkill =
                      [import = dependencies.importSkills](QJsonObject arguments, std::optional<QString> userId,
                          CancellationToken token) {
                          return runLearnLocalSkill(std::move(arguments), std::move(userId), import, std::move(token));
                      },
              },
          .handleInferenceStream =
              [this](QString requestId, QJsonObject arguments, CancellationToken token) {
                  return m_router.handleInferenceStream(std::move(requestId), std::move(arguments), std::move(token));
              },
          .sendToolResult = dependencies.sendToolResult,
          .recordDelegation = dependencies.recordDelegation,
          .forgetRequest = [this](const QString &requestId) { m_envelopes.forget(requestId); },
      })
{
}

QCoro::Task<void> LocalAgentToolServing::handleToolCall(LocalAgentToolCall call, CancellationToken token)
{
    return m_dispatcher.handleToolCall(std::move(call.requestId), std::move(call.toolName), std::move(call.arguments),
        std::move(call.userId), std::move(token));
}

QCoro::Task<QJsonObject> LocalAgentToolServing::sealOutbound(QString requestId, QJsonObject payload,
    LocalAgentPayloadStage stage)
{
    const OpenClawRelayStage relayStage =
        stage == LocalAgentPayloadStage::response ? OpenClawRelayStage::response : OpenClawRelayStage::final;
    return m_envelopes.sealOutbound(std::move(requestId), std::move(payload), relayStage);
}

} // namespace quorell
