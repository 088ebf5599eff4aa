/*
 * Runs one polling round: fetches the snapshot and, for a completed run, the session's answer,
 * lets the recovery plan decide, then sends its chunks and at most one final result. Both fetches
 * finish before the first send, so a failing fetch leaves nothing half announced. State passes
 * between rounds only through the progress handed in and the one returned in RoundOutcome.
 */
#include "localagent/runtimes/HermesDurableRunStatePolling.h"

#include "base/text/NormalizedUUIDString.h"
#include "localagent/inference/AllowedEndpointURL.h"
#include "localagent/runtimes/HermesDurableRunResults.h"
#include "localagent/runtimes/HermesDurableRunStateError.h"
#include "localagent/runtimes/HermesServerRequests.h"
#include "localagent/runtimes/HermesSessionRecovery.h"
#include "localagent/runtimes/HermesSessionRecoveryError.h"
#include "platform/net/HTTPTransport.h"
#include "platform/net/TransportError.h"

#include <QtCore/QUuid>

#include <utility>

namespace quorell::HermesDurableRunStatePolling {

namespace {

namespace results = HermesDurableRunResults;

// What settles the call after the plan's chunks, if anything.
std::optional<std::pair<QJsonObject, bool>> finalResult(const HermesDurableRunStateRecoveryPlan &plan,
    const QJsonObject &snapshot, const Round &round)
{
    // Tested before isTerminal, because the plan of a failed or cancelled run sets both; the other
    // order would report it as completed.
    if (plan.errorMessage)
        return std::pair{results::failedResult(*plan.errorMessage, round.runId), false};
    if (plan.isTerminal)
        return std::pair{results::completedResult(round.runId), true};
    if (plan.shouldSuspend)
        return std::pair{results::suspendedResult(round.runId, QStringLiteral("approval.request")), true};
    // Not "<= 0" alone: an interval that is not a number polls again too.
    if (!(round.pollIntervalSeconds <= 0))
        return std::nullopt;
    // With no interval to wait for, a run still going is reported as suspended. The reason is the
    // status as the server wrote it, neither trimmed nor lowered: "Running" stays "Running", while
    // a missing or non-string status gives "run-state-polling".
    const QJsonValue status = snapshot.value(QStringLiteral("status"));
    const QString reason = status.isString() ? status.toString() : QStringLiteral("run-state-polling");
    return std::pair{results::suspendedResult(round.runId, reason), true};
}

} // namespace

QCoro::Task<QJsonObject> fetchHermesRunState(net::HTTPTransport &transport, RuntimeRequestFrame::Endpoint endpoint,
    QString runId, CancellationToken token)
{
    std::optional<net::HTTPRequest> request = HermesServerRequests::runState(endpoint, runId);
    if (!request)
        throw net::TransportError(net::TransportError::Code::badURL);
    const net::HTTPResponse response = co_await transport.send(std::move(*request), token);
    // The status is judged before the body, so a 404 with an HTML page raises "HTTP 404" and not a
    // parse error.
    if (!RuntimeRequestFrame::isSuccessStatus(response.status))
        throw HermesRunStateError(response.status);
    std::optional<QJsonObject> snapshot = RuntimeRequestFrame::jsonObjectBody(response.body);
    if (!snapshot)
        throw net::TransportError(net::TransportError::Code::cannotParseResponse);
    co_return std::move(*snapshot);
}

QCoro::Task<QString> fetchHermesSessionAnswer(net::HTTPTransport &transport, QString streamedText,
    RuntimeRequestFrame::Endpoint endpoint, QString sessionKey, CancellationToken token)
{
    // The key is normalised before QUuid parses it. A disallowed URL or a malformed key ends here,
    // before any request is built.
    const std::optional<QString> session = text::normalizedUUIDString(std::optional<QString>(sessionKey));
    if (!endpoint.baseUrl.isValid() || !isAllowedEndpointURL(endpoint.baseUrl) || !session)
        throw HermesSessionRecoveryError(HermesSessionRecoveryError::Code::answerUnavailable);
    std::optional<net::HTTPRequest> request =
        HermesServerRequests::sessionMessages(endpoint, QUuid::fromString(*session));
    if (!request)
        throw HermesSessionRecoveryError(HermesSessionRecoveryError::Code::answerUnavailable);
    const HermesSessionRecovery::SessionResult result =
        co_await HermesSessionRecovery::fetchHermesSessionResult(transport, std::move(*request), token);
    co_return HermesSessionRecovery::recoveredSessionAnswer(result, streamedText);
}

QCoro::Task<RoundOutcome> pollHermesDurableRunState(Dependencies deps, Round round, HermesDurableRunProgress progress,
    CancellationToken token)
{
    const QJsonObject snapshot = co_await fetchHermesRunState(deps.transport, round.endpoint, round.runId, token);
    std::optional<QString> answer;
    // Compared through snapshotStatus, as in the plan, so " Completed" triggers this read too. For
    // other states the answer stays empty.
    if (HermesDurableRunState::snapshotStatus(snapshot) == QLatin1StringView("completed"))
        answer = co_await fetchHermesSessionAnswer(deps.transport, progress.emittedText, round.endpoint,
            round.sessionKey, token);
    // Read after the awaits, so a deadline that passes during the fetches already counts, as does
    // its exact instant.
    const bool approvalDeadlinePassed = deps.clock.monotonicNow() >= round.approvalDeadline;
    const HermesDurableRunStateRecoveryPlan plan = HermesDurableRunState::makeHermesDurableRunStateRecoveryPlan(
        snapshot, round.runId, progress, approvalDeadlinePassed, answer);

    // Each send is awaited before the next starts, which keeps the plan's order.
    for (const QJsonObject &chunk : plan.chunks) {
        QJsonObject sent = chunk;
        co_await deps.sendToolResultChunk(round.requestId, std::move(sent), token);
    }
    RoundOutcome outcome{std::nullopt, plan.progress};
    // The result follows the chunks. A failed run sets settled to false, which still means
    // finished; only an empty settled asks for another round.
    if (std::optional<std::pair<QJsonObject, bool>> settled = finalResult(plan, snapshot, round)) {
        QJsonObject result = std::move(settled->first);
        co_await deps.sendToolResult(round.requestId, std::move(result), token);
        outcome.settled = settled->second;
    }
    co_return outcome;
}

} // namespace quorell::HermesDurableRunStatePolling
