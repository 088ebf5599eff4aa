/*
 * Sends one chat-completions request and passes the JSON events of the streamed reply on as chunks
 * of a tool call. Endpoint and key are checked before the transport is opened. A single loop then
 * takes pieces from the stream, cuts them into lines with BoundedLineSplitter, sorts each line
 * into skip, end or event, and waits for a chunk to be sent before it reads the next line.
 * Failures go through answerFailure, which stays silent once the token is cancelled.
 */
#include "localagent/inference/ChatCompletionStream.h"

#include "base/error/Error.h"
#include "base/text/UTF8.h"
#include "base/text/Whitespace.h"
#include "base/time/Clock.h"
#include "localagent/dispatch/ToolCallArguments.h"
#include "localagent/inference/AllowedEndpointURL.h"
#include "localagent/inference/BoundedLineSplitter.h"
#include "platform/logging/LoggingCategory.h"
#include "platform/net/HTTPRequest.h"
#include "platform/net/HTTPStream.h"
#include "platform/net/HTTPTransport.h"
#include "platform/net/TransportError.h"
#include "platform/net/URLPath.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>
#include <QtCore/QList>
#include <QtCore/QStringList>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <variant>

namespace quorell {

namespace {

QUORELL_LOGGING_CATEGORY(lcInference, "localagent.inference")

using ToolCallArguments::errorResult;
using ToolCallArguments::stringArgument;

// What one line of the reply asks for.
struct SkipLine
{};
struct EndOfStream
{};
using StreamLine = std::variant<SkipLine, EndOfStream, QJsonObject>;

// The guard judges the base URL also as the call wrote it ("base_url"):
// parsing has already rewritten a numeric host such as "127.1" or
// "0x7f.0.0.1" into the address it reads there.
bool isAllowedProviderEndpoint(const QUrl &baseUrl, const QJsonObject &arguments)
{
    const std::optional<QString> written = stringArgument(arguments, QLatin1StringView("base_url"));
    // Both forms must pass; without a "base_url" text the parsed URL alone decides.
    return isAllowedEndpointURL(baseUrl) && (!written || isAllowedEndpointURL(*written));
}

// A line that is not strict UTF-8, has no "data:" prefix or holds no JSON object is skipped, so
// one bad line does not end the stream.
StreamLine readStreamLine(QByteArrayView bytes)
{
    const std::optional<QString> text = text::strictUtf8(bytes, text::InitialBom::kept);
    if (!text)
        return SkipLine{};
    const QString line = text::trimWhitespaceAndNewlines(*text);
    if (!line.startsWith(QLatin1String("data:")))
        return SkipLine{};
    // Five is the length of "data:". Both "data:[DONE]" and "data: [DONE]" leave "[DONE]" here.
    const QString data = text::trimSpacesAndTabs(QStringView(line).sliced(5));
    if (data == QLatin1String("[DONE]"))
        return EndOfStream{};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return SkipLine{};
    return document.object();
}

// A key that would change the request's head if written into a header.
bool holdsControlCharacter(const QString &key)
{
    // Covers CR and LF, which would end the header line, and also tab and DEL.
    return std::any_of(key.cbegin(), key.cend(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

net::HTTPRequest chatCompletionRequest(const QUrl &baseUrl, const QJsonObject &body,
    const std::optional<QString> &apiKey, const ChatCompletionStream::Dependencies &deps)
{
    net::HTTPRequest request;
    request.method = QByteArrayLiteral("POST");
    request.url = net::appendingPathSegments(baseUrl,
        {QStringLiteral("v1"), QStringLiteral("chat"), QStringLiteral("completions")});
    request.headers.set(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json"));
    if (apiKey && !apiKey->isEmpty())
        request.headers.set(QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + apiKey->toUtf8());
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    request.transferTimeout = deps.transferTimeout;
    // The head may take as long as the whole exchange; the body is held to
    // the same limit between its pieces.
    request.deadline = deps.timeLimit;
    return request;
}

// The error result of a failure, unless the call was cancelled.
QCoro::Task<bool> answerFailure(ChatCompletionStream::Dependencies deps, QString requestId, QString message,
    CancellationToken token)
{
    // The result is false on both paths, so callers can return it as their own.
    if (token.isCancelled())
        co_return false;
    QJsonObject result = errorResult(message);
    co_await deps.sendToolResult(std::move(requestId), std::move(result), token);
    co_return false;
}

} // namespace

QJsonObject chatCompletionRequestBody(const QJsonObject &payload)
{
    const QJsonValue model = payload.value(QLatin1StringView("model"));
    if (!model.isString())
        return payload;
    const QString name = model.toString().toLower();
    if (name != QLatin1String("openclaw-agent") && name != QLatin1String("openclaw-default"))
        return payload;
    // The other fields of the payload stay as they are in the copy.
    QJsonObject body = payload;
    body.insert(QLatin1StringView("model"), QStringLiteral("openclaw"));
    return body;
}

QCoro::Task<bool> ChatCompletionStream::streamChatCompletion(QString requestId, QUrl baseUrl, QJsonObject body,
    QJsonObject arguments, CancellationToken token)
{
    // The call needs nothing of this object once it has started.
    const Dependencies deps = m_deps;
    if (!isAllowedProviderEndpoint(baseUrl, arguments))
        co_return co_await answerFailure(deps, std::move(requestId), QStringLiteral("Blocked provider endpoint"),
            token);
    const std::optional<QString> apiKey = stringArgument(arguments, QLatin1StringView("api_key"));
    if (apiKey && holdsControlCharacter(*apiKey))
        co_return co_await answerFailure(deps, std::move(requestId), QStringLiteral("Invalid arguments"), token);

    const Clock::Instant started = deps.clock.monotonicNow();
    net::HTTPRequest request = chatCompletionRequest(baseUrl, body, apiKey, deps);
    std::unique_ptr<net::HTTPStream> stream;
    // C++ allows no co_await inside a catch handler, so the exception is kept here and answered
    // after the handler has ended.
    std::exception_ptr failure;
    try {
        stream = co_await deps.transport.open(std::move(request), token);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        QString message = errorMessage(failure);
        co_return co_await answerFailure(deps, std::move(requestId), std::move(message), token);
    }
    // A status such as 199 or 300 fails the call. The body is not read, and the stream is released
    // before the answer is sent.
    if (stream->status() < 200 || stream->status() > 299) {
        QString status = QStringLiteral("HTTP ") + QString::number(stream->status());
        stream.reset();
        co_return co_await answerFailure(deps, std::move(requestId), std::move(status), token);
    }

    BoundedLineSplitter splitter(maximumLineBytes);
    bool ended = false;
    while (!ended) {
        std::optional<QByteArray> bytes;
        try {
            bytes = co_await stream->next();
        } catch (...) {
            failure = std::current_exception();
        }
        // Checked after each wait, the one that reports the end of the body included, so a reply
        // that finishes past the limit still fails as timed out. A failure already caught keeps
        // its own message.
        if (!failure && deps.clock.monotonicNow() - started > deps.timeLimit)
            failure = std::make_exception_ptr(net::TransportError(net::TransportError::Code::timedOut));
        if (failure) {
            stream.reset();
            QString message = errorMessage(failure);
            co_return co_await answerFailure(deps, std::move(requestId), std::move(message), token);
        }
        QList<QByteArray> lines;
        if (bytes) {
            lines = splitter.feed(*bytes);
        } else {
            // No more bytes will come. A last line without a break is still read, and the loop
            // ends once it has been handled.
            if (std::optional<QByteArray> last = splitter.finish())
                lines.append(std::move(*last));
            ended = true;
        }
        for (const QByteArray &line : std::as_const(lines)) {
            // One piece can hold many lines, and sending each may take a while, so cancellation is
            // looked at before each line and not just once a piece.
            if (token.isCancelled())
                co_return false;
            StreamLine read = readStreamLine(line);
            if (std::holds_alternative<EndOfStream>(read)) {
                // "[DONE]" ends both loops: break leaves the rest of this piece unread, and the
                // flag keeps the outer loop from asking for another.
                ended = true;
                break;
            }
            if (auto *event = std::get_if<QJsonObject>(&read)) {
                QJsonObject chunk = std::move(*event);
                co_await deps.sendToolResultChunk(requestId, std::move(chunk), token);
            }
        }
    }
    // Released before the closing result goes out, so the stream is not held while that is being
    // sent.
    stream.reset();
    if (splitter.droppedLines() > 0)
        qCWarning(lcInference, "A model stream had %d lines over %lld bytes, which were left out",
            splitter.droppedLines(), static_cast<long long>(maximumLineBytes));
    // A cancellation during the last chunk or the last read must not be followed by a success
    // result.
    if (token.isCancelled())
        co_return false;
    QJsonObject success{{QStringLiteral("status"), QStringLiteral("success")}};
    co_await deps.sendToolResult(requestId, std::move(success), token);
    co_return true;
}

} // namespace quorell
