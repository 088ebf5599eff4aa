#pragma once

namespace quorell {

// The null of a JSON value held in code (the any-JSON types that keep it).
struct JSONNull
{
    friend constexpr bool operator==(JSONNull, JSONNull) noexcept { return true; }
};

} // namespace quorell
