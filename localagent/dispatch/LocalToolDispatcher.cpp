#include "localagent/dispatch/LocalToolDispatcher.h"

#include "base/async/Guarded.h"
#include "base/error/Error.h"
#include "base/time/Clock.h"
#include "localagent/dispatch/ToolCallArguments.h"
#include "platform/logging/LoggingCategory.h"

#include <QtCore/QJsonValue>
#include <QtCore/QPointer>

#include <array>
#include <chrono>
#include <exception>

namespace quorell {

namespace {

QUORELL_LOGGING_CATEGORY(lcToolDispatch, "localagent.dispatch")

using ToolCallArguments::errorResult;
using LocalTool = LocalToolDispatcher::LocalTool;
using Tools = LocalToolDispatcher::Tools;

// The local tools that take the arguments alone, by tool name.
const LocalTool *argumentTool(const Tools &tools, const QString &toolName)
{
    static constexpr std::array<std::pair<QLatin1StringView, LocalTool Tools::*>, 4> table{{
        {QLatin1StringView("shell.execute"), &Tools::shellExecute},
        {QLatin1StringView("shell.readFile"), &Tools::readFile},
        {QLatin1StringView("shell.writeFile"), &Tools::writeFile},
        {QLatin1StringView("shell.listFiles"), &Tools::listFiles},
    }};
    for (const auto &[name, tool] : table)
        if (toolName == name)
            return &(tools.*tool);
    return nullptr;
}

double secondsBetween(Clock::Instant start, Clock::Instant end)
{
    return std::chrono::duration<double>(end - start).count();
}

} // namespace

LocalToolDispatcher::LocalToolDispatcher(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

std::pair<QJsonObject, bool> LocalToolDispatcher::shapedLocalResult(QJsonObject result)
{
    const QJsonValue status = result.value(QLatin1StringView("status"));
    if (!status.isString() || status.toString() != QLatin1String("error"))
        return {std::move(result), true};
    const QJsonValue error = result.value(QLatin1StringView("error"));
    result.insert(QLatin1StringView("error"),
        error.isString() ? error.toString() : QStringLiteral("Unknown local execution error"));
    result.insert(QLatin1StringView("recovery_hint"), QString(recoveryHint));
    return {std::move(result), false};
}

QCoro::Task<void> LocalToolDispatcher::handleToolCall(QString requestId, QString toolName, QJsonObject arguments,
    std::optional<QString> userId, CancellationToken token)
{
    if (m_running.contains(requestId)) {
        // It would share the running call's state, its sealing among it.
        qCWarning(lcToolDispatch, "A second tool call for the running request %s was not served",
            qUtf8Printable(requestId));
        co_return;
    }
    m_running.insert(requestId);
    const QPointer<LocalToolDispatcher> self(this);
    // What the call needs after its waits; the dispatcher itself only for its end.
    const Dependencies deps = m_deps;

    if (!token.isCancelled()) {
        const Clock::Instant started = deps.clock.monotonicNow();
        bool success = false;
        if (toolName == QLatin1String("llm.inference.stream")) {
            try {
                success = co_await deps.handleInferenceStream(requestId, std::move(arguments), token);
            } catch (...) {
                reportEscapedError(std::current_exception(), QStringLiteral("the inference route"));
            }
        } else {
            success = co_await runLocalTool(requestId, toolName, std::move(arguments), std::move(userId), token);
        }
        LocalToolDelegation delegation;
        delegation.fromAgent = QStringLiteral("LocalMacAgent");
        delegation.taskType = toolName;
        delegation.success = success;
        delegation.latencySeconds = secondsBetween(started, deps.clock.monotonicNow());
        delegation.devicePlatform = QStringLiteral("macOS");
        try {
            co_await deps.recordDelegation(std::move(delegation));
        } catch (...) {
            // The history is kept on a best effort; the call still ends.
        }
    }
    if (!self)
        co_return;
    self->m_running.remove(requestId);
    deps.forgetRequest(requestId);
}

QCoro::Task<bool> LocalToolDispatcher::runLocalTool(QString requestId, QString toolName, QJsonObject arguments,
    std::optional<QString> userId, CancellationToken token)
{
    const Dependencies deps = m_deps;
    if (!deps.isUserEnabled()) {
        QJsonObject off = errorResult(QStringLiteral("Local tools are off on this computer."));
        co_await deps.sendToolResult(std::move(requestId), std::move(off), std::move(token));
        co_return false;
    }

    QJsonObject result;
    std::exception_ptr failure;
    try {
        if (const LocalTool *tool = argumentTool(deps.tools, toolName))
            result = co_await (*tool)(std::move(arguments), token);
        else if (toolName == QLatin1String("agent.learn_local_skill"))
            result = co_await deps.tools.learnLocalSkill(std::move(arguments), std::move(userId), token);
        else
            result = errorResult(QStringLiteral("Unsupported tool: ") + toolName);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        result = errorResult(errorMessage(failure));
    auto [payload, success] = shapedLocalResult(std::move(result));
    co_await deps.sendToolResult(std::move(requestId), std::move(payload), std::move(token));
    co_return success;
}

} // namespace quorell
