#pragma once

#include "base/async/Cancellation.h"
#include "localagent/discovery/OpenClawConfigCredentialSource.h"
#include "localagent/dispatch/LearnLocalSkillTool.h"
#include "localagent/dispatch/LocalAgentRuntimeRouter.h"
#include "localagent/dispatch/LocalToolDispatcher.h"
#include "localagent/inference/ChatCompletionStream.h"
#include "localagent/openclaw/OpenClawGatewayClients.h"
#include "localagent/openclaw/OpenClawGatewayRPCClient.h"
#include "localagent/openclaw/OpenClawGatewayRequests.h"
#include "localagent/openclaw/OpenClawRelayEnvelopes.h"
#include "localagent/service/LocalAgentToolCall.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class Clock;
class CloudAwareLearningLayer;
class EncryptionService;
class FileAccessManager;
class SignedInAccount;
class LocalAgentRuntimeRoutes;
class LocalAgentService;
class LocalAgentShellTool;
class SkillSyncManager;
namespace net {
class HTTPTransport;
}

// Everything that serves the relay's tool calls, put together once: the
// dispatcher with its local tools, the runtime routing, OpenClaw gateway
// operations with their clients and the local configuration's credential,
// chat-completions streams, and the relay envelopes that open sealed
// arguments and seal every answer of such a request. The relay hands it
// each call (handleToolCall) and each answer of an enveloped request
// (sealOutbound); it answers through the relay's senders. Main thread only.
class LocalAgentToolServing
{
public:
    using ResultSender = std::function<QCoro::Task<void>(QString requestId, QJsonObject payload, CancellationToken)>;
    using ChunkSender = std::function<QCoro::Task<bool>(QString requestId, QJsonObject chunk, CancellationToken)>;

    struct Dependencies
    {
        net::HTTPTransport &transport;
        Clock &clock;
        LocalAgentRuntimeRoutes &runtimes;
        OpenClawRelayEnvelopes::AccountKey accountKey;
        std::function<QString()> localAgentId;
        std::function<std::optional<QString>()> currentUserID;
        // The user's local-tools switch.
        std::function<bool()> isUserEnabled;
        // The shell and file tools; the skill tool is made of importSkills.
        LocalToolDispatcher::LocalTool shellExecute;
        LocalToolDispatcher::LocalTool readFile;
        LocalToolDispatcher::LocalTool writeFile;
        LocalToolDispatcher::LocalTool listFiles;
        RepositorySkillImport importSkills;
        std::function<QCoro::Task<void>(LocalToolDelegation)> recordDelegation;
        OpenClawConfigCredentialSource::Dependencies openClawConfig;
        // What each request's new gateway client is made with.
        OpenClawGatewayRPCClient::Dependencies openClawClient;
        // The relay's senders, which seal through sealOutbound.
        ResultSender sendToolResult;
        ChunkSender sendToolResultChunk;
    };

    // The bindings over the app's objects, which must outlive the serving:
    // the service's senders (nothing goes out once it is gone), its switch
    // and agent id, the signed-in user's account key, the user's grants for
    // the shell and file tools (the file tools on the global pool), the
    // learning store's history and the skill import; gateway clients are
    // made with openClawClient.
    static Dependencies live(net::HTTPTransport &transport, Clock &clock, LocalAgentRuntimeRoutes &runtimes,
        EncryptionService &encryption, const SignedInAccount &signedIn, LocalAgentService &service,
        const FileAccessManager &files, LocalAgentShellTool &shell, CloudAwareLearningLayer &learning,
        SkillSyncManager &skills, OpenClawGatewayRPCClient::Dependencies openClawClient);

    explicit LocalAgentToolServing(Dependencies dependencies);
    LocalAgentToolServing(const LocalAgentToolServing &) = delete;
    LocalAgentToolServing &operator=(const LocalAgentToolServing &) = delete;

    // The relay's LocalAgentToolCallHandler: one tool call, to its end.
    // Never throws.
    QCoro::Task<void> handleToolCall(LocalAgentToolCall call, CancellationToken token);
    // The relay's LocalAgentOutboundSealing: what an answer of the request
    // leaves as, sealed once its envelope opened, else unchanged. Never throws.
    QCoro::Task<QJsonObject> sealOutbound(QString requestId, QJsonObject payload, LocalAgentPayloadStage stage);

    // The gateway clients of the operations that run.
    OpenClawGatewayClients &openClawClients() { return m_openClawClients; }
    const OpenClawRelayEnvelopes &envelopes() const { return m_envelopes; }

private:
    OpenClawRelayEnvelopes m_envelopes;
    OpenClawGatewayClients m_openClawClients;
    OpenClawConfigCredentialSource m_openClawConfig;
    OpenClawGatewayRequests m_gatewayRequests;
    ChatCompletionStream m_chatCompletions;
    LocalAgentRuntimeRouter m_router;
    LocalToolDispatcher m_dispatcher;
};

} // namespace quorell
