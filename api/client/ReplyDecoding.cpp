/*
 * Builds the errors that the decoding templates throw and splits an array body into elements that
 * can be decoded one by one.
 */
#include "api/client/ReplyDecoding.h"

#include "api/client/APIError.h"
#include "base/json/JSONError.h"

namespace quorell::detail {

namespace {
[[noreturn]] void throwDecodingError(const json::JSONError &error)
{
    throw APIError(apierror::DecodingError{std::make_shared<const json::JSONError>(error)});
}
} // namespace

void throwEmptyBody(APIDecodeMode mode, bool replyIsEmptyResponse)
{
    // An empty body under allowEmptyBody gets here only for another reply type, hence the first
    // text; under any other mode the text names that mode.
    const QString description = mode == APIDecodeMode::allowEmptyBody && !replyIsEmptyResponse
        ? QStringLiteral("Empty response body is only allowed for EmptyResponse")
        : QStringLiteral("Empty response body is not allowed for decode mode ") + json::rawValue(mode);
    throwDecodingError(json::JSONError::invalidValue(QString(), description));
}

void rethrowAsDecodingError()
{
    try {
        // Raises the exception in flight again, so a call outside a catch handler would end the
        // program.
        throw;
    } catch (const json::JSONError &error) {
        throwDecodingError(error);
    }
}

std::optional<QJsonArray> parsedArray(const QByteArray &body)
{
    try {
        const QJsonValue value = json::parse(body);
        if (value.isArray())
            return value.toArray();
    } catch (const json::JSONError &) {
    }
    // Swallowing the parse error here leaves the caller's outer exception current, which
    // decodeResilientArray still needs to rethrow.
    return std::nullopt;
}

QJsonArray documentElements(const QJsonArray &array)
{
    QJsonArray documents;
    for (const QJsonValue &element : array) {
        if (element.isObject() || element.isArray())
            documents.append(element);
    }
    return documents;
}

} // namespace quorell::detail
