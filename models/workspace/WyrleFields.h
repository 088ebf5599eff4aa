#pragma once

// The wire fields of the records of Wyrle.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "models/workspace/Wyrle.h"

namespace quorell {

inline auto WyrleSettings::jsonFields()
{
    return json::fields(json::optional("default_memory_policy", &WyrleSettings::defaultMemoryPolicy),
        json::optional("budget_caps", &WyrleSettings::budgetCaps),
        json::optional("auto_route_enabled", &WyrleSettings::autoRouteEnabled),
        json::optional("preferred_surfaces", &WyrleSettings::preferredSurfaces),
        json::optional("notification_privacy", &WyrleSettings::notificationPrivacy));
}

} // namespace quorell
