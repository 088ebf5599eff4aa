#pragma once

// The wire fields of the records of Usage.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "models/workspace/Usage.h"

namespace quorell {

inline auto BudgetResponse::jsonFields()
{
    return json::fields(json::required("id", &BudgetResponse::id), json::required("owner_id", &BudgetResponse::ownerId),
        json::required("provider", &BudgetResponse::provider), json::required("amount_usd", &BudgetResponse::amountUsd),
        json::required("hard_cap", &BudgetResponse::hardCap), json::required("alerts", &BudgetResponse::alerts),
        json::required("active", &BudgetResponse::active), json::required("created_at", &BudgetResponse::createdAt),
        json::optional("updated_at", &BudgetResponse::updatedAt));
}

} // namespace quorell
