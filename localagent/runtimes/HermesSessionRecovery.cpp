/*
 * Finds the final assistant message in a session reply and checks it against text that was already
 * streamed. fetchHermesSessionResult sends the request and readReply turns the response into a
 * SessionResult, which holds a JSON result with the answer cut to answerLimit and, beside it, the
 * uncut text. recoveredSessionAnswer takes that pair and either returns the cut answer or throws.
 * recoveredAssistantAnswer does the same search on a reply the caller already has.
 */
#include "localagent/runtimes/HermesSessionRecovery.h"

#include "base/async/CancellationError.h"
#include "base/text/Scalars.h"
#include "base/text/Whitespace.h"
#include "localagent/runtimes/HermesSessionRecoveryError.h"
#include "localagent/runtimes/HermesSessionRows.h"
#include "localagent/runtimes/RuntimeRequestFrame.h"
#include "platform/net/HTTPTransport.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>

#include <algorithm>

namespace quorell::HermesSessionRecovery {

namespace {

constexpr int notFoundStatus = 404;

// The content of the last assistant message that is not blank, uncut.
std::optional<QString> assistantAnswer(const QJsonObject &reply)
{
    const std::optional<QJsonArray> messages = HermesSessionRows::hermesSessionMessages(reply);
    if (!messages)
        return std::nullopt;
    // Searched from the end, so the latest fitting message wins; entries that are not objects
    // become empty ones and fail the role test.
    for (qsizetype index = messages->size() - 1; index >= 0; --index) {
        const QJsonObject message = messages->at(index).toObject();
        const QJsonValue role = message.value(QStringLiteral("role"));
        if (!role.isString() || role.toString().toLower() != QLatin1StringView("assistant"))
            continue;
        const QJsonValue content = message.value(QStringLiteral("content"));
        if (!content.isString() || text::isBlank(content.toString()))
            continue;
        return content.toString();
    }
    return std::nullopt;
}

SessionResult unavailable()
{
    return {RuntimeRequestFrame::successResult(QJsonObject{{QStringLiteral("available"), false}}), std::nullopt};
}

SessionResult transportFailure()
{
    return {RuntimeRequestFrame::errorResult(QStringLiteral("Hermes session recovery transport error")), std::nullopt};
}

SessionResult httpFailure(int status)
{
    return {RuntimeRequestFrame::httpErrorResult(QStringLiteral("Hermes session recovery HTTP error"), status),
        std::nullopt};
}

SessionResult readReply(const net::HTTPResponse &response, const CancellationToken &token)
{
    if (response.status == notFoundStatus)
        return unavailable();
    if (!RuntimeRequestFrame::isSuccessStatus(response.status))
        return httpFailure(response.status);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(response.body, &error);
    if (error.error != QJsonParseError::NoError) {
        // A cancelled call must end as cancelled, so this is tested before the bad body is
        // reported as a transport failure.
        token.throwIfCancelled();
        return transportFailure();
    }
    // Well-formed JSON such as [] lands here with a success status, so the HTTP error may name
    // 200.
    if (!document.isObject())
        return httpFailure(response.status);
    std::optional<QString> whole = assistantAnswer(document.object());
    QJsonObject answer{{QStringLiteral("available"), whole.has_value()}};
    // Without an answer the result is still a success, with available false and no answer key.
    if (whole)
        answer.insert(QStringLiteral("answer"), text::truncatedToScalars(*whole, answerLimit));
    return {RuntimeRequestFrame::successResult(answer), std::move(whole)};
}

[[noreturn]] void fail(HermesSessionRecoveryError::Code code)
{
    throw HermesSessionRecoveryError(code);
}

} // namespace

bool hasUnicodeScalarPrefix(QStringView prefix, QStringView text)
{
    // Comparing UTF-16 units is not enough. If the prefix ends in D83D and the text goes on with
    // DE00, startsWith holds, yet the two units form one character and the result is false.
    if (!text.startsWith(prefix))
        return false;
    // A prefix that stops between the halves of a pair stops inside a scalar.
    return prefix.isEmpty() || !prefix.back().isHighSurrogate() || text.size() == prefix.size()
        || !text[prefix.size()].isLowSurrogate();
}

std::optional<QString> recoveredAssistantAnswer(const QJsonObject &reply, qsizetype limit)
{
    if (limit <= 0 || reply.isEmpty())
        return std::nullopt;
    const std::optional<QString> answer = assistantAnswer(reply);
    if (!answer)
        return std::nullopt;
    // The caller can lower the limit but not raise it above answerLimit.
    return text::truncatedToScalars(*answer, std::min(limit, answerLimit));
}

QCoro::Task<SessionResult> fetchHermesSessionResult(net::HTTPTransport &transport, net::HTTPRequest request,
    CancellationToken token)
{
    const RuntimeRequestFrame::Exchange exchange =
        co_await RuntimeRequestFrame::exchange(transport, std::move(request), token);
    if (exchange.failure) {
        // Cancellation is rethrown as it came; other failures become a result, unless the token
        // has fired in the meantime.
        if (isCancelled(exchange.failure))
            std::rethrow_exception(exchange.failure);
        token.throwIfCancelled();
        co_return transportFailure();
    }
    co_return readReply(*exchange.response, token);
}

QString recoveredSessionAnswer(const SessionResult &session, const QString &streamedText)
{
    const QJsonObject &result = session.result;
    if (result.value(QStringLiteral("status")).toString() != QLatin1StringView("success"))
        fail(HermesSessionRecoveryError::Code::answerUnavailable);
    const QJsonValue response = result.value(QStringLiteral("response"));
    const QJsonValue available = response.toObject().value(QStringLiteral("available"));
    // This also catches the 404 result, which has the status "success" but available false.
    if (!response.isObject() || !available.isBool() || !available.toBool())
        fail(HermesSessionRecoveryError::Code::answerUnavailable);
    const QJsonValue answer = response.toObject().value(QStringLiteral("answer"));
    if (!answer.isString() || text::isBlank(answer.toString()))
        fail(HermesSessionRecoveryError::Code::answerUnavailable);
    // The streamed text may be longer than the cut answer, so it is compared with the uncut one
    // where there is one; against the cut text a long but matching stream would look diverged.
    const QString whole = session.wholeAnswer.value_or(answer.toString());
    if (!streamedText.isEmpty() && !hasUnicodeScalarPrefix(streamedText, whole))
        fail(HermesSessionRecoveryError::Code::outputDiverged);
    return answer.toString();
}

} // namespace quorell::HermesSessionRecovery
