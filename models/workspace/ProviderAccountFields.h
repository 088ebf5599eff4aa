#pragma once

// The wire fields of the records of ProviderAccount.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "models/workspace/ProviderAccount.h"

namespace quorell {

inline auto ProviderAccount::jsonFields()
{
    return json::fields(json::required("id", &ProviderAccount::id), json::optional("user_id", &ProviderAccount::userId),
        json::required("provider", &ProviderAccount::provider),
        json::optional("account_name", &ProviderAccount::accountName),
        json::required("display_name", &ProviderAccount::displayName),
        json::required("status", &ProviderAccount::status), json::required("scopes", &ProviderAccount::scopes),
        json::optional("default_model", &ProviderAccount::defaultModel),
        json::optional("is_healthy", &ProviderAccount::isHealthy),
        json::optional("last_health_check", &ProviderAccount::lastHealthCheck),
        json::optional("last_health_check_at", &ProviderAccount::lastHealthCheckAt),
        json::optional("quota_hint", &ProviderAccount::quotaHint),
        json::optional("created_at", &ProviderAccount::createdAt),
        json::optional("account_config", &ProviderAccount::accountConfig),
        json::optional("used_in", &ProviderAccount::usedIn),
        json::optional("usage_limits", &ProviderAccount::usageLimits),
        json::optional("needs_key", &ProviderAccount::needsKey));
}

} // namespace quorell
