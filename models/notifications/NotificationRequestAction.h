#pragma once

#include "base/json/RawValue.h"

#include <array>

namespace quorell {

// The user's answer to a request that a notification carries.
enum class NotificationRequestAction { approve, deny };

constexpr auto rawValues(NotificationRequestAction)
{
    return std::to_array<json::RawValue<NotificationRequestAction>>(
        {{NotificationRequestAction::approve, "approve"}, {NotificationRequestAction::deny, "deny"}});
}

} // namespace quorell
