#pragma once

#include "base/json/RawValue.h"

#include <array>
#include <cstddef>

namespace quorell {

// What a wyrle's agents may do in a bound app or MCP server. Any other JSON
// value fails the record that holds it. Every case, in this order:
// allCases<WyrleAppAccessMode>() (models/common/EnumCases.h).
enum class WyrleAppAccessMode { readOnly, readWrite };
constexpr auto rawValues(WyrleAppAccessMode)
{
    return std::to_array<json::RawValue<WyrleAppAccessMode>>(
        {{WyrleAppAccessMode::readOnly, "read_only"}, {WyrleAppAccessMode::readWrite, "read_write"}});
}

size_t qHash(WyrleAppAccessMode mode, size_t seed = 0);

} // namespace quorell
