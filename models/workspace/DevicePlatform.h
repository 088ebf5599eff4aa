#pragma once

#include "base/json/RawValue.h"

#include <array>

namespace quorell {

// The kinds of device a user signs in from.
enum class DevicePlatform { iphone, ipad, mac };

constexpr auto rawValues(DevicePlatform)
{
    return std::to_array<json::RawValue<DevicePlatform>>({
        {DevicePlatform::iphone, "iphone"},
        {DevicePlatform::ipad, "ipad"},
        {DevicePlatform::mac, "mac"},
    });
}

} // namespace quorell
