#include "localagent/runtimes/HermesLocalRuns.h"

#include "base/json/Codec.h"
#include "base/json/JSONError.h"
#include "base/text/UUID.h"
#include "localagent/dispatch/ToolCallArguments.h"
#include "localagent/hermes/HermesLocalRunRecords.h"
#include "localagent/hermes/HermesLocalRunRequests.h"
#include "localagent/hermes/HermesRunEventMapping.h"
#include "platform/net/HTTPResponse.h"
#include "platform/net/HTTPTransport.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>

namespace quorell {

namespace {

using ToolCallArguments::stringArgument;

// The call's extra headers when all of them are texts; else none.
QMap<QString, QString> hermesHeadersArgument(const QJsonObject &arguments)
{
    const QJsonValue headers = arguments.value(QLatin1StringView("headers"));
    if (!headers.isObject())
        return {};
    try {
        return json::read<QMap<QString, QString>>(headers, json::Location::root());
    } catch (const json::JSONError &) {
        return {};
    }
}

// The run id of the server's reply when it is one this computer accepts.
std::optional<QString> createdRunId(const QByteArray &body)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const std::optional<QString> runId = stringArgument(document.object(), QLatin1StringView("run_id"));
    if (!runId || !HermesRunEventMapping::isValidHermesRunId(*runId))
        return std::nullopt;
    return runId;
}

// The error result, unless the call was cancelled.
QCoro::Task<bool> answerCreationFailure(HermesLocalRuns::ResultSender send, QString requestId, QString message,
    CancellationToken token)
{
    if (token.isCancelled())
        co_return false;
    QJsonObject result = ToolCallArguments::errorResult(message);
    co_await send(std::move(requestId), std::move(result), std::move(token));
    co_return false;
}

} // namespace

QCoro::Task<bool> HermesLocalRuns::createHermesLocalRun(QString requestId, QString baseUrl, QJsonObject payload,
    QJsonObject arguments, CancellationToken token)
{
    const QPointer<HermesLocalRuns> self(this);
    const ResultSender send = m_deps.sendToolResult;
    net::HTTPTransport &transport = m_deps.run.transport;
    HermesLocalRunRecords &records = m_deps.records;

    const std::optional<QString> turnId = stringArgument(arguments, QLatin1StringView("turn_id"));
    const std::optional<QString> apiKey = stringArgument(arguments, QLatin1StringView("api_key"));
    const QMap<QString, QString> headers = hermesHeadersArgument(arguments);
    const QByteArray body = QJsonDocument(payload).toJson(QJsonDocument::Compact);
    const QStringList runsPath{QStringLiteral("v1"), QStringLiteral("runs")};
    std::optional<net::HTTPRequest> request = HermesLocalRunRequests::hermesServerRequest(baseUrl,
        QByteArrayLiteral("POST"), runsPath, apiKey, headers, body);
    if (!turnId || !text::isUuid(*turnId) || !request) {
        const QString invalid = QStringLiteral("Invalid Hermes local run arguments");
        co_return co_await answerCreationFailure(send, std::move(requestId), invalid, std::move(token));
    }
    request->transferTimeout = m_deps.createTimeout;

    net::HTTPResponse response;
    bool transportFailed = false;
    try {
        response = co_await transport.send(std::move(*request), token);
    } catch (const Cancelled &) {
        co_return false;
    } catch (...) {
        transportFailed = true;
    }
    if (!self)
        co_return false;
    const std::optional<QString> runId = createdRunId(response.body);
    std::optional<QString> failure;
    if (transportFailed)
        failure = QStringLiteral("Hermes run create transport error");
    else if (response.status < 200 || response.status > 299)
        failure = QStringLiteral("HTTP %1").arg(response.status);
    else if (!runId)
        failure = QStringLiteral("Hermes run response missing run_id");
    if (failure)
        co_return co_await answerCreationFailure(send, std::move(requestId), *failure, std::move(token));

    co_await records.load();
    if (!self || token.isCancelled())
        co_return false;

    // From here to the registration nothing waits, so creations side by side
    // keep each other's records.
    const HermesLocalRunEndpoint endpoint{
        .runId = *runId,
        .baseUrl = baseUrl,
        .apiKey = apiKey,
        .headers = headers,
        .sessionId = stringArgument(payload, QLatin1StringView("session_id")),
    };
    records.set(*turnId, endpoint);
    const QPointer<HermesLocalRun> created(&addRun(*turnId, endpoint, HermesLocalRun::Progress::fresh()));

    QJsonObject success{{QStringLiteral("status"), QStringLiteral("success")}, {QStringLiteral("run_id"), *runId}};
    co_await send(std::move(requestId), std::move(success), std::move(token));
    // Started after its result went out, so its first fact follows it.
    if (created)
        created->start(false);
    co_return true;
}

} // namespace quorell
