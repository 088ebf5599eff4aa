/*
 * Writes the request bodies for saved AI connections and reads the replies into plain records.
 * Requests separate members that are always written from those left out when unset. Replies are
 * read member by member, and nested records are read through their own fromJson. The key probe and
 * the health check share one helper for their free-form details.
 */
#include "api/provideraccounts/ProviderAccountRecords.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"

namespace quorell::ProviderAccountsAPI {

namespace {

// Only the string members survive; other values are dropped without error,
// and an object without strings is an empty map, not an absent one.
std::optional<TextMap> readStringDetails(const json::Reader &r)
{
    const std::optional<QJsonObject> details = r.optional<QJsonObject>("details");
    if (!details)
        return std::nullopt;
    TextMap strings;
    // {"message": "bad key", "code": 401} keeps only "message", and {"code": 401} alone gives an
    // empty map. Callers therefore can't take a present map to mean that there is a message.
    for (auto it = details->begin(); it != details->end(); ++it) {
        if (it.value().isString())
            strings.insert(it.key(), it.value().toString());
    }
    return strings;
}

} // namespace

QJsonObject CreateProviderAccountRequest::toJson() const
{
    json::Writer w;
    w.always("provider", provider);
    w.always("api_key", apiKey);
    w.always("display_name", displayName);
    w.always("scopes", scopes);
    w.whenPresent("default_model", defaultModel);
    w.whenPresent("account_config", accountConfig);
    return w.object();
}

QJsonObject UpdateProviderAccountRequest::toJson() const
{
    json::Writer w;
    // Unset and empty differ: an optional holding an empty list or string is still set, so a
    // caller that wants a member left alone must leave the optional itself empty.
    w.whenPresent("display_name", displayName);
    w.whenPresent("scopes", scopes);
    w.whenPresent("api_key", apiKey);
    w.whenPresent("default_model", defaultModel);
    w.whenPresent("account_config", accountConfig);
    return w.object();
}

QJsonObject KeyProbeRequest::toJson() const
{
    json::Writer w;
    w.always("provider", provider);
    w.always("api_key", apiKey);
    // The probe's path names no saved connection, so any configuration the key needs has to travel
    // in this body.
    w.whenPresent("account_config", accountConfig);
    return w.object();
}

KeyProbeResponse KeyProbeResponse::fromJson(const json::Reader &r)
{
    return KeyProbeResponse{
        .provider = r.required<QString>("provider"),
        .status = r.required<QString>("status"),
        .details = readStringDetails(r),
        .checkedAt = r.required<QString>("checked_at"),
    };
}

HealthCheckResult HealthCheckResult::fromJson(const json::Reader &r)
{
    return HealthCheckResult{
        .accountId = r.required<QString>("account_id"),
        .status = r.required<QString>("status"),
        .details = readStringDetails(r),
        .checkedAt = r.required<QString>("checked_at"),
    };
}

QJsonObject SwitchServerTypeRequest::toJson() const
{
    json::Writer w;
    w.always("provider", provider);
    return w.object();
}

SwitchedAgent SwitchedAgent::fromJson(const json::Reader &r)
{
    // Either model may be missing, before or after the switch, so callers must check both; id and
    // name may not be missing.
    return SwitchedAgent{
        .id = r.required<QString>("id"),
        .name = r.required<QString>("name"),
        .previousModel = r.optional<QString>("previous_model"),
        .model = r.optional<QString>("model"),
    };
}

ServerTypeSwitch ServerTypeSwitch::fromJson(const json::Reader &r)
{
    // The agent list is required, so a reply that lacks it is not taken for a switch that changed
    // no agents.
    return ServerTypeSwitch{
        .account = r.required<ProviderAccount>("account"),
        .agents = r.required<QList<SwitchedAgent>>("agents"),
    };
}

ProviderModel ProviderModel::fromJson(const json::Reader &r)
{
    return ProviderModel{
        .id = r.required<QString>("id"),
        .name = r.required<QString>("name"),
        .provider = r.optional<QString>("provider"),
    };
}

} // namespace quorell::ProviderAccountsAPI
