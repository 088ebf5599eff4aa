#include "api/client/ReplyDecoding.h"

namespace quorell::detail {

void throwEmptyBody(APIDecodeMode mode, bool replyIsEmptyResponse)
{
    const QString description = mode == APIDecodeMode::allowEmptyBody && !replyIsEmptyResponse
        ? QStringLiteral("Empty response body is only allowed for EmptyResponse")
        : QStringLiteral("Empty response body is not allowed for decode mode ") + json::rawValue(mode);
    throwDecodingError(json::JSONError::invalidValue(QString(), description));
}

void throwDecodingError(const json::JSONError &error)
{
    throw APIError(apierror::DecodingError{std::make_shared<const json::JSONError>(error)});
}

} // namespace quorell::detail
