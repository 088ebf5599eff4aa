#include "models/slack/SlackMention.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"
#include "base/time/Iso8601.h"
#include "models/common/URLCodec.h"

namespace quorell {

SlackMention SlackMention::fromJson(const json::Reader &r)
{
    return SlackMention{
        .key = r.required<QString>("key"),
        .wyrleId = r.required<QString>("wyrle_id"),
        .channelId = r.required<QString>("channel_id"),
        .channelLabel = r.required<QString>("channel_label"),
        .ts = r.required<QString>("ts"),
        .threadTs = r.required<QString>("thread_ts"),
        .senderId = r.optional<QString>("sender_id"),
        .senderName = r.optional<QString>("sender_name"),
        .text = r.optional<QString>("text"),
        .permalink = r.optional<QUrl>("permalink"),
        .sentAt = r.optional<QDateTime>("sent_at"),
    };
}

QJsonObject SlackMention::toJson() const
{
    json::Writer w;
    w.always("key", key);
    w.always("wyrle_id", wyrleId);
    w.always("channel_id", channelId);
    w.always("channel_label", channelLabel);
    w.always("ts", ts);
    w.always("thread_ts", threadTs);
    w.whenPresent("sender_id", senderId);
    w.whenPresent("sender_name", senderName);
    w.whenPresent("text", text);
    w.whenPresent("permalink", permalink);
    w.whenPresent("sent_at", sentAt, iso8601::Precision::milliseconds);
    return w.object();
}

SlackMentions SlackMentions::fromJson(const json::Reader &r)
{
    return SlackMentions{
        .mentions = r.required<QList<SlackMention>>("mentions"),
        .complete = r.required<bool>("complete"),
    };
}

QJsonObject SlackMentions::toJson() const
{
    json::Writer w;
    w.always("mentions", mentions);
    w.always("complete", complete);
    return w.object();
}

SlackTaskMessage SlackTaskMessage::fromJson(const json::Reader &r)
{
    return SlackTaskMessage{
        .text = r.optional<QString>("text"),
        .status = r.required<QString>("status"),
    };
}

QJsonObject SlackTaskMessage::toJson() const
{
    json::Writer w;
    w.whenPresent("text", text);
    w.always("status", status);
    return w.object();
}

} // namespace quorell
