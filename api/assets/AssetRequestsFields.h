#pragma once

// The wire fields of the records of AssetRequests.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "api/assets/AssetRequests.h"

namespace quorell {

inline auto AssetReconciliationFailure::jsonFields()
{
    return json::fields(json::required("asset_id", &AssetReconciliationFailure::assetId),
        json::required("error_code", &AssetReconciliationFailure::errorCode),
        json::required("is_retryable", &AssetReconciliationFailure::isRetryable));
}

inline auto AssetReconciliationResult::jsonFields()
{
    return json::fields(json::required("scanned", &AssetReconciliationResult::scanned),
        json::required("reconciled", &AssetReconciliationResult::reconciled),
        json::required("failed", &AssetReconciliationResult::failed),
        json::required("remaining", &AssetReconciliationResult::remaining),
        json::valueOr("terminal_failed", &AssetReconciliationResult::terminalFailed, 0),
        json::valueOr("failures", &AssetReconciliationResult::failures, {}));
}

} // namespace quorell
