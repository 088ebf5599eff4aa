/*
 * Answers two kinds of history call, with all rows of a session or with its final answer. Both
 * check the target and build the request through sessionTarget and sessionRequest, so they refuse
 * bad arguments alike. The row read then loops over pages, with readPage deciding after each reply
 * whether to go on or stop with a finished result. The answer read makes one unpaged request and
 * leaves sending and reading it to fetchSessionResult.
 */
#include "localagent/runtimes/HermesSessionHistory.h"

#include "base/async/CancellationError.h"
#include "base/text/UUID.h"
#include "base/text/Whitespace.h"
#include "localagent/dispatch/ToolCallArguments.h"
#include "localagent/runtimes/HermesServerRequests.h"
#include "localagent/runtimes/HermesSessionRows.h"

#include <QtCore/QJsonArray>
#include <QtCore/QUuid>

#include <exception>
#include <optional>

namespace quorell {

namespace {

using RuntimeRequestFrame::errorResult;

QString invalidArguments()
{
    return QStringLiteral("Invalid Hermes session arguments");
}

// The server and the session a call names; nothing when the base URL or
// the session id is refused.
struct SessionTarget
{
    RuntimeRequestFrame::Endpoint endpoint{};
    QUuid sessionId{};
};

std::optional<SessionTarget> sessionTarget(const HermesSessionHistory::HermesCall &call)
{
    const std::optional<QUrl> baseUrl = RuntimeRequestFrame::allowedBaseUrl(call.baseUrl);
    const QString sessionId = text::trimWhitespaceAndNewlines(
        ToolCallArguments::stringArgument(call.arguments, QLatin1StringView("session_id")).value_or(QString()));
    // The text is checked before QUuid parses it, since QUuid turns unreadable text into a null id
    // instead of failing.
    if (!baseUrl || !text::isUuid(sessionId))
        return std::nullopt;
    return SessionTarget{{*baseUrl, call.apiKey, call.headers}, QUuid(sessionId)};
}

// The request for the session's messages (one page of them with an
// offset), or none without a target or when the frame refuses the key or a
// header.
std::optional<net::HTTPRequest> sessionRequest(const std::optional<SessionTarget> &target,
    std::optional<int> pageOffset)
{
    if (!target)
        return std::nullopt;
    std::optional<net::HTTPRequest> request =
        HermesServerRequests::sessionMessages(target->endpoint, target->sessionId, pageOffset);
    if (!request || !request->url.isValid())
        return std::nullopt;
    return request;
}

// What one page's reply made of the read: the rows to add, or the result
// that ends it.
struct PageReading
{
    // When set, the read goes on and the other two fields are unused; when empty, result and
    // succeeded are the final answer.
    std::optional<QJsonArray> rows{};
    QJsonObject result{};
    bool succeeded = false;
};

PageReading readPage(const RuntimeRequestFrame::Exchange &exchange)
{
    if (exchange.failure)
        return {std::nullopt, errorResult(QStringLiteral("Hermes session transport error")), false};
    const net::HTTPResponse &response = *exchange.response;
    // A session that is not there is a valid finding, so 404 ends the read as a success with
    // available false, even if earlier pages gave rows.
    if (response.status == 404)
        return {std::nullopt, RuntimeRequestFrame::successResult(QJsonObject{{QStringLiteral("available"), false}}),
            true};
    const std::optional<QJsonObject> reply = RuntimeRequestFrame::isSuccessStatus(response.status)
        ? RuntimeRequestFrame::jsonObjectBody(response.body)
        : std::nullopt;
    std::optional<QJsonArray> rows = reply ? HermesSessionRows::hermesSessionRows(*reply) : std::nullopt;
    // Three failures meet here: a non-success status, a body that is not a JSON object and an
    // object that gives no rows. The error can therefore carry a status of 200.
    if (!rows)
        return {std::nullopt,
            RuntimeRequestFrame::httpErrorResult(QStringLiteral("Hermes session read failed"), response.status), false};
    return {std::move(rows), {}, false};
}

} // namespace

QCoro::Task<bool> HermesSessionHistory::readHermesSessionRows(HermesCall call, CancellationToken token)
{
    // Copied before the first await, so the coroutine does not touch this object after it has been
    // suspended.
    const Dependencies deps = m_deps;
    // Read once: every page goes to the same server and session.
    const std::optional<SessionTarget> target = sessionTarget(call);
    QJsonArray rows;
    // Offsets run 0, 500, 1000 and so on up to 19500.
    for (int page = 0; page < pageLimit; ++page) {
        std::optional<net::HTTPRequest> request = sessionRequest(target, page * HermesServerRequests::sessionPageRows);
        if (!request) {
            QJsonObject refusal = errorResult(invalidArguments());
            co_return co_await RuntimeRequestFrame::answer(deps.sendToolResult, call.requestId, std::move(refusal),
                false, token);
        }
        const RuntimeRequestFrame::Exchange exchange =
            co_await RuntimeRequestFrame::exchange(deps.transport, std::move(*request), token);
        PageReading reading = readPage(exchange);
        if (!reading.rows) {
            co_return co_await RuntimeRequestFrame::answer(deps.sendToolResult, call.requestId,
                std::move(reading.result), reading.succeeded, token);
        }
        const qsizetype pageRows = reading.rows->size();
        for (const QJsonValue &row : *reading.rows)
            rows.append(row);
        // A page with fewer than 500 rows is the last. With 1200 rows the pages give 500, 500 and
        // 200; with exactly 1000 a third, empty page is needed to see the end.
        if (pageRows < HermesServerRequests::sessionPageRows) {
            QJsonObject history = RuntimeRequestFrame::successResult(
                QJsonObject{{QStringLiteral("available"), true}, {QStringLiteral("rows"), rows}});
            co_return co_await RuntimeRequestFrame::answer(deps.sendToolResult, call.requestId, std::move(history),
                true, token);
        }
    }
    // Reached after 40 full pages, so a history of exactly 20000 rows is refused too. The rows
    // gathered so far are dropped rather than passed off as the whole history.
    QJsonObject tooLong = errorResult(QStringLiteral("Hermes session history is too long to read"));
    co_return co_await RuntimeRequestFrame::answer(deps.sendToolResult, call.requestId, std::move(tooLong), false,
        token);
}

QCoro::Task<bool> HermesSessionHistory::readHermesSessionResult(HermesCall call, CancellationToken token)
{
    const Dependencies deps = m_deps;
    std::optional<net::HTTPRequest> request = sessionRequest(sessionTarget(call), std::nullopt);
    if (!request) {
        QJsonObject refusal = errorResult(invalidArguments());
        co_return co_await RuntimeRequestFrame::answer(deps.sendToolResult, call.requestId, std::move(refusal), false,
            token);
    }
    QJsonObject result;
    // Held outside the try block because co_await is not allowed inside a catch handler, and the
    // answer has to be awaited.
    std::exception_ptr failure;
    try {
        result = co_await deps.fetchSessionResult(std::move(*request), token);
    } catch (...) {
        failure = std::current_exception();
    }
    // The reader fails only when the call is cancelled, which answers
    // nothing; should it fail otherwise, the call still gets its one answer.
    if (failure && (isCancellationError(failure) || token.isCancelled()))
        co_return false;
    if (failure)
        result = errorResult(QStringLiteral("Hermes session recovery transport error"));
    // Success is taken from the result object itself and has to be read before the object is moved
    // into the answer.
    const bool succeeded = result.value(QLatin1StringView("status")) == QLatin1String("success");
    co_return co_await RuntimeRequestFrame::answer(deps.sendToolResult, call.requestId, std::move(result), succeeded,
        token);
}

} // namespace quorell
