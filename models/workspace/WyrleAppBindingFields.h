#pragma once

// The wire fields of the records of WyrleAppBinding.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "models/workspace/WyrleAppBinding.h"

namespace quorell {

inline auto WyrleAppBinding::jsonFields()
{
    return json::fields(json::required("provider", &WyrleAppBinding::provider),
        json::required("connected_account_id", &WyrleAppBinding::connectedAccountId),
        json::required("display_name", &WyrleAppBinding::displayName),
        json::optional("external_login", &WyrleAppBinding::externalLogin),
        json::required("account_status", &WyrleAppBinding::accountStatus),
        json::required("access_mode", &WyrleAppBinding::accessMode),
        json::required("resource_config", &WyrleAppBinding::resourceConfig));
}

inline auto WyrleConnectedApps::jsonFields()
{
    return json::fields(json::required("bindings", &WyrleConnectedApps::bindings),
        json::required("accounts", &WyrleConnectedApps::accounts),
        json::required("kept_from_before", &WyrleConnectedApps::keptFromBefore),
        json::optional("members_total", &WyrleConnectedApps::membersTotal),
        json::optional("members_with_account", &WyrleConnectedApps::membersWithAccount));
}

} // namespace quorell
