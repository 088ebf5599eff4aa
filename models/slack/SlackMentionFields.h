#pragma once

// The wire fields of the records of SlackMention.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "models/slack/SlackMention.h"

namespace quorell {

inline auto SlackMention::jsonFields()
{
    return json::fields(json::required("key", &SlackMention::key), json::required("wyrle_id", &SlackMention::wyrleId),
        json::required("channel_id", &SlackMention::channelId),
        json::required("channel_label", &SlackMention::channelLabel), json::required("ts", &SlackMention::ts),
        json::required("thread_ts", &SlackMention::threadTs), json::optional("sender_id", &SlackMention::senderId),
        json::optional("sender_name", &SlackMention::senderName), json::optional("text", &SlackMention::text),
        json::optional("permalink", &SlackMention::permalink),
        json::optional<json::MillisecondDate>("sent_at", &SlackMention::sentAt));
}

inline auto SlackMentions::jsonFields()
{
    return json::fields(json::required("mentions", &SlackMentions::mentions),
        json::required("complete", &SlackMentions::complete));
}

inline auto SlackTaskMessage::jsonFields()
{
    return json::fields(json::optional("text", &SlackTaskMessage::text),
        json::required("status", &SlackTaskMessage::status));
}

} // namespace quorell
