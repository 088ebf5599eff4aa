#include "localagent/dispatch/LocalAgentRuntimeRouter.h"

#include "base/async/GuardedAwait.h"
#include "localagent/dispatch/LocalAgentRuntimeRoutes.h"
#include "localagent/dispatch/ToolCallArguments.h"
#include "localagent/inference/ChatCompletionStream.h"
#include "localagent/openclaw/OpenClawGatewayOperation.h"

#include <QtCore/QJsonValue>

#include <array>
#include <memory>

namespace quorell {

namespace {

using ToolCallArguments::objectArgument;
using ToolCallArguments::stringArgument;
using Headers = LocalAgentRuntimeRoutes::Headers;
using HermesCall = LocalAgentRuntimeRoutes::HermesCall;

bool isClaudeAgentMode(const QString &mode)
{
    return mode == QLatin1String("claude_agent.run") || mode == QLatin1String("claude_agent.resolve_approval")
        || mode == QLatin1String("claude_agent.folders");
}

// The extra headers, when every value is a string; else none at all.
Headers headerArgument(const QJsonObject &arguments)
{
    return ToolCallArguments::textMapArgument(arguments, QLatin1StringView("headers"));
}

// "base_url" when it is a string that reads as a URL.
std::optional<QUrl> baseUrlArgument(const QJsonObject &arguments)
{
    const std::optional<QString> text = stringArgument(arguments, QLatin1StringView("base_url"));
    if (!text || text->isEmpty())
        return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    return url.isValid() ? std::optional<QUrl>(url) : std::nullopt;
}

using HermesRoute = QCoro::Task<bool> (LocalAgentRuntimeRoutes::*)(HermesCall, CancellationToken);

// The Hermes calls that need a base URL and no payload, and whether they take "trace".
struct HermesRouteEntry
{
    QLatin1StringView mode;
    HermesRoute route;
    bool takesTrace;
};

std::optional<HermesRouteEntry> hermesRoute(const QString &mode)
{
    static constexpr std::array<HermesRouteEntry, 6> routes{{
        {QLatin1StringView("hermes.resolve_approval"), &LocalAgentRuntimeRoutes::resolveHermesApproval, true},
        {QLatin1StringView("hermes.stop_run"), &LocalAgentRuntimeRoutes::stopHermesRun, true},
        {QLatin1StringView("hermes.get_run_state"), &LocalAgentRuntimeRoutes::getHermesRunState, true},
        {QLatin1StringView("hermes.steer_run"), &LocalAgentRuntimeRoutes::steerHermesRun, false},
        {QLatin1StringView("hermes.get_session_rows"), &LocalAgentRuntimeRoutes::readHermesSessionRows, false},
        {QLatin1StringView("hermes.get_session_result"), &LocalAgentRuntimeRoutes::readHermesSessionResult, false},
    }};
    for (const HermesRouteEntry &entry : routes)
        if (mode == entry.mode)
            return entry;
    return std::nullopt;
}

QJsonObject traceArgument(const QJsonObject &arguments)
{
    return objectArgument(arguments, QLatin1StringView("trace")).value_or(QJsonObject());
}

QCoro::Task<bool> answerInvalidArguments(LocalAgentRuntimeRouter::ResultSender send, QString requestId,
    CancellationToken token)
{
    QJsonObject invalid = ToolCallArguments::errorResult(QStringLiteral("Invalid arguments"));
    co_await send(std::move(requestId), std::move(invalid), std::move(token));
    co_return false;
}

} // namespace

QCoro::Task<bool> LocalAgentRuntimeRouter::handleInferenceStream(QString requestId, QJsonObject arguments,
    CancellationToken token)
{
    const Dependencies deps = m_deps;
    const std::weak_ptr<const bool> alive = m_lifetime;

    QJsonObject routingArguments = arguments;
    if (arguments.contains(QLatin1StringView("openclaw_envelope"))) {
        std::optional<QJsonObject> opened = co_await guarded(alive, deps.openEnvelope(requestId, arguments, token));
        if (!opened)
            co_return false;
        routingArguments = std::move(*opened);
    }
    if (const std::optional<QString> mode = stringArgument(routingArguments, QLatin1StringView("mode"))) {
        if (isOpenClawGatewayMode(*mode))
            co_return co_await deps.handleOpenClawGatewayOperation(std::move(requestId), *mode,
                std::move(routingArguments), std::move(token));
        if (isClaudeAgentMode(*mode))
            co_return co_await deps.runtimes.handleClaudeAgentOperation(std::move(requestId), *mode,
                std::move(routingArguments), std::move(token));
    }

    // From here on only the call's own arguments count.
    const std::optional<QUrl> baseUrl = baseUrlArgument(arguments);
    if (!baseUrl)
        co_return co_await answerInvalidArguments(deps.sendToolResult, std::move(requestId), std::move(token));
    const QString baseUrlText = arguments.value(QLatin1StringView("base_url")).toString();
    const QString mode = stringArgument(arguments, QLatin1StringView("mode")).value_or(QString());
    const std::optional<QString> apiKey = stringArgument(arguments, QLatin1StringView("api_key"));

    if (const std::optional<HermesRouteEntry> entry = hermesRoute(mode)) {
        // Set one by one: GCC 12 destroys twice what an initializer list converts in a coroutine.
        HermesCall call;
        call.requestId = requestId;
        call.baseUrl = baseUrlText;
        call.arguments = arguments;
        call.apiKey = apiKey;
        call.headers = headerArgument(arguments);
        if (entry->takesTrace)
            call.trace = traceArgument(arguments);
        co_return co_await (deps.runtimes.*(entry->route))(std::move(call), std::move(token));
    }
    if (mode == QLatin1String("provider.probe_models")) {
        Headers headers = headerArgument(arguments);
        co_return co_await deps.runtimes.probeProviderModels(std::move(requestId), baseUrlText, apiKey,
            std::move(headers), std::move(token));
    }

    std::optional<QJsonObject> payload = objectArgument(arguments, QLatin1StringView("payload"));
    if (!payload)
        co_return co_await answerInvalidArguments(deps.sendToolResult, std::move(requestId), std::move(token));
    if (mode == QLatin1String("hermes.local_run"))
        co_return co_await deps.runtimes.startHermesLocalRun(std::move(requestId), baseUrlText, std::move(*payload),
            std::move(arguments), std::move(token));
    if (mode == QLatin1String("hermes.durable_run")) {
        Headers headers = headerArgument(arguments);
        QJsonObject trace = traceArgument(arguments);
        co_return co_await deps.runtimes.startHermesDurableRun(std::move(requestId), baseUrlText, std::move(*payload),
            apiKey, std::move(headers), std::move(trace), std::move(token));
    }
    QJsonObject body = chatCompletionRequestBody(*payload);
    co_return co_await deps.streamChatCompletion(std::move(requestId), *baseUrl, std::move(body), std::move(arguments),
        std::move(token));
}

} // namespace quorell
