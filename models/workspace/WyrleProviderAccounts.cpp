#include "models/workspace/WyrleProviderAccounts.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"
#include "models/workspace/ProviderAccount.h"

namespace quorell {

WyrleProviderAccount WyrleProviderAccount::fromJson(const json::Reader &r)
{
    return WyrleProviderAccount{
        .id = r.required<QString>("id"),
        .provider = r.required<QString>("provider"),
        .displayName = r.required<QString>("display_name"),
        .status = r.required<QString>("status"),
        .on = r.required<bool>("on"),
        .agents = r.required<QStringList>("agents"),
        .needsKey = r.optional<bool>("needs_key"),
    };
}

QJsonObject WyrleProviderAccount::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.always("provider", provider);
    w.always("display_name", displayName);
    w.always("status", status);
    w.always("on", on);
    w.always("agents", agents);
    w.whenPresent("needs_key", needsKey);
    return w.object();
}

bool WyrleProviderAccount::keyRejected() const
{
    return ProviderAccount::invalidStatuses().contains(ProviderAccount::normalized(status)) || needsKey.value_or(false);
}

WyrleProviderAccounts WyrleProviderAccounts::fromJson(const json::Reader &r)
{
    return WyrleProviderAccounts{
        .accounts = r.required<QList<WyrleProviderAccount>>("accounts"),
        .keptFromBefore = r.required<bool>("kept_from_before"),
    };
}

QJsonObject WyrleProviderAccounts::toJson() const
{
    json::Writer w;
    w.always("accounts", accounts);
    w.always("kept_from_before", keptFromBefore);
    return w.object();
}

} // namespace quorell
