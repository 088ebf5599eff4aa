/*
 * Turns the user records into JSON and back. UserProfile, UserSettings and UserStats hand the work
 * to the field lists in UserFields.h, so one list drives both directions. User has no such list:
 * its reader and its writer name the keys separately and must be kept in step.
 */
#include "models/workspace/User.h"

#include "base/json/DescribedRecord.h"
#include "models/workspace/UserFields.h"
#include "base/json/Reader.h"
#include "base/json/Writer.h"

namespace quorell {

UserProfile UserProfile::fromJson(const json::Reader &r)
{
    return json::readFields<UserProfile>(r);
}
QJsonObject UserProfile::toJson() const
{
    return json::writeFields(*this);
}

UserSettings UserSettings::fromJson(const json::Reader &r)
{
    return json::readFields<UserSettings>(r);
}
QJsonObject UserSettings::toJson() const
{
    return json::writeFields(*this);
}

// Written by hand: the profile may come as an object or as its JSON text.
User User::fromJson(const json::Reader &r)
{
    // Designated initializers must follow the order in which User declares its members; a member
    // left out here would silently keep its default.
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
    // The two keys that fromJson requires are written with always, its optional ones with
    // whenPresent.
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
    return json::readFields<UserStats>(r);
}
QJsonObject UserStats::toJson() const
{
    return json::writeFields(*this);
}

} // namespace quorell
