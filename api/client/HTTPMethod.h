#pragma once

#include "base/json/RawValue.h"

#include <QtCore/QHashFunctions>

#include <array>

namespace quorell {

// `delete_` because `delete` is a keyword; its raw value is "DELETE".
enum class HTTPMethod { get, post, put, delete_, patch };

// The raw value is what goes on the wire; fromRawValue<HTTPMethod> accepts
// exactly these upper-case texts.
constexpr auto rawValues(HTTPMethod)
{
    return std::to_array<json::RawValue<HTTPMethod>>({{HTTPMethod::get, "GET"}, {HTTPMethod::post, "POST"},
        {HTTPMethod::put, "PUT"}, {HTTPMethod::delete_, "DELETE"}, {HTTPMethod::patch, "PATCH"}});
}

inline size_t qHash(HTTPMethod method, size_t seed = 0) noexcept
{
    return qHash(json::rawValue(method), seed);
}

} // namespace quorell
