/*
 * Declares a set of runtime routes whose overrides all end in the private refuse, which answers
 * through one stored sender. That sender is the only state and no method changes it, so calls may
 * come in any order or overlap. The token is passed on without being tested, which leaves it to
 * the sender whether a cancelled call is answered.
 */
#pragma once

#include "localagent/dispatch/LocalAgentRuntimeRoutes.h"

#include <functional>

namespace quorell {

// Runtimes for tests that route calls but run none: every call is answered
// at once with an error result that says its runtime is missing, and
// reports failure, so that no call waits for an answer that never comes.
class UnavailableRuntimeRoutes final : public LocalAgentRuntimeRoutes
{
public:
    using ResultSender = std::function<QCoro::Task<void>(QString requestId, QJsonObject payload, CancellationToken)>;

    // The sender must hold a target: an empty std::function is accepted here but throws
    // std::bad_function_call once a call is refused.
    explicit UnavailableRuntimeRoutes(ResultSender sendToolResult)
        : m_sendToolResult(std::move(sendToolResult))
    {
    }

    QCoro::Task<bool> handleClaudeAgentOperation(QString requestId, QString mode, QJsonObject arguments,
        CancellationToken token) override;
    QCoro::Task<bool> resolveHermesApproval(HermesCall call, CancellationToken token) override;
    QCoro::Task<bool> stopHermesRun(HermesCall call, CancellationToken token) override;
    QCoro::Task<bool> getHermesRunState(HermesCall call, CancellationToken token) override;
    QCoro::Task<bool> steerHermesRun(HermesCall call, CancellationToken token) override;
    QCoro::Task<bool> readHermesSessionRows(HermesCall call, CancellationToken token) override;
    QCoro::Task<bool> readHermesSessionResult(HermesCall call, CancellationToken token) override;
    QCoro::Task<bool> probeProviderModels(QString requestId, QString baseUrl, std::optional<QString> apiKey,
        Headers headers, CancellationToken token) override;
    QCoro::Task<bool> startHermesLocalRun(QString requestId, QString baseUrl, QJsonObject payload,
        QJsonObject arguments, CancellationToken token) override;
    QCoro::Task<bool> startHermesDurableRun(QString requestId, QString baseUrl, QJsonObject payload,
        std::optional<QString> apiKey, Headers headers, QJsonObject trace, CancellationToken token) override;
    QCoro::Task<bool> performOpenClawGatewayOperation(QString requestId, QUrl gatewayUrl,
        std::optional<QString> credential, ValidatedOpenClawGatewayOperation operation,
        std::shared_ptr<OpenClawGatewayRPCClient> client, CancellationToken token) override;

private:
    // Wraps the message in an error result, sends it under the request id and yields false on
    // every normal return.
    QCoro::Task<bool> refuse(QString requestId, QString message, CancellationToken token);

    // Copied for each call, so whatever the sender captures must stay valid in the copies, as a
    // shared pointer does.
    ResultSender m_sendToolResult;
};

} // namespace quorell
