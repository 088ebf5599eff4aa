#pragma once

#include "base/json/RawValue.h"

#include <array>

namespace quorell {

// Every case of an enumeration with a raw-string table, in the table's order.
template <json::RawValueEnum E>
constexpr auto allCases()
{
    constexpr auto table = rawValues(E{});
    std::array<E, table.size()> cases{};
    for (std::size_t i = 0; i < table.size(); ++i)
        cases[i] = table[i].value;
    return cases;
}

} // namespace quorell
