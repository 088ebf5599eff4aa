#include "localagent/runtimes/OpenClawGatewayRuntime.h"

#include "localagent/dispatch/ToolCallArguments.h"
#include "localagent/openclaw/OpenClawGatewayRPCError.h"

#include <variant>

namespace quorell {

namespace {

struct OpenClawRunFailure
{
    QString message;
    bool nonterminal = false;
};

OpenClawRunFailure openClawObservationUnavailable()
{
    return {QStringLiteral("OpenClaw gateway observation unavailable"), true};
}

OpenClawRunFailure openClawRequestRejected()
{
    return {QStringLiteral("OpenClaw gateway request rejected"), false};
}

// A gateway that is restarting answers again soon: the run may still be
// observed, so the rejection does not end it.
bool isOpenClawGatewayRestart(const openclawerror::RequestRejected &rejected)
{
    return rejected.retryable && rejected.code == QLatin1StringView("UNAVAILABLE")
        && (rejected.restartReason == QLatin1StringView("gateway-restarting")
            || rejected.restartReason == QLatin1StringView("startup-sidecars"));
}

OpenClawRunFailure openClawRunFailure(const OpenClawGatewayRPCError &error)
{
    const openclawerror::Case &errorCase = error.errorCase();
    if (std::holds_alternative<openclawerror::ConnectionClosed>(errorCase)
        || std::holds_alternative<openclawerror::SequenceGap>(errorCase)
        || std::holds_alternative<openclawerror::EventQueueOverflow>(errorCase))
        return openClawObservationUnavailable();
    if (const auto *rejected = std::get_if<openclawerror::RequestRejected>(&errorCase);
        rejected && isOpenClawGatewayRestart(*rejected))
        return openClawObservationUnavailable();
    return openClawRequestRejected();
}

OpenClawRunFailure openClawRunFailure(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const OpenClawGatewayRPCError &gatewayError) {
        return openClawRunFailure(gatewayError);
    } catch (...) {
    }
    return {QStringLiteral("OpenClaw gateway transport unavailable"), true};
}

} // namespace

QJsonObject openClawGatewayFailureResult(const std::exception_ptr &error)
{
    const OpenClawRunFailure failure = openClawRunFailure(error);
    QJsonObject result = ToolCallArguments::errorResult(failure.message);
    result.insert(QStringLiteral("nonterminal"), failure.nonterminal);
    return result;
}

} // namespace quorell
