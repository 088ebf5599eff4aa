#include "localagent/openclaw/OpenClawGatewayRequests.h"

#include "base/text/Whitespace.h"
#include "localagent/dispatch/LocalAgentRuntimeRoutes.h"
#include "localagent/dispatch/ToolCallArguments.h"
#include "localagent/openclaw/OpenClawGatewayClients.h"
#include "localagent/openclaw/OpenClawGatewayOperation.h"
#include "localagent/openclaw/OpenClawGatewayRPCClient.h"
#include "localagent/openclaw/OpenClawLocalGateway.h"

#include <QtCore/QUrl>

#include <exception>

namespace quorell {

namespace {

using ToolCallArguments::errorResult;
using ToolCallArguments::objectArgument;
using ToolCallArguments::stringArgument;

// The operation and its gateway, once every argument passed its check.
struct CheckedRequest
{
    QUrl gatewayUrl;
    ValidatedOpenClawGatewayOperation operation;
};

std::optional<CheckedRequest> checkedRequest(const QString &mode, const QJsonObject &arguments)
{
    const std::optional<QString> urlText = stringArgument(arguments, QLatin1StringView("gateway_url"));
    const std::optional<QUrl> url = urlText ? OpenClawGatewayRPCClient::validatedGatewayURL(*urlText) : std::nullopt;
    const std::optional<QJsonObject> request = objectArgument(arguments, QLatin1StringView("request"));
    const std::optional<QString> sessionKey = stringArgument(arguments, QLatin1StringView("session_key"));
    const std::optional<QString> runId = stringArgument(arguments, QLatin1StringView("run_id"));
    if (!url || !request || !sessionKey || !runId)
        return std::nullopt;
    std::optional<ValidatedOpenClawGatewayOperation> operation =
        validatedOpenClawGatewayOperation(mode, *request, *sessionKey, *runId);
    if (!operation)
        return std::nullopt;
    return CheckedRequest{*url, std::move(*operation)};
}

std::optional<QString> gatewayCredential(const QJsonObject &arguments, const QUrl &gatewayUrl,
    const OpenClawGatewayRequests::Dependencies &deps)
{
    if (const std::optional<QString> apiKey = stringArgument(arguments, QLatin1StringView("api_key")))
        if (std::optional<QString> trimmed = text::trimmedNonEmpty(*apiKey))
            return trimmed;
    const int port = gatewayUrl.port();
    if (!isLocalOpenClawGatewayURL(gatewayUrl) || port < 0)
        return std::nullopt;
    const std::optional<OpenClawGatewayConfig> config = deps.readGatewayConfig();
    if (!config)
        return std::nullopt;
    const qint64 configuredPort = config->port.value_or(OpenClawGatewayRequests::defaultGatewayPort);
    return configuredPort == port ? config->token : std::nullopt;
}

} // namespace

QCoro::Task<bool> OpenClawGatewayRequests::handleOpenClawGatewayOperation(QString requestId, QString mode,
    QJsonObject arguments, CancellationToken token)
{
    const Dependencies deps = m_deps;
    const std::weak_ptr<const bool> alive = m_lifetime;
    std::optional<CheckedRequest> checked = checkedRequest(mode, arguments);
    if (!checked) {
        QJsonObject invalid = errorResult(QStringLiteral("Invalid OpenClaw gateway arguments"));
        co_await deps.sendToolResult(std::move(requestId), std::move(invalid), std::move(token));
        co_return false;
    }
    if (token.isCancelled())
        co_return false;

    const std::shared_ptr<OpenClawGatewayRPCClient> client = deps.makeClient();
    deps.clients.insert(requestId, client);
    // A cancellation ends the operation by closing its connection; the
    // client's waiters fail from the event loop, never inside the cancel.
    auto closeClient = [client] { OpenClawGatewayClients::closeClient(*client); };
    CancellationRegistration closeOnCancel = token.onCancel(std::move(closeClient));

    bool succeeded = false;
    std::exception_ptr escaped;
    std::optional<QString> credential = gatewayCredential(arguments, checked->gatewayUrl, deps);
    if (credential || isLocalOpenClawGatewayURL(checked->gatewayUrl)) {
        if (!token.isCancelled()) {
            try {
                succeeded = co_await deps.runtimes.performOpenClawGatewayOperation(requestId, checked->gatewayUrl,
                    std::move(credential), std::move(checked->operation), client, token);
            } catch (...) {
                escaped = std::current_exception();
            }
        }
    } else {
        QJsonObject refused = errorResult(QStringLiteral("Remote OpenClaw gateway requires a stored credential"));
        co_await deps.sendToolResult(requestId, std::move(refused), token);
    }

    closeOnCancel.reset();
    if (!alive.expired())
        deps.clients.removeIfHeld(requestId, *client);
    OpenClawGatewayClients::closeClient(*client);
    if (escaped)
        std::rethrow_exception(escaped);
    co_return succeeded;
}

} // namespace quorell
