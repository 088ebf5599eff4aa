#pragma once

// The wire fields of the records of AutomationGrant.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "models/tasks/AutomationGrant.h"

namespace quorell {

inline auto GrantItem::jsonFields()
{
    return json::fields(json::required("id", &GrantItem::id), json::required("name", &GrantItem::name),
        json::optional("provider", &GrantItem::provider), json::optional("tools", &GrantItem::tools));
}

inline auto GrantHoldings::Removed::jsonFields()
{
    return json::fields(json::required("provider_accounts", &Removed::providerAccounts),
        json::required("connected_apps", &Removed::connectedApps), json::required("mcp_servers", &Removed::mcpServers));
}

inline auto GrantHoldings::jsonFields()
{
    return json::fields(json::required("provider_accounts", &GrantHoldings::providerAccounts),
        json::required("connected_apps", &GrantHoldings::connectedApps),
        json::required("mcp_servers", &GrantHoldings::mcpServers), json::required("tools", &GrantHoldings::tools),
        json::required("removed", &GrantHoldings::removed));
}

inline auto AutomationInfo::jsonFields()
{
    return json::fields(json::required("status", &AutomationInfo::status),
        json::optional("expires_at", &AutomationInfo::expiresAt), json::optional("key_id", &AutomationInfo::keyId),
        json::optional("holds", &AutomationInfo::holds));
}

} // namespace quorell
