#pragma once

namespace quorell {

// The null of a JSON value held in code (the any-JSON types that keep it).
struct JsonNull
{
    friend constexpr bool operator==(JsonNull, JsonNull) noexcept { return true; }
};

} // namespace quorell
