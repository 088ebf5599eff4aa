/*
 * Handles the call that creates a run: it validates the arguments, sends the creation request,
 * checks the reply, records the endpoint, registers the run, answers the call and then starts the
 * relay. Invalid arguments stop the call before any traffic. Cancellation is checked after each of
 * the two waits that precede registration, because past that point the record and the run exist.
 */
#include "localagent/runtimes/HermesLocalRuns.h"

#include "base/async/GuardedAwait.h"
#include "base/text/UUID.h"
#include "localagent/dispatch/ToolCallArguments.h"
#include "localagent/hermes/HermesLocalRunRecords.h"
#include "localagent/runtimes/HermesRunId.h"
#include "localagent/runtimes/HermesServerRequests.h"
#include "localagent/runtimes/RuntimeRequestFrame.h"
#include "platform/net/HTTPResponse.h"

#include <QtCore/QUrl>

namespace quorell {

namespace {

// The run id of the server's reply when it is one this computer accepts.
std::optional<QString> createdRunId(const QByteArray &body)
{
    // A body that is no JSON object, a missing run_id and one that fails validation all give
    // nothing, so the caller reports them with one message.
    const std::optional<QJsonObject> reply = RuntimeRequestFrame::jsonObjectBody(body);
    if (!reply)
        return std::nullopt;
    const std::optional<QString> runId = ToolCallArguments::stringArgument(*reply, QLatin1StringView("run_id"));
    if (!runId || !HermesRunId::isValidHermesRunId(*runId))
        return std::nullopt;
    return runId;
}

// The error result, unless the call was cancelled.
QCoro::Task<bool> answerCreationFailure(HermesLocalRuns::ResultSender send, QString requestId, QString message,
    CancellationToken token)
{
    QJsonObject result = RuntimeRequestFrame::errorResult(message);
    co_return co_await RuntimeRequestFrame::answer(std::move(send), std::move(requestId), std::move(result), false,
        std::move(token));
}

} // namespace

QCoro::Task<bool> HermesLocalRuns::createHermesLocalRun(QString requestId, QString baseUrl, QJsonObject payload,
    QJsonObject arguments, CancellationToken token)
{
    const ResultSender send = m_deps.sendToolResult;
    net::HTTPTransport &transport = m_deps.run.transport;
    HermesLocalRunRecords &records = m_deps.records;

    const std::optional<QString> turnId = ToolCallArguments::stringArgument(arguments, QLatin1StringView("turn_id"));
    const std::optional<QString> apiKey = ToolCallArguments::stringArgument(arguments, QLatin1StringView("api_key"));
    const QMap<QString, QString> headers = ToolCallArguments::textMapArgument(arguments, QLatin1StringView("headers"));
    const std::optional<QUrl> server = RuntimeRequestFrame::allowedBaseUrl(baseUrl);
    // Stays empty when the base URL is refused, so the check below covers that case and a request
    // that could not be built.
    std::optional<net::HTTPRequest> request;
    if (server)
        request = HermesServerRequests::createRun({.baseUrl = *server, .apiKey = apiKey, .headers = headers}, payload);
    if (!turnId || !text::isUuid(*turnId) || !request) {
        const QString invalid = QStringLiteral("Invalid Hermes local run arguments");
        co_return co_await answerCreationFailure(send, std::move(requestId), invalid, std::move(token));
    }
    request->transferTimeout = m_deps.createTimeout;

    const RuntimeRequestFrame::Exchange exchange =
        co_await guarded(this, RuntimeRequestFrame::exchange(transport, std::move(*request), token));
    // Comes before any look at the exchange: a cancelled call answers nothing, whether or not the
    // server replied.
    if (token.isCancelled())
        co_return false;
    const std::optional<QString> runId = exchange.response ? createdRunId(exchange.response->body) : std::nullopt;
    // The order matters: the response is read only once exchange.failure is ruled out, and a 503
    // gives "HTTP 503" even if its body holds a usable run_id.
    std::optional<QString> failure;
    if (exchange.failure)
        failure = QStringLiteral("Hermes run create transport error");
    else if (!RuntimeRequestFrame::isSuccessStatus(exchange.response->status))
        failure = QStringLiteral("HTTP %1").arg(exchange.response->status);
    else if (!runId)
        failure = QStringLiteral("Hermes run response missing run_id");
    if (failure)
        co_return co_await answerCreationFailure(send, std::move(requestId), *failure, std::move(token));

    // The records are loaded before set adds to them. Loading may wait, hence the second
    // cancellation check.
    co_await guarded(this, records.load());
    if (token.isCancelled())
        co_return false;

    // From here to the registration nothing waits, so creations side by side
    // keep each other's records.
    const HermesLocalRunEndpoint endpoint{
        .runId = *runId,
        .baseUrl = baseUrl,
        .apiKey = apiKey,
        .headers = headers,
        .sessionId = ToolCallArguments::stringArgument(payload, QLatin1StringView("session_id")),
    };
    // Keeps the base URL as the text the call gave, not the parsed form used for the request.
    records.set(*turnId, endpoint);
    // Weak, because the run may be replaced or ended while the result is being sent; the start
    // below is then skipped.
    const QPointer<HermesLocalRun> created(&addRun(*turnId, endpoint, HermesLocalRun::Progress::fresh()));

    QJsonObject success{{QStringLiteral("status"), QStringLiteral("success")}, {QStringLiteral("run_id"), *runId}};
    co_await send(std::move(requestId), std::move(success), std::move(token));
    // Started after its result went out, so its first fact follows it.
    if (created)
        created->start(false);
    co_return true;
}

} // namespace quorell
