/*
 * Turns a backend tool call about a run into at most one HTTP request and one tool result. For
 * each public method a prepare function checks the arguments and yields either a request or a
 * finished refusal, and a matching outcome function later reads the reply. carryOut joins the two:
 * it sends the request if there is one, applies the reader and hands the payload to the result
 * sender. The prepare and outcome functions of a call must stay paired, because their error texts
 * and reply rules differ.
 */
#include "localagent/runtimes/HermesRunControl.h"

#include "base/error/Error.h"
#include "base/text/Scalars.h"
#include "base/text/Whitespace.h"
#include "localagent/dispatch/ToolCallArguments.h"
#include "localagent/inference/AllowedEndpointURL.h"
#include "localagent/runtimes/HermesRunId.h"
#include "localagent/runtimes/HermesServerRequests.h"
#include "platform/net/HTTPRequest.h"

#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

#include <optional>
#include <variant>

namespace quorell {

namespace {

using RuntimeRequestFrame::errorResult;
using RuntimeRequestFrame::Exchange;
using RuntimeRequestFrame::httpErrorResult;
using RuntimeRequestFrame::isSuccessStatus;
using RuntimeRequestFrame::successResult;
using HermesCall = HermesRunControl::HermesCall;

// What the reply made of the call: the payload and whether it is a success.
struct Outcome
{
    QJsonObject payload{};
    bool succeeded = false;
};

// The request to make, or the payload that refuses the call.
struct Prepared
{
    net::HTTPRequest request{};
    QString runId{};
};
using Preparation = std::variant<Outcome, Prepared>;

using ReplyReading = Outcome (*)(const Exchange &, const QString &runId, const HermesRunControl::Dependencies &);

Outcome refusal(const QString &message)
{
    return {errorResult(message), false};
}

Outcome success(const QJsonValue &response)
{
    return {successResult(response), true};
}

// Without a value the result is empty text, which then fails the run id check, with its minimum of
// 5 characters, and matches no approval choice.
QString stringArgument(const HermesCall &call, const char *key)
{
    return ToolCallArguments::stringArgument(call.arguments, QLatin1StringView(key)).value_or(QString());
}

// Only a JSON boolean counts: the string "true" or the number 1 reads as false.
bool booleanArgument(const HermesCall &call, const char *key)
{
    return call.arguments.value(QLatin1StringView(key)).toBool(false);
}

RuntimeRequestFrame::Endpoint endpointOf(const QUrl &baseUrl, const HermesCall &call)
{
    RuntimeRequestFrame::Endpoint endpoint;
    endpoint.baseUrl = baseUrl;
    endpoint.apiKey = call.apiKey;
    endpoint.headers = call.headers;
    return endpoint;
}

// The request to make, or, when the frame cannot send the call's key or
// headers as written, the refusal of the call's arguments.
Preparation prepared(std::optional<net::HTTPRequest> request, const QString &runId, const QString &invalidArguments)
{
    if (!request)
        return refusal(invalidArguments);
    return Prepared{std::move(*request), runId};
}

QJsonObject runStatus(const QString &runId, const QString &status)
{
    return {{QStringLiteral("run_id"), runId}, {QStringLiteral("status"), status}};
}

QString httpStatusText(int status)
{
    return QStringLiteral("HTTP ") + QString::number(status);
}

Preparation prepareApproval(const HermesCall &call)
{
    const std::optional<QUrl> baseUrl = RuntimeRequestFrame::parsedBaseUrl(call.baseUrl);
    // Parsing and the endpoint test are separate steps here, so each refusal has its own text; the
    // other calls give one message for both.
    if (!baseUrl)
        return refusal(QStringLiteral("Invalid base_url"));
    if (!isAllowedEndpointURL(call.baseUrl))
        return refusal(QStringLiteral("Blocked Hermes approval endpoint"));
    const QString runId = stringArgument(call, "run_id");
    // Case and outer whitespace of the choice do not matter, so " Always " becomes "always", but
    // the run id is taken as it stands and a space around it refuses the call.
    const QString choice = text::trimWhitespaceAndNewlines(stringArgument(call, "choice")).toLower();
    static const QStringList choices{QStringLiteral("once"), QStringLiteral("session"), QStringLiteral("always"),
        QStringLiteral("deny")};
    const QString invalid = QStringLiteral("Invalid approval arguments");
    if (!HermesRunId::isValidHermesRunId(runId) || !choices.contains(choice))
        return refusal(invalid);
    QJsonObject body{{QStringLiteral("choice"), choice}};
    // Either flag sets both keys in the body; with neither, both keys are left out instead of
    // being sent as false.
    if (booleanArgument(call, "resolve_all") || booleanArgument(call, "all")) {
        body.insert(QStringLiteral("resolve_all"), true);
        body.insert(QStringLiteral("all"), true);
    }
    return prepared(HermesServerRequests::approval(endpointOf(*baseUrl, call), runId, body), runId, invalid);
}

Outcome approvalOutcome(const Exchange &exchange, const QString &runId, const HermesRunControl::Dependencies &deps)
{
    if (exchange.failure)
        return refusal(errorMessage(exchange.failure));
    if (!isSuccessStatus(exchange.response->status))
        return refusal(httpStatusText(exchange.response->status));
    // Called on a success status before the body is read, because the status alone decides that
    // the answer was taken. The callback may be unset, hence the test.
    if (deps.approvalAnswered)
        deps.approvalAnswered(runId);
    const std::optional<QJsonObject> reply = RuntimeRequestFrame::jsonObjectBody(exchange.response->body);
    // An unreadable body does not undo the success: a 200 without a JSON object still gives the
    // run id with the status "resolved".
    return success(reply ? *reply : runStatus(runId, QStringLiteral("resolved")));
}

// Run id as given for stop and steer, trimmed for the state read.
std::optional<std::pair<QUrl, QString>> runTarget(const HermesCall &call, bool trimsRunId)
{
    const std::optional<QUrl> baseUrl = RuntimeRequestFrame::allowedBaseUrl(call.baseUrl);
    const QString given = stringArgument(call, "run_id");
    const QString runId = trimsRunId ? text::trimWhitespaceAndNewlines(given) : given;
    // One empty result covers a refused URL and a bad run id, so callers cannot tell which of them
    // failed.
    if (!baseUrl || !HermesRunId::isValidHermesRunId(runId))
        return std::nullopt;
    return std::pair(*baseUrl, runId);
}

Preparation prepareStop(const HermesCall &call)
{
    const auto target = runTarget(call, false);
    const QString invalid = QStringLiteral("Invalid Hermes stop arguments");
    if (!target)
        return refusal(invalid);
    return prepared(HermesServerRequests::stop(endpointOf(target->first, call), target->second), target->second,
        invalid);
}

Outcome stopOutcome(const Exchange &exchange, const QString &runId, const HermesRunControl::Dependencies &)
{
    if (exchange.failure)
        return refusal(errorMessage(exchange.failure));
    if (!isSuccessStatus(exchange.response->status))
        return refusal(httpStatusText(exchange.response->status));
    // An empty body counts as an accepted stop and gets a status built here; a body that is there
    // must be a JSON object, or the call fails even with a success status.
    if (exchange.response->body.isEmpty())
        return success(runStatus(runId, QStringLiteral("stopped")));
    const std::optional<QJsonObject> reply = RuntimeRequestFrame::jsonObjectBody(exchange.response->body);
    return reply ? success(*reply) : refusal(QStringLiteral("Invalid JSON response"));
}

Preparation prepareRunState(const HermesCall &call)
{
    const auto target = runTarget(call, true);
    const QString invalid = QStringLiteral("Invalid Hermes run-state arguments");
    if (!target)
        return refusal(invalid);
    return prepared(HermesServerRequests::runState(endpointOf(target->first, call), target->second), target->second,
        invalid);
}

Outcome runStateOutcome(const Exchange &exchange, const QString &, const HermesRunControl::Dependencies &)
{
    // Shared by two cases, a failed exchange and a body that yields no JSON value. Valid JSON that
    // is not an object, such as [], gets a different message below.
    const Outcome transportError = refusal(QStringLiteral("Hermes run state transport error"));
    if (exchange.failure)
        return transportError;
    if (!isSuccessStatus(exchange.response->status))
        return {httpErrorResult(QStringLiteral("Hermes run state unavailable"), exchange.response->status), false};
    const std::optional<QJsonValue> reply = RuntimeRequestFrame::jsonBody(exchange.response->body);
    if (!reply)
        return transportError;
    return reply->isObject() ? success(*reply) : refusal(QStringLiteral("Invalid JSON response"));
}

Preparation prepareSteer(const HermesCall &call)
{
    const auto target = runTarget(call, false);
    const QString input = stringArgument(call, "input");
    const QString invalid = QStringLiteral("Invalid Hermes steer arguments");
    // The limit counts Unicode scalars, so a character stored as a surrogate pair counts once:
    // 65536 of them pass although they take 131072 UTF-16 units. The input is only tested for
    // blankness and goes out untrimmed.
    if (!target || text::isBlank(input) || text::scalarCount(input) > HermesRunControl::maximumSteerScalars)
        return refusal(invalid);
    const QJsonObject body{{QStringLiteral("input"), input}};
    return prepared(HermesServerRequests::steer(endpointOf(target->first, call), target->second, body), target->second,
        invalid);
}

Outcome steerOutcome(const Exchange &exchange, const QString &, const HermesRunControl::Dependencies &)
{
    if (exchange.failure)
        return refusal(QStringLiteral("Hermes steer transport error"));
    if (!isSuccessStatus(exchange.response->status))
        return {httpErrorResult(QStringLiteral("Hermes steer refused"), exchange.response->status), false};
    // The body of the reply is ignored, so a success status is enough.
    return success(QJsonObject{{QStringLiteral("accepted"), true}});
}

// Makes the prepared request (or none) and answers the call with what the
// reply reads as.
QCoro::Task<bool> carryOut(HermesRunControl::Dependencies deps, QString requestId, Preparation preparation,
    ReplyReading read, CancellationToken token)
{
    Outcome outcome;
    if (auto *refused = std::get_if<Outcome>(&preparation)) {
        outcome = std::move(*refused);
    } else {
        Prepared &prepared = std::get<Prepared>(preparation);
        // The reference stays valid across the await because preparation is a by-value parameter
        // held in the coroutine frame. The token is copied here, as the answer needs it again.
        const Exchange exchange =
            co_await RuntimeRequestFrame::exchange(deps.transport, std::move(prepared.request), token);
        // The readers look at the failure first and only then dereference the response, so an
        // exchange without a failure must carry one.
        outcome = read(exchange, prepared.runId, deps);
    }
    co_return co_await RuntimeRequestFrame::answer(deps.sendToolResult, std::move(requestId),
        std::move(outcome.payload), outcome.succeeded, std::move(token));
}

} // namespace

QCoro::Task<bool> HermesRunControl::resolveHermesApproval(HermesCall call, CancellationToken token)
{
    // The order in which the arguments are evaluated is not fixed, so a prepare function must not
    // read call.requestId, which may have been moved from by then. The same holds for the three
    // methods below.
    return carryOut(m_deps, std::move(call.requestId), prepareApproval(call), &approvalOutcome, std::move(token));
}

QCoro::Task<bool> HermesRunControl::stopHermesRun(HermesCall call, CancellationToken token)
{
    return carryOut(m_deps, std::move(call.requestId), prepareStop(call), &stopOutcome, std::move(token));
}

QCoro::Task<bool> HermesRunControl::getHermesRunState(HermesCall call, CancellationToken token)
{
    return carryOut(m_deps, std::move(call.requestId), prepareRunState(call), &runStateOutcome, std::move(token));
}

QCoro::Task<bool> HermesRunControl::steerHermesRun(HermesCall call, CancellationToken token)
{
    return carryOut(m_deps, std::move(call.requestId), prepareSteer(call), &steerOutcome, std::move(token));
}

} // namespace quorell
