#pragma once

// The wire fields of the records of ActivityResponse.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "models/activity/ActivityResponse.h"

namespace quorell {

inline auto ActivityBudgetAlert::jsonFields()
{
    return json::fields(json::valueOr("provider", &ActivityBudgetAlert::provider, QStringLiteral("unknown")),
        json::valueOr("threshold_percentage", &ActivityBudgetAlert::thresholdPercentage, 0),
        json::valueOr("usage_at_alert", &ActivityBudgetAlert::usageAtAlert, 0),
        json::valueOr("budget_amount", &ActivityBudgetAlert::budgetAmount, 0),
        json::valueOr("alert_sent_at", &ActivityBudgetAlert::alertSentAt, QString()));
}

} // namespace quorell
