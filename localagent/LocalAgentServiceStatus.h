#pragma once

#include "base/json/RawValue.h"

#include <array>

namespace quorell {

// Where the local agent's relay connection stands.
enum class LocalAgentServiceStatus { disconnected, connecting, connected, error };

// Each case's raw value is its name.
constexpr auto rawValues(LocalAgentServiceStatus)
{
    using S = LocalAgentServiceStatus;
    return std::to_array<json::RawValue<S>>({
        {S::disconnected, "disconnected"},
        {S::connecting, "connecting"},
        {S::connected, "connected"},
        {S::error, "error"},
    });
}

} // namespace quorell
