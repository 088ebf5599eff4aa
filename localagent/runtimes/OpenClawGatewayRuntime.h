#pragma once

#include "base/async/Cancellation.h"
#include "localagent/openclaw/OpenClawGatewayOperation.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class OpenClawGatewayRPCClient;

// Carries out one checked OpenClaw gateway operation on the request's own
// client and answers the tool call. It connects, makes sure the hello
// advertised what the operation needs, and sends the request; an agent run
// subscribes to its session's messages first (with its approvals when the
// connection may resolve them) and then follows the gateway's events until
// the run's "chat" event ends it. Each reply and event passes the frame
// content filter (steering rows for "openclaw.steering_history"), and what
// it keeps goes out as one chunk {"openclaw_gateway_frame": content}, sent
// before the next frame is read. The call ends with {"status": "success"}
// or one error result (openClawGatewayFailureResult); a cancelled call
// answers nothing more. There is no time limit of its own: a run ends with
// its terminal event, a failure of the client, or the caller closing the
// client. Keeps no state between calls. Main thread only.
class OpenClawGatewayRuntime
{
public:
    using ResultSender = std::function<QCoro::Task<void>(QString requestId, QJsonObject payload, CancellationToken)>;
    using ChunkSender = std::function<QCoro::Task<bool>(QString requestId, QJsonObject chunk, CancellationToken)>;

    struct Dependencies
    {
        // The relay's senders.
        ResultSender sendToolResult;
        ChunkSender sendToolResultChunk;
    };

    explicit OpenClawGatewayRuntime(Dependencies dependencies)
        : m_deps(std::move(dependencies))
    {
    }

    // What LocalAgentRuntimeRoutes::performOpenClawGatewayOperation does.
    // True once the success result was handed over; false after an error
    // result and when cancelled. The credential may be none only for a
    // gateway on this computer. The caller made and registered the client,
    // and closes it afterwards and at a cancellation, which fails what the
    // operation awaits. Never throws.
    QCoro::Task<bool> performOpenClawGatewayOperation(QString requestId, QUrl gatewayUrl,
        std::optional<QString> credential, ValidatedOpenClawGatewayOperation operation,
        std::shared_ptr<OpenClawGatewayRPCClient> client, CancellationToken token = {});

private:
    Dependencies m_deps;
};

// params with "sessionKey" set to resolvedKey when it differs from
// requestedKey and params named the requested key as their "sessionKey";
// else params unchanged.
QJsonObject paramsWithResolvedSessionKey(const QJsonObject &params, const QString &requestedKey,
    const QString &resolvedKey);

// {"status": "error", "error", "nonterminal"} for a run that failed with
// error: the observation is unavailable (nonterminal) when the connection
// ended, lost an event or overflowed, or the gateway is restarting; any
// other failure of the gateway client is a rejection (terminal); anything
// else leaves the transport unavailable (nonterminal).
QJsonObject openClawGatewayFailureResult(const std::exception_ptr &error);

} // namespace quorell
