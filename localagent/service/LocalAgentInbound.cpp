#include "localagent/service/LocalAgentInbound.h"

#include "localagent/dispatch/ToolCallArguments.h"
#include "localagent/service/LocalAgentRuntimes.h"
#include "localagent/service/LocalAgentToolCalls.h"
#include "platform/logging/LoggingCategory.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>

namespace quorell {

namespace {

QUORELL_LOGGING_CATEGORY(lcRelayInbound, "localagent.relay")

using ToolCallArguments::objectArgument;
using ToolCallArguments::stringArgument;

} // namespace

LocalAgentInbound::LocalAgentInbound(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

QCoro::Task<void> LocalAgentInbound::handleRelayMessage(QString text, Reply reply)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        co_return;
    const QJsonObject message = document.object();
    const std::optional<QString> type = stringArgument(message, QLatin1StringView("type"));
    if (!type)
        co_return;
    if (*type == QLatin1String("ping")) {
        QJsonObject pong{{QStringLiteral("type"), QStringLiteral("pong")}, {QStringLiteral("payload"), QJsonObject()}};
        QString label = QStringLiteral("pong");
        co_await reply(std::move(pong), std::move(label));
    } else if (*type == QLatin1String("tool_cancel")) {
        if (const auto requestId = stringArgument(message, QLatin1StringView("request_id")))
            co_await cancelToolCall(*requestId);
    } else if (*type == QLatin1String("turn_control")) {
        const std::optional<QJsonObject> payload = objectArgument(message, QLatin1StringView("payload"));
        if (!payload || stringArgument(*payload, QLatin1StringView("action")) != QStringLiteral("stop"))
            co_return;
        if (const auto turnId = stringArgument(*payload, QLatin1StringView("turn_id")))
            co_await stopTurn(*turnId);
    } else if (*type == QLatin1String("tool_call")) {
        startToolCall(message);
    }
    // "pong", "register_ack" and every other type: nothing.
}

void LocalAgentInbound::startToolCall(const QJsonObject &message)
{
    const std::optional<QString> requestId = stringArgument(message, QLatin1StringView("request_id"));
    const std::optional<QJsonObject> payload = objectArgument(message, QLatin1StringView("payload"));
    // An empty id names no call: its answers could not be told from another's.
    if (!requestId || requestId->isEmpty() || !payload)
        return;
    const std::optional<QString> toolName = stringArgument(*payload, QLatin1StringView("tool_name"));
    const std::optional<QJsonObject> arguments = objectArgument(*payload, QLatin1StringView("args"));
    if (!toolName || !arguments)
        return;
    LocalAgentToolCall call{.requestId = *requestId, .toolName = *toolName, .arguments = *arguments};
    if (const auto metadata = objectArgument(*payload, QLatin1StringView("metadata")))
        call.userId = stringArgument(*metadata, QLatin1StringView("user_id"));

    const bool isEnveloped = arguments->contains(QLatin1StringView("openclaw_envelope"));
    const std::optional<QString> mode = stringArgument(*arguments, QLatin1StringView("mode"));
    const LocalAgentToolCalls::Marks marks{
        .isOpenClawRequest = isEnveloped || (mode && mode->startsWith(QLatin1String("openclaw."))),
        .isEnveloped = isEnveloped,
    };
    switch (m_deps.toolCalls.start(std::move(call), marks, m_deps.handleToolCall)) {
    case LocalAgentToolCalls::Start::started:
        break;
    case LocalAgentToolCalls::Start::idInUse:
        // A second call under a running call's id would share that call's
        // state, its sealing among it: it is not run, and the first one answers.
        qCWarning(lcRelayInbound, "A tool call for the running request %s was dropped", qUtf8Printable(*requestId));
        break;
    case LocalAgentToolCalls::Start::full:
        qCWarning(lcRelayInbound, "A tool call for request %s was dropped: %d calls are running",
            qUtf8Printable(*requestId), int(LocalAgentToolCalls::maximumHeldCalls));
        break;
    }
}

QCoro::Task<void> LocalAgentInbound::cancelToolCall(QString requestId)
{
    m_deps.toolCalls.cancel(requestId);
    co_await m_deps.runtimes.closeOpenClawClient(std::move(requestId));
}

QCoro::Task<void> LocalAgentInbound::stopTurn(QString turnId)
{
    // The runtimes outlive the relay handler; only they are touched after the wait.
    LocalAgentRuntimes &runtimes = m_deps.runtimes;
    co_await runtimes.stopHermesLocalRun(turnId);
    co_await runtimes.stopClaudeTurn(std::move(turnId));
}

} // namespace quorell
