#include "localagent/runtimes/OpenClawGatewayRuntime.h"

#include "base/async/CancellationError.h"
#include "localagent/dispatch/ToolCallArguments.h"
#include "localagent/openclaw/OpenClawFrameContent.h"
#include "localagent/openclaw/OpenClawGatewayFrame.h"
#include "localagent/openclaw/OpenClawGatewayRPCClient.h"
#include "localagent/openclaw/OpenClawSteeringHistory.h"

#include <QtCore/QJsonValue>

namespace quorell {

namespace {

const QString openClawRuntimeSubscribeMethod = QStringLiteral("sessions.messages.subscribe");
const QString openClawRuntimeApprovalsScope = QStringLiteral("operator.approvals");
const QString openClawRuntimeChatEvent = QStringLiteral("chat");

bool isOpenClawTextEqual(const QJsonValue &value, const QString &expected)
{
    return value.isString() && value.toString() == expected;
}

// The operation as it goes: what the call asked, and the session key the
// gateway answers under (its canonical key once a subscription named one).
struct OpenClawGatewayRun
{
    OpenClawGatewayRuntime::Dependencies deps;
    QString requestId;
    ValidatedOpenClawGatewayOperation operation;
    QString sessionKeyInUse;
    CancellationToken token;

    // What of frame goes to the backend, if anything.
    std::optional<QJsonObject> content(const OpenClawGatewayFrame &frame) const
    {
        if (operation.mode == QLatin1StringView("openclaw.steering_history")) {
            const qint64 maxChars =
                ToolCallArguments::integerValue(operation.params.value(QLatin1StringView("maxChars"))).value_or(0);
            return openClawSteeringHistory(frame, operation.runId, maxChars);
        }
        return openClawFrameContent(frame, sessionKeyInUse, operation.sessionKey, operation.runId,
            operation.approvalId);
    }

    // The run's own "chat" event in a state after which nothing follows.
    bool endsRun(const OpenClawGatewayFrame &event) const
    {
        const QJsonValue payloadValue = event.value.value(QLatin1StringView("payload"));
        if (!isOpenClawTextEqual(event.value.value(QLatin1StringView("event")), openClawRuntimeChatEvent)
            || !payloadValue.isObject())
            return false;
        const QJsonObject payload = payloadValue.toObject();
        if (!isOpenClawTextEqual(payload.value(QLatin1StringView("sessionKey")), sessionKeyInUse)
            || !isOpenClawTextEqual(payload.value(QLatin1StringView("runId")), operation.runId))
            return false;
        const QJsonValue state = payload.value(QLatin1StringView("state"));
        return isOpenClawTextEqual(state, QStringLiteral("final"))
            || isOpenClawTextEqual(state, QStringLiteral("error"))
            || isOpenClawTextEqual(state, QStringLiteral("aborted"));
    }
};

// Sends content as one chunk, awaited so that chunks leave in frame order.
QCoro::Task<void> sendOpenClawFrameChunk(OpenClawGatewayRuntime::ChunkSender send, QString requestId,
    QJsonObject content, CancellationToken token)
{
    QJsonObject chunk{{QStringLiteral("openclaw_gateway_frame"), content}};
    co_await send(std::move(requestId), std::move(chunk), std::move(token));
}

QCoro::Task<void> forwardOpenClawFrame(const OpenClawGatewayRun &run, OpenClawGatewayFrame frame)
{
    std::optional<QJsonObject> content = run.content(frame);
    if (content)
        co_await sendOpenClawFrameChunk(run.deps.sendToolResultChunk, run.requestId, std::move(*content), run.token);
}

// Subscribes the agent run to its session's messages, with the approvals
// when this connection may resolve them, and takes the gateway's key of the
// session; returns the params of the run's request under that key.
QCoro::Task<QJsonObject> subscribeOpenClawRun(OpenClawGatewayRun &run, OpenClawGatewayRPCClient &client)
{
    client.requireAdvertised(openClawRuntimeSubscribeMethod);
    const bool includesApprovals = client.canResolveApprovals();
    if (includesApprovals)
        client.requireAdvertised(openClawRuntimeSubscribeMethod, QStringLiteral("session.approval"),
            openClawRuntimeApprovalsScope);
    const QString subscriptionId = QStringLiteral("quorell:") + run.requestId;
    QJsonObject params = openClawSubscribeParams(subscriptionId, run.operation.sessionKey, includesApprovals);
    OpenClawGatewayFrame reply = co_await client.request(openClawRuntimeSubscribeMethod, std::move(params));
    run.sessionKeyInUse = openClawResolvedSessionKey(reply, openClawRuntimeSubscribeMethod, run.operation.sessionKey);
    co_await forwardOpenClawFrame(run, std::move(reply));
    co_return paramsWithResolvedSessionKey(run.operation.params, run.operation.sessionKey, run.sessionKeyInUse);
}

// Forwards the gateway's events until the run's terminal "chat" event,
// which goes out first, or until the token fired.
QCoro::Task<void> followOpenClawRun(const OpenClawGatewayRun &run, OpenClawGatewayRPCClient &client)
{
    for (;;) {
        OpenClawGatewayFrame event = co_await client.nextEvent();
        const bool ends = run.endsRun(event);
        co_await forwardOpenClawFrame(run, std::move(event));
        if (ends || run.token.isCancelled())
            co_return;
    }
}

// The operation up to its success result, or until the token fired.
// Throws what the client throws.
QCoro::Task<void> runOpenClawGatewayOperation(OpenClawGatewayRun &run, OpenClawGatewayRPCClient &client,
    QUrl gatewayUrl, std::optional<QString> credential)
{
    co_await client.connect(std::move(gatewayUrl), std::move(credential));
    const ValidatedOpenClawGatewayOperation &operation = run.operation;

    if (operation.mode == QLatin1StringView("openclaw.preflight")) {
        if (run.token.isCancelled())
            co_return;
        QJsonObject summary = client.authoritySummary();
        co_await sendOpenClawFrameChunk(run.deps.sendToolResultChunk, run.requestId, std::move(summary), run.token);
        co_return;
    }

    const std::optional<QString> event =
        operation.observesEvents ? std::optional<QString>(openClawRuntimeChatEvent) : std::nullopt;
    const std::optional<QString> scope = operation.mode == QLatin1StringView("openclaw.approval.resolve")
        ? std::optional<QString>(openClawRuntimeApprovalsScope)
        : std::nullopt;
    client.requireAdvertised(operation.method, event, scope);

    QJsonObject params = operation.params;
    if (operation.subscribesBeforeRequest)
        params = co_await subscribeOpenClawRun(run, client);

    OpenClawGatewayFrame reply = co_await client.request(operation.method, std::move(params));
    run.sessionKeyInUse = openClawResolvedSessionKey(reply, operation.method, run.sessionKeyInUse);
    co_await forwardOpenClawFrame(run, std::move(reply));

    if (operation.observesEvents && !run.token.isCancelled())
        co_await followOpenClawRun(run, client);
}

} // namespace

QCoro::Task<bool> OpenClawGatewayRuntime::performOpenClawGatewayOperation(QString requestId, QUrl gatewayUrl,
    std::optional<QString> credential, ValidatedOpenClawGatewayOperation operation,
    std::shared_ptr<OpenClawGatewayRPCClient> client, CancellationToken token)
{
    // Copied into the call: the call may outlive the runtime.
    OpenClawGatewayRun run;
    run.deps = m_deps;
    run.requestId = requestId;
    run.sessionKeyInUse = operation.sessionKey;
    run.operation = std::move(operation);
    run.token = token;

    std::exception_ptr failure;
    try {
        co_await runOpenClawGatewayOperation(run, *client, std::move(gatewayUrl), std::move(credential));
    } catch (...) {
        failure = std::current_exception();
    }
    // A cancelled call answers nothing: its client was closed under it.
    if (token.isCancelled() || (failure && isCancellationError(failure)))
        co_return false;
    QJsonObject result = failure ? openClawGatewayFailureResult(failure)
                                 : QJsonObject{{QStringLiteral("status"), QStringLiteral("success")}};
    co_await run.deps.sendToolResult(std::move(requestId), std::move(result), std::move(token));
    co_return !failure;
}

QJsonObject paramsWithResolvedSessionKey(const QJsonObject &params, const QString &requestedKey,
    const QString &resolvedKey)
{
    if (resolvedKey == requestedKey
        || !isOpenClawTextEqual(params.value(QLatin1StringView("sessionKey")), requestedKey))
        return params;
    QJsonObject resolved = params;
    resolved.insert(QStringLiteral("sessionKey"), resolvedKey);
    return resolved;
}

} // namespace quorell
