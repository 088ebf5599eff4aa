#pragma once

#include "base/json/RawValue.h"

#include <array>

namespace quorell {

// The appearance the person chose for the whole app.
enum class RoomAppearance { system, light, dark };

constexpr auto rawValues(RoomAppearance)
{
    return std::to_array<json::RawValue<RoomAppearance>>(
        {{RoomAppearance::system, "system"}, {RoomAppearance::light, "light"}, {RoomAppearance::dark, "dark"}});
}

} // namespace quorell
