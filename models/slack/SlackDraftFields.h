#pragma once

// The wire fields of the records of SlackDraft.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "models/slack/SlackDraft.h"

namespace quorell {

inline auto SlackDraft::jsonFields()
{
    return json::fields(json::required("id", &SlackDraft::id), json::required("wyrle_id", &SlackDraft::wyrleId),
        json::optional("thread_id", &SlackDraft::threadId), json::required("channel_id", &SlackDraft::channelId),
        json::required("channel_name", &SlackDraft::channelName), json::optional("thread_ts", &SlackDraft::threadTs),
        json::optional("text", &SlackDraft::text), json::required("created_at", &SlackDraft::createdAt),
        json::required("expires_at", &SlackDraft::expiresAt), json::optional("link_url", &SlackDraft::linkURL));
}

inline auto SlackDraftResult::jsonFields()
{
    return json::fields(json::required("status", &SlackDraftResult::status),
        json::optional("error_code", &SlackDraftResult::errorCode),
        json::optional("external_url", &SlackDraftResult::externalURL));
}

} // namespace quorell
