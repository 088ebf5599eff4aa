#include "models/workspace/User.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"

namespace quorell {

UserProfile UserProfile::fromJson(const json::Reader &r)
{
    return UserProfile{
        .organization = r.optional<QString>("organization"),
        .role = r.optional<QString>("role"),
        .bio = r.optional<QString>("bio"),
        .avatarUrl = r.optional<QString>("avatar_url"),
    };
}

QJsonObject UserProfile::toJson() const
{
    json::Writer w;
    w.whenPresent("organization", organization);
    w.whenPresent("role", role);
    w.whenPresent("bio", bio);
    w.whenPresent("avatar_url", avatarUrl);
    return w.object();
}

UserSettings UserSettings::fromJson(const json::Reader &r)
{
    return UserSettings{
        .theme = r.optional<QString>("theme"),
        .language = r.optional<QString>("language"),
        .notifications = r.optional<bool>("notifications"),
        .hasCompletedOnboarding = r.optional<bool>("has_completed_onboarding"),
        .animatedBackgrounds = r.optional<bool>("animated_backgrounds"),
        .approvalExpiry = r.optional<QString>("approval_expiry"),
        .liveActivity = r.optional<QString>("live_activity"),
    };
}

QJsonObject UserSettings::toJson() const
{
    json::Writer w;
    w.whenPresent("theme", theme);
    w.whenPresent("language", language);
    w.whenPresent("notifications", notifications);
    w.whenPresent("has_completed_onboarding", hasCompletedOnboarding);
    w.whenPresent("animated_backgrounds", animatedBackgrounds);
    w.whenPresent("approval_expiry", approvalExpiry);
    w.whenPresent("live_activity", liveActivity);
    return w.object();
}

User User::fromJson(const json::Reader &r)
{
    return User{
        .id = r.required<QString>("id"),
        .email = r.required<QString>("email"),
        .name = r.optional<QString>("name"),
        .profile = r.objectOrJsonText<UserProfile>("profile"),
        .settings = r.objectOrJsonText<UserSettings>("settings"),
        .createdAt = r.optional<QDateTime>("created_at"),
        .updatedAt = r.optional<QDateTime>("updated_at"),
    };
}

QJsonObject User::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.always("email", email);
    w.whenPresent("name", name);
    w.whenPresent("profile", profile);
    w.whenPresent("settings", settings);
    w.whenPresent("created_at", createdAt);
    w.whenPresent("updated_at", updatedAt);
    return w.object();
}

UserStats UserStats::fromJson(const json::Reader &r)
{
    return UserStats{
        .sessionsCount = r.required<qint64>("sessions_count"),
        .messagesCount = r.required<qint64>("messages_count"),
        .totalCost = r.required<double>("total_cost"),
        .totalTokens = r.required<qint64>("total_tokens"),
    };
}

QJsonObject UserStats::toJson() const
{
    json::Writer w;
    w.always("sessions_count", sessionsCount);
    w.always("messages_count", messagesCount);
    w.always("total_cost", totalCost);
    w.always("total_tokens", totalTokens);
    return w.object();
}

} // namespace quorell
