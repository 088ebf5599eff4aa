/*
 * Stands in for the local agent's runtimes in dispatch tests. Each route appends its arguments to
 * one shared list of calls and then answers with the preset result, so a test sets the result
 * first and inspects the list afterwards. Gateway operations can go further: they are recorded
 * like the others, and then either passed to a supplied function, run against a gateway through
 * their client, or answered at once.
 */
#pragma once

// Runtimes that record every call routed to them and answer with a set
// result. A gateway operation can connect its client to a gateway and be
// held until the client is closed, as a real one ends when its connection
// does, or be handed to a real gateway runtime.

#include "localagent/dispatch/LocalAgentRuntimeRoutes.h"
#include "localagent/openclaw/OpenClawGatewayRPCClient.h"
#include "localagent/openclaw/OpenClawGatewayRPCError.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

namespace quorell::test {

class RecordingRuntimeRoutes final : public LocalAgentRuntimeRoutes
{
public:
    // One record shape serves all routes, and a route fills in only what it was given. The fields
    // keep the order in which the designated initializers below name them, as C++20 requires, so a
    // new field must fit that order in each initializer that uses it.
    struct Call
    {
        QString route{};
        QString requestId{};
        QString mode{};
        QJsonObject arguments{};
        QString baseUrl{};
        // Stays nullopt when no key was passed, which a test can tell apart from an empty key.
        std::optional<QString> apiKey{};
        Headers headers{};
        QJsonObject trace{};
        QJsonObject payload{};
        QUrl gatewayUrl{};
        std::optional<QString> credential{};
        std::optional<ValidatedOpenClawGatewayOperation> operation{};
        // The record shares ownership, so a client lives at least as long as its entry in calls.
        std::shared_ptr<OpenClawGatewayRPCClient> client{};
    };

    // The routes are ordinary functions that return a task, not coroutines themselves. The call is
    // therefore recorded as soon as the route is called, before the task is awaited.
    QCoro::Task<bool> handleClaudeAgentOperation(QString requestId, QString mode, QJsonObject arguments,
        CancellationToken) override
    {
        calls.append({.route = QStringLiteral("claude"), .requestId = requestId, .mode = mode, .arguments = arguments});
        return answer(result);
    }
    // This and the other routes that take a HermesCall differ only in the name they record.
    // hermes() appends the call first, and its result is then wrapped in a task.
    QCoro::Task<bool> resolveHermesApproval(HermesCall call, CancellationToken) override
    {
        return answer(hermes(QStringLiteral("resolveHermesApproval"), call));
    }
    QCoro::Task<bool> stopHermesRun(HermesCall call, CancellationToken) override
    {
        return answer(hermes(QStringLiteral("stopHermesRun"), call));
    }
    QCoro::Task<bool> getHermesRunState(HermesCall call, CancellationToken) override
    {
        return answer(hermes(QStringLiteral("getHermesRunState"), call));
    }
    QCoro::Task<bool> steerHermesRun(HermesCall call, CancellationToken) override
    {
        return answer(hermes(QStringLiteral("steerHermesRun"), call));
    }
    QCoro::Task<bool> readHermesSessionRows(HermesCall call, CancellationToken) override
    {
        return answer(hermes(QStringLiteral("readHermesSessionRows"), call));
    }
    QCoro::Task<bool> readHermesSessionResult(HermesCall call, CancellationToken) override
    {
        return answer(hermes(QStringLiteral("readHermesSessionResult"), call));
    }
    QCoro::Task<bool> probeProviderModels(QString requestId, QString baseUrl, std::optional<QString> apiKey,
        Headers headers, CancellationToken) override
    {
        calls.append({.route = QStringLiteral("probeProviderModels"),
            .requestId = requestId,
            .baseUrl = baseUrl,
            .apiKey = apiKey,
            .headers = headers});
        return answer(result);
    }
    // Takes no key, headers or trace, so those fields of the record stay at their defaults.
    QCoro::Task<bool> startHermesLocalRun(QString requestId, QString baseUrl, QJsonObject payload,
        QJsonObject arguments, CancellationToken) override
    {
        calls.append({.route = QStringLiteral("startHermesLocalRun"),
            .requestId = requestId,
            .arguments = arguments,
            .baseUrl = baseUrl,
            .payload = payload});
        return answer(result);
    }
    QCoro::Task<bool> startHermesDurableRun(QString requestId, QString baseUrl, QJsonObject payload,
        std::optional<QString> apiKey, Headers headers, QJsonObject trace, CancellationToken) override
    {
        calls.append({.route = QStringLiteral("startHermesDurableRun"),
            .requestId = requestId,
            .baseUrl = baseUrl,
            .apiKey = apiKey,
            .headers = headers,
            .trace = trace,
            .payload = payload});
        return answer(result);
    }
    QCoro::Task<bool> performOpenClawGatewayOperation(QString requestId, QUrl gatewayUrl,
        std::optional<QString> credential, ValidatedOpenClawGatewayOperation operation,
        std::shared_ptr<OpenClawGatewayRPCClient> client, CancellationToken token) override
    {
        // The record takes copies, which must happen before the arguments are moved on below.
        calls.append({.route = QStringLiteral("performOpenClawGatewayOperation"),
            .requestId = requestId,
            .gatewayUrl = gatewayUrl,
            .credential = credential,
            .operation = operation,
            .client = client});
        // Goes before the other two choices: when the function is set, its task is the answer, and
        // result and both flags play no part.
        if (gatewayOperation)
            return gatewayOperation(std::move(requestId), std::move(gatewayUrl), std::move(credential),
                std::move(operation), std::move(client), std::move(token));
        // The cancellation token isn't passed on, so cancelling it doesn't release a held
        // operation; closing the client does.
        if (connectsGatewayClients)
            return runOnGateway(client, gatewayUrl, credential, holdsGatewayOperations, result);
        return answer(result);
    }

    // In the order the routes were called, all routes together.
    QList<Call> calls;
    // Read when a route is called, so a later change affects later calls only.
    bool result = true;
    // When set, carries a gateway operation out once it is recorded, as the
    // real runtime does.
    std::function<QCoro::Task<bool>(QString requestId, QUrl gatewayUrl, std::optional<QString> credential,
        ValidatedOpenClawGatewayOperation operation, std::shared_ptr<OpenClawGatewayRPCClient> client,
        CancellationToken token)>
        gatewayOperation;
    // A gateway operation connects its client first, and then, when held,
    // waits for an event until the client is closed.
    bool connectsGatewayClients = false;
    // Has an effect only together with connectsGatewayClients, and only while gatewayOperation is
    // unset.
    bool holdsGatewayOperations = false;

private:
    // Takes the value by copy, so the task carries its own answer and doesn't look back at this
    // object.
    static QCoro::Task<bool> answer(bool value) { co_return value; }
    // Static, with its arguments by value, because the operation may be suspended for long. The
    // coroutine keeps its own copies, including a share of the client, and needs nothing from this
    // object after it starts.
    static QCoro::Task<bool> runOnGateway(std::shared_ptr<OpenClawGatewayRPCClient> client, QUrl gatewayUrl,
        std::optional<QString> credential, bool holds, bool result)
    {
        try {
            // Connecting comes first even when the operation isn't held, so a gateway that refuses
            // is noticed either way.
            co_await client->connect(std::move(gatewayUrl), std::move(credential));
            if (holds)
                co_await client->nextEvent();
        } catch (const OpenClawGatewayRPCError &) {
            // A gateway error, from connecting or from the wait that closing the client ends,
            // gives false whatever the preset result. Exceptions of other types pass on to whoever
            // awaits the task.
            co_return false;
        }
        // Reached after a plain connect, or when a held operation receives an event, which is
        // dropped.
        co_return result;
    }

    // Records the fields a HermesCall carries and returns the preset result as a plain bool. Mode,
    // payload and the gateway fields stay empty in these records.
    bool hermes(const QString &route, const HermesCall &call)
    {
        calls.append({.route = route,
            .requestId = call.requestId,
            .arguments = call.arguments,
            .baseUrl = call.baseUrl,
            .apiKey = call.apiKey,
            .headers = call.headers,
            .trace = call.trace});
        return result;
    }
};

} // namespace quorell::test
