#pragma once

// The wire fields of the records of AssetHandoffRecords.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "api/assets/AssetHandoffRecords.h"

namespace quorell {
namespace AssetsAPI {

inline auto SendToAgentResponse::jsonFields()
{
    return json::fields(json::required("source_asset_id", &SendToAgentResponse::sourceAssetId),
        json::required("brief_asset_id", &SendToAgentResponse::briefAssetId),
        json::required("source_status", &SendToAgentResponse::sourceStatus),
        json::required("source_reviewed", &SendToAgentResponse::sourceReviewed),
        json::required("target_thread_id", &SendToAgentResponse::targetThreadId),
        json::required("role_id", &SendToAgentResponse::roleId),
        json::required("turn_id", &SendToAgentResponse::turnId),
        json::required("turn_status", &SendToAgentResponse::turnStatus));
}

} // namespace AssetsAPI
} // namespace quorell
