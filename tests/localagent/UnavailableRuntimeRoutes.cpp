/*
 * Turns each runtime call into one error result and the value false. The routes are plain
 * functions, not coroutines: each picks its text, moves the request id and the token into refuse
 * and returns the task that refuse made. The remaining arguments are dropped unread, so no URL,
 * key or header can end up in an answer.
 */
#include "tests/localagent/UnavailableRuntimeRoutes.h"

#include "localagent/dispatch/ToolCallArguments.h"

namespace quorell {

namespace {

// Shared by the Hermes routes, so their answers differ only in the request id. The test spells
// this text out and compares it whole.
QString hermesUnavailable()
{
    return QStringLiteral("Hermes runs are not available on this computer yet");
}

} // namespace

// The parameters are taken by value because the coroutine suspends while it sends; references to a
// caller's temporaries could dangle by then.
QCoro::Task<bool> UnavailableRuntimeRoutes::refuse(QString requestId, QString message, CancellationToken token)
{
    // The sender is copied: the call may outlive these routes.
    const ResultSender send = m_sendToolResult;
    QJsonObject result = ToolCallArguments::errorResult(message);
    co_await send(std::move(requestId), std::move(result), std::move(token));
    // False comes only after the sender's task has ended, and also when the sender dropped the
    // result for a cancelled token. An exception from the sender passes through instead.
    co_return false;
}

QCoro::Task<bool> UnavailableRuntimeRoutes::handleClaudeAgentOperation(QString requestId, QString, QJsonObject,
    CancellationToken token)
{
    return refuse(std::move(requestId), QStringLiteral("Claude agent runs are not available on this computer yet"),
        std::move(token));
}

QCoro::Task<bool> UnavailableRuntimeRoutes::resolveHermesApproval(HermesCall call, CancellationToken token)
{
    // The call is this function's own copy, so moving its id out leaves the caller's object
    // intact.
    return refuse(std::move(call.requestId), hermesUnavailable(), std::move(token));
}

QCoro::Task<bool> UnavailableRuntimeRoutes::stopHermesRun(HermesCall call, CancellationToken token)
{
    return refuse(std::move(call.requestId), hermesUnavailable(), std::move(token));
}

QCoro::Task<bool> UnavailableRuntimeRoutes::getHermesRunState(HermesCall call, CancellationToken token)
{
    return refuse(std::move(call.requestId), hermesUnavailable(), std::move(token));
}

QCoro::Task<bool> UnavailableRuntimeRoutes::steerHermesRun(HermesCall call, CancellationToken token)
{
    return refuse(std::move(call.requestId), hermesUnavailable(), std::move(token));
}

QCoro::Task<bool> UnavailableRuntimeRoutes::readHermesSessionRows(HermesCall call, CancellationToken token)
{
    return refuse(std::move(call.requestId), hermesUnavailable(), std::move(token));
}

QCoro::Task<bool> UnavailableRuntimeRoutes::readHermesSessionResult(HermesCall call, CancellationToken token)
{
    return refuse(std::move(call.requestId), hermesUnavailable(), std::move(token));
}

QCoro::Task<bool> UnavailableRuntimeRoutes::probeProviderModels(QString requestId, QString, std::optional<QString>,
    Headers, CancellationToken token)
{
    return refuse(std::move(requestId), QStringLiteral("Provider model probes are not available on this computer yet"),
        std::move(token));
}

QCoro::Task<bool> UnavailableRuntimeRoutes::startHermesLocalRun(QString requestId, QString, QJsonObject, QJsonObject,
    CancellationToken token)
{
    return refuse(std::move(requestId), hermesUnavailable(), std::move(token));
}

QCoro::Task<bool> UnavailableRuntimeRoutes::startHermesDurableRun(QString requestId, QString, QJsonObject,
    std::optional<QString>, Headers, QJsonObject, CancellationToken token)
{
    return refuse(std::move(requestId), hermesUnavailable(), std::move(token));
}

QCoro::Task<bool> UnavailableRuntimeRoutes::performOpenClawGatewayOperation(QString requestId, QUrl,
    std::optional<QString>, ValidatedOpenClawGatewayOperation, std::shared_ptr<OpenClawGatewayRPCClient>,
    CancellationToken token)
{
    // The client is never touched, so a null pointer is fine here.
    return refuse(std::move(requestId),
        QStringLiteral("OpenClaw gateway operations are not available on this computer yet"), std::move(token));
}

} // namespace quorell
