#pragma once

#include "base/json/Codec.h"

namespace quorell {

// The reply of an endpoint that answers with nothing of interest.
struct EmptyResponse
{
    friend bool operator==(const EmptyResponse &, const EmptyResponse &) = default;
};

namespace json {

// Reads nothing: any JSON value but null is one (an object with or without
// keys, an array, a number); writes "{}".
template <>
struct Codec<EmptyResponse>
{
    static EmptyResponse read(const Value &, const Location &) { return {}; }
    static QJsonValue write(const EmptyResponse &) { return QJsonObject(); }
};

} // namespace json

} // namespace quorell
