#include "models/slack/SlackDraft.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"
#include "models/common/URLCodec.h"

namespace quorell {

SlackDraft SlackDraft::fromJson(const json::Reader &r)
{
    return SlackDraft{
        .id = r.required<QString>("id"),
        .wyrleId = r.required<QString>("wyrle_id"),
        .threadId = r.optional<QString>("thread_id"),
        .channelId = r.required<QString>("channel_id"),
        .channelName = r.required<QString>("channel_name"),
        .threadTs = r.optional<QString>("thread_ts"),
        .text = r.optional<QString>("text"),
        .createdAt = r.required<QString>("created_at"),
        .expiresAt = r.required<QString>("expires_at"),
        .linkURL = r.optional<QString>("link_url"),
    };
}

QJsonObject SlackDraft::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.whenPresent("text", text);
    w.whenPresent("link_url", linkURL);
    w.always("wyrle_id", wyrleId);
    w.whenPresent("thread_id", threadId);
    w.always("channel_id", channelId);
    w.always("channel_name", channelName);
    w.whenPresent("thread_ts", threadTs);
    w.always("created_at", createdAt);
    w.always("expires_at", expiresAt);
    return w.object();
}

SlackDraftResult SlackDraftResult::fromJson(const json::Reader &r)
{
    return SlackDraftResult{
        .status = r.required<QString>("status"),
        .errorCode = r.optional<QString>("error_code"),
        .externalURL = r.optional<QUrl>("external_url"),
    };
}

QJsonObject SlackDraftResult::toJson() const
{
    json::Writer w;
    w.always("status", status);
    w.whenPresent("error_code", errorCode);
    w.whenPresent("external_url", externalURL);
    return w.object();
}

} // namespace quorell
