#pragma once

// The wire fields of the records of WyrleProviderAccounts.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "models/workspace/WyrleProviderAccounts.h"

namespace quorell {

inline auto WyrleProviderAccount::jsonFields()
{
    return json::fields(json::required("id", &WyrleProviderAccount::id),
        json::required("provider", &WyrleProviderAccount::provider),
        json::required("display_name", &WyrleProviderAccount::displayName),
        json::required("status", &WyrleProviderAccount::status), json::required("on", &WyrleProviderAccount::on),
        json::required("agents", &WyrleProviderAccount::agents),
        json::optional("needs_key", &WyrleProviderAccount::needsKey));
}

inline auto WyrleProviderAccounts::jsonFields()
{
    return json::fields(json::required("accounts", &WyrleProviderAccounts::accounts),
        json::required("kept_from_before", &WyrleProviderAccounts::keptFromBefore));
}

} // namespace quorell
