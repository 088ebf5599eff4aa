#pragma once

#include "base/json/RawValue.h"

#include <array>

namespace quorell {

// How a 2xx reply body is decoded. The array modes belong to the array
// request operation; the single-value operation refuses them.
enum class APIDecodeMode {
    strict,         // one JSON value; an empty body is an error
    allowEmptyBody, // as strict, but an empty body is an EmptyResponse
    strictArray,    // an array whose every element decodes
    resilientArray, // the elements of an array that decode
};

// The case names, as messages quote them.
constexpr auto rawValues(APIDecodeMode)
{
    return std::to_array<json::RawValue<APIDecodeMode>>({{APIDecodeMode::strict, "strict"},
        {APIDecodeMode::allowEmptyBody, "allowEmptyBody"}, {APIDecodeMode::strictArray, "strictArray"},
        {APIDecodeMode::resilientArray, "resilientArray"}});
}

} // namespace quorell
