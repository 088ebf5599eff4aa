#pragma once

// The wire fields of the records of AssetAppSendRecords.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "api/assets/AssetAppSendRecords.h"

namespace quorell {
namespace AssetsAPI {

inline auto AppSendResult::jsonFields()
{
    return json::fields(json::required("status", &AppSendResult::status), json::required("app", &AppSendResult::app),
        json::optional("external_url", &AppSendResult::externalURL));
}

inline auto SlackDraftAnswer::jsonFields()
{
    return json::fields(json::required("draft_id", &SlackDraftAnswer::draftId),
        json::required("status", &SlackDraftAnswer::status), json::optional("error_code", &SlackDraftAnswer::errorCode),
        json::optional("external_url", &SlackDraftAnswer::externalURL));
}

} // namespace AssetsAPI
} // namespace quorell
