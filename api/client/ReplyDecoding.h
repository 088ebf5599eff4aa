#pragma once

#include "api/client/APIDecodeMode.h"
#include "api/client/EmptyResponse.h"
#include "base/json/Codec.h"
#include "base/json/Document.h"
#include "base/json/Location.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonValue>
#include <QtCore/QList>

#include <optional>
#include <type_traits>

namespace quorell {

// Which of json's parsers reads a reply body: Qt's, or the fast one
// (json::decodeFast) for the large replies read often. Both read and fail
// alike.
enum class ReplyParser { qt, fast };

namespace detail {
// The decodingError of an empty body that the mode does not allow.
[[noreturn]] void throwEmptyBody(APIDecodeMode mode, bool replyIsEmptyResponse);
// Inside a catch handler: the JSONError in flight as APIError's
// decodingError; any other exception as it is.
[[noreturn]] void rethrowAsDecodingError();
// The body as a JSON array; nothing when it is not JSON or not an array.
std::optional<QJsonArray> parsedArray(const QByteArray &body);
// The objects and arrays of array: the elements that stand as documents of
// their own.
QJsonArray documentElements(const QJsonArray &array);
} // namespace detail

// A 2xx body as the reply type. An empty body is an EmptyResponse only under
// allowEmptyBody; otherwise the mode plays no part. Every failure is
// APIError's decodingError carrying the JSON error; dates read by the
// ISO 8601 rule of json's QDateTime codec.
template <typename T>
T decodeResponse(const QByteArray &body, APIDecodeMode mode, ReplyParser parser = ReplyParser::qt)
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
        return parser == ReplyParser::fast ? json::decodeFast<T>(body) : json::decode<T>(body);
    } catch (...) {
        detail::rethrowAsDecodingError();
    }
}

// A 2xx body as a list of T that one bad element does not spoil: when the
// whole array does not decode, each element is decoded on its own, and those
// that fail (bare strings, numbers, booleans
// and nulls among them) are dropped without a trace. A body that is not a
// JSON array fails with the whole-array error; no empty-body rule applies.
template <typename T>
QList<T> decodeResilientArray(const QByteArray &body, ReplyParser parser = ReplyParser::qt)
{
    try {
        return parser == ReplyParser::fast ? json::decodeFast<QList<T>>(body) : json::decode<QList<T>>(body);
    } catch (...) {
        json::rethrowUnlessJSONError();
        const std::optional<QJsonArray> array = detail::parsedArray(body);
        if (!array)
            detail::rethrowAsDecodingError(); // the whole-array error, still in flight
        return json::lossyElements<T>(detail::documentElements(*array), json::Location::root());
    }
}

} // namespace quorell
