#include "localagent/runtimes/HermesDurableRun.h"

#include "base/text/Whitespace.h"
#include "localagent/inference/AllowedEndpointURL.h"
#include "localagent/runtimes/HermesDurableRunChunks.h"
#include "localagent/runtimes/HermesDurableRunObservation.h"
#include "localagent/runtimes/HermesDurableRunResults.h"
#include "localagent/runtimes/HermesRunId.h"
#include "localagent/runtimes/HermesServerRequests.h"
#include "platform/net/TransportError.h"
#include "services/journeys/Journeys.h"

namespace quorell::HermesDurableRun {

namespace {

namespace results = HermesDurableRunResults;
using Observation = HermesDurableRunObservation::Observation;

// Keeps the "RelayRun" interval open for as long as the call runs.
class RelayRunInterval
{
public:
    explicit RelayRunInterval(Journeys &journeys)
        : m_journeys(journeys)
        , m_interval(journeys.beginRelayRun())
    {
    }
    ~RelayRunInterval() { m_journeys.endRelayRun(m_interval); }
    RelayRunInterval(const RelayRunInterval &) = delete;
    RelayRunInterval &operator=(const RelayRunInterval &) = delete;

private:
    Journeys &m_journeys;
    SignpostInterval m_interval;
};

QString invalidRunIdMessage()
{
    return QStringLiteral("Invalid Hermes durable run_id");
}

// What the creation reply says.
struct CreationReply
{
    std::optional<QString> runId{};
    // The refusal to answer with when there is no run id.
    QJsonObject refusal{};
    // The body is no JSON: answered like a failed request.
    bool unreadable = false;
};

CreationReply readCreationReply(const net::HTTPResponse &response)
{
    if (!RuntimeRequestFrame::isSuccessStatus(response.status))
        return {std::nullopt,
            results::refusedResult(QStringLiteral("HTTP ") + QString::number(response.status),
                QStringLiteral("rejected"))};
    // A number or a string is JSON too, just not an object.
    const std::optional<QJsonValue> body = RuntimeRequestFrame::jsonBody(response.body);
    if (!body)
        return {std::nullopt, {}, true};
    const QJsonValue runId = body->toObject().value(QStringLiteral("run_id"));
    if (!body->isObject() || !runId.isString() || runId.toString().isEmpty())
        return {std::nullopt,
            results::refusedResult(QStringLiteral("Durable run response missing run_id"), QStringLiteral("possible"))};
    if (!HermesRunId::isValidHermesRunId(runId.toString()))
        return {std::nullopt, results::refusedResult(invalidRunIdMessage(), QStringLiteral("possible"))};
    return {runId.toString(), {}};
}

// Made outside the coroutine: GCC 12 read this record uninitialised when it
// was made empty and filled in inside one.
Observation observationOf(const QString &requestId, const RuntimeRequestFrame::Endpoint &endpoint,
    const QJsonObject &payload, const QJsonObject &trace)
{
    Observation observation;
    observation.requestId = requestId;
    observation.endpoint = endpoint;
    observation.sessionId = sessionId(payload, trace);
    observation.pollIntervalSeconds = pollIntervalSeconds(payload);
    return observation;
}

QCoro::Task<bool> bindAndObserve(HermesDurableRuns::Dependencies deps, Observation observation, CancellationToken token)
{
    QJsonObject bound = HermesDurableRunChunks::hermesDurableRunBoundChunk(observation.runId);
    co_await deps.sendToolResultChunk(observation.requestId, std::move(bound), token);
    co_return co_await HermesDurableRunObservation::observeHermesDurableRun(deps, std::move(observation), token);
}

} // namespace

QString sessionId(const QJsonObject &payload, const QJsonObject &trace)
{
    const QJsonValue named = payload.value(QStringLiteral("session_id"));
    const QJsonValue traced = trace.value(QStringLiteral("hermes_request_id"));
    const QString session = named.isString() ? named.toString()
        : traced.isString()                  ? traced.toString()
                                             : QStringLiteral("unknown");
    return text::trimWhitespaceAndNewlines(session);
}

} // namespace quorell::HermesDurableRun

namespace quorell {

QCoro::Task<bool> HermesDurableRuns::runHermesDurableRun(QString requestId, QString baseUrl, QJsonObject payload,
    std::optional<QString> apiKey, RuntimeRequestFrame::Headers headers, QJsonObject trace, CancellationToken token)
{
    // The call needs nothing of this object once it has started.
    const Dependencies deps = m_deps;
    using namespace HermesDurableRun;
    const RelayRunInterval relayRun(deps.journeys);
    const std::optional<QUrl> parsedUrl = RuntimeRequestFrame::parsedBaseUrl(baseUrl);
    if (!parsedUrl) {
        QJsonObject invalid = RuntimeRequestFrame::errorResult(QStringLiteral("Invalid base_url"));
        co_return co_await RuntimeRequestFrame::answer(deps.sendToolResult, requestId, std::move(invalid), false,
            token);
    }
    if (!isAllowedEndpointURL(baseUrl)) {
        QJsonObject blocked = RuntimeRequestFrame::errorResult(QStringLiteral("Blocked Hermes run endpoint"));
        co_return co_await RuntimeRequestFrame::answer(deps.sendToolResult, requestId, std::move(blocked), false,
            token);
    }
    const RuntimeRequestFrame::Endpoint endpoint{*parsedUrl, apiKey, headers};
    // A key or header that cannot go out as written would send the run
    // under another identity, or none.
    if (!RuntimeRequestFrame::isSendableAsWritten(endpoint)) {
        QJsonObject invalid = results::refusedResult(QStringLiteral("Invalid arguments"), QStringLiteral("possible"));
        co_return co_await RuntimeRequestFrame::answer(deps.sendToolResult, requestId, std::move(invalid), false,
            token);
    }
    Observation observation = observationOf(requestId, endpoint, payload, trace);

    // A run named by the payload is picked up again; an empty name, or one
    // that is no text, is no run and leads to a new one.
    const QJsonValue namedRun = payload.value(QStringLiteral("run_id"));
    if (namedRun.isString() && !namedRun.toString().isEmpty()) {
        if (!HermesRunId::isValidHermesRunId(namedRun.toString())) {
            QJsonObject invalid = results::refusedResult(invalidRunIdMessage(), QStringLiteral("possible"));
            co_return co_await RuntimeRequestFrame::answer(deps.sendToolResult, requestId, std::move(invalid), false,
                token);
        }
        observation.runId = namedRun.toString();
        co_return co_await bindAndObserve(deps, std::move(observation), token);
    }

    std::optional<net::HTTPRequest> request = HermesServerRequests::createRun(endpoint, payload);
    RuntimeRequestFrame::Exchange exchange;
    if (request)
        exchange = co_await RuntimeRequestFrame::exchange(deps.transport, std::move(*request), token);
    else
        exchange.failure = std::make_exception_ptr(net::TransportError(net::TransportError::Code::badURL));
    std::exception_ptr failure = exchange.failure;
    CreationReply reply;
    if (!failure) {
        reply = readCreationReply(*exchange.response);
        if (reply.unreadable)
            failure = std::make_exception_ptr(net::TransportError(net::TransportError::Code::cannotParseResponse));
    }
    if (failure) {
        if (token.isCancelled())
            co_return false;
        // No run is known here: a payload that named one was picked up above,
        // and an empty name is none, so the backend is never told to resume "".
        QJsonObject unknown = results::hermesDurableRunFailurePayload(failure, std::nullopt);
        co_return co_await RuntimeRequestFrame::answer(deps.sendToolResult, requestId, std::move(unknown), false,
            token);
    }
    if (!reply.runId) {
        QJsonObject refusal = std::move(reply.refusal);
        co_return co_await RuntimeRequestFrame::answer(deps.sendToolResult, requestId, std::move(refusal), false,
            token);
    }
    deps.journeys.markRelayRunCreated();
    observation.runId = *reply.runId;
    co_return co_await bindAndObserve(deps, std::move(observation), token);
}

} // namespace quorell
