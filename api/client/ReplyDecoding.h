#pragma once

#include "api/client/APIDecodeMode.h"
#include "api/client/APIError.h"
#include "api/client/EmptyResponse.h"
#include "base/json/Document.h"

#include <QtCore/QByteArray>

#include <type_traits>

namespace quorell {

namespace detail {
// The decodingError of an empty body that the mode does not allow.
[[noreturn]] void throwEmptyBody(APIDecodeMode mode, bool replyIsEmptyResponse);
[[noreturn]] void throwDecodingError(const json::JSONError &error);
} // namespace detail

// A 2xx body as the reply type. An empty body is an EmptyResponse only under
// allowEmptyBody; otherwise the mode plays no part. Every failure is
// APIError's decodingError carrying the JSON error; dates read by the
// ISO 8601 rule of json's QDateTime codec.
template<typename T>
T decodeResponse(const QByteArray &body, APIDecodeMode mode)
{
    constexpr bool isEmptyResponse = std::is_same_v<T, EmptyResponse>;
    if (body.isEmpty()) {
        if constexpr (isEmptyResponse) {
            if (mode == APIDecodeMode::allowEmptyBody)
                return EmptyResponse{};
        }
        detail::throwEmptyBody(mode, isEmptyResponse);
    }
    try {
        return json::decode<T>(body);
    } catch (const json::JSONError &error) {
        detail::throwDecodingError(error);
    }
}

} // namespace quorell
