#pragma once

// The wire fields of the records of AssetFanoutRecords.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "api/assets/AssetFanoutRecords.h"

namespace quorell {
namespace AssetsAPI {

inline auto FanoutChild::jsonFields()
{
    return json::fields(json::required("role_id", &FanoutChild::roleId),
        json::optional("thread_id", &FanoutChild::threadId), json::optional("turn_id", &FanoutChild::turnId),
        json::required("status", &FanoutChild::status), json::optional("error", &FanoutChild::error));
}

inline auto FanoutResponse::jsonFields()
{
    return json::fields(json::required("fanout_id", &FanoutResponse::fanoutId),
        json::required("source_asset_id", &FanoutResponse::sourceAssetId),
        json::optional("brief_asset_id", &FanoutResponse::briefAssetId),
        json::required("source_status", &FanoutResponse::sourceStatus),
        json::required("source_reviewed", &FanoutResponse::sourceReviewed),
        json::required("target_thread_id", &FanoutResponse::targetThreadId),
        json::required("status", &FanoutResponse::status), json::required("children", &FanoutResponse::children));
}

} // namespace AssetsAPI
} // namespace quorell
