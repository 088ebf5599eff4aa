#pragma once

// The wire fields of the records of User.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "models/workspace/User.h"

namespace quorell {

inline auto UserProfile::jsonFields()
{
    return json::fields(json::optional("organization", &UserProfile::organization),
        json::optional("role", &UserProfile::role), json::optional("bio", &UserProfile::bio),
        json::optional("avatar_url", &UserProfile::avatarUrl));
}

inline auto UserSettings::jsonFields()
{
    return json::fields(json::optional("theme", &UserSettings::theme),
        json::optional("language", &UserSettings::language),
        json::optional("notifications", &UserSettings::notifications),
        json::optional("has_completed_onboarding", &UserSettings::hasCompletedOnboarding),
        json::optional("animated_backgrounds", &UserSettings::animatedBackgrounds),
        json::optional("approval_expiry", &UserSettings::approvalExpiry),
        json::optional("live_activity", &UserSettings::liveActivity));
}

inline auto UserStats::jsonFields()
{
    return json::fields(json::required("sessions_count", &UserStats::sessionsCount),
        json::required("messages_count", &UserStats::messagesCount),
        json::required("total_cost", &UserStats::totalCost), json::required("total_tokens", &UserStats::totalTokens));
}

} // namespace quorell
