#pragma once

#include "base/async/Cancellation.h"
#include "localagent/openclaw/OpenClawGatewayOperation.h"

#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace quorell {

class OpenClawGatewayRPCClient;

// The local agent runtimes an "llm.inference.stream" call is routed to:
// Claude agent runs through the helper app, runs, approvals, steering and
// session reads on Hermes servers, the model list of a provider endpoint,
// and the operations of an OpenClaw gateway. Every operation answers the
// call itself, with its chunks and exactly one final result through the
// relay's senders (none once the token has fired), and returns whether it
// succeeded. None throws. Main thread only.
class LocalAgentRuntimeRoutes
{
public:
    // Extra header fields for a Hermes server or provider endpoint.
    using Headers = QMap<QString, QString>;

    // One call to a Hermes server, as the routing read it.
    struct HermesCall
    {
        QString requestId{};
        // "base_url" as sent; it parses as a URL.
        QString baseUrl{};
        // The call's arguments ("run_id", "choice", "input", "session_id" ...).
        QJsonObject arguments{};
        // "api_key" when it is a string; an empty one stays empty.
        std::optional<QString> apiKey{};
        Headers headers{};
        // "trace", for the approval, stop and run-state calls; else empty.
        QJsonObject trace{};
    };

    virtual ~LocalAgentRuntimeRoutes() = default;

    // "claude_agent.run", "claude_agent.resolve_approval" or
    // "claude_agent.folders", with the routing arguments.
    virtual QCoro::Task<bool> handleClaudeAgentOperation(QString requestId, QString mode, QJsonObject arguments,
        CancellationToken token) = 0;

    virtual QCoro::Task<bool> resolveHermesApproval(HermesCall call, CancellationToken token) = 0;
    virtual QCoro::Task<bool> stopHermesRun(HermesCall call, CancellationToken token) = 0;
    virtual QCoro::Task<bool> getHermesRunState(HermesCall call, CancellationToken token) = 0;
    virtual QCoro::Task<bool> steerHermesRun(HermesCall call, CancellationToken token) = 0;
    virtual QCoro::Task<bool> readHermesSessionRows(HermesCall call, CancellationToken token) = 0;
    virtual QCoro::Task<bool> readHermesSessionResult(HermesCall call, CancellationToken token) = 0;
    // "GET" base URL + "v1", "models".
    virtual QCoro::Task<bool> probeProviderModels(QString requestId, QString baseUrl, std::optional<QString> apiKey,
        Headers headers, CancellationToken token) = 0;
    // A run on a Hermes server only this computer reaches, relayed for the
    // turn "turn_id" of the arguments; payload as the call sent it.
    virtual QCoro::Task<bool> startHermesLocalRun(QString requestId, QString baseUrl, QJsonObject payload,
        QJsonObject arguments, CancellationToken token) = 0;
    virtual QCoro::Task<bool> startHermesDurableRun(QString requestId, QString baseUrl, QJsonObject payload,
        std::optional<QString> apiKey, Headers headers, QJsonObject trace, CancellationToken token) = 0;

    // Connects client, the request's own, to the gateway with the
    // credential (none for a loopback "ws" gateway), carries the operation
    // out and answers the call. The caller closes the client afterwards,
    // and at a cancellation, which fails what the operation awaits.
    virtual QCoro::Task<bool> performOpenClawGatewayOperation(QString requestId, QUrl gatewayUrl,
        std::optional<QString> credential, ValidatedOpenClawGatewayOperation operation,
        std::shared_ptr<OpenClawGatewayRPCClient> client, CancellationToken token) = 0;
};

} // namespace quorell
