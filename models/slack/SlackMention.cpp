/*
 * Reads and writes Slack mentions, their list and the message behind a task, each through its own
 * jsonFields() list. A changed key or a field made optional in SlackMentionFields.h therefore
 * affects decoding and encoding together.
 */
#include "models/slack/SlackMention.h"

#include "base/json/DescribedRecord.h"
#include "models/slack/SlackMentionFields.h"
#include "models/common/URLCodec.h"

namespace quorell {

SlackMention SlackMention::fromJson(const json::Reader &r)
{
    return json::readFields<SlackMention>(r);
}
QJsonObject SlackMention::toJson() const
{
    return json::writeFields(*this);
}

SlackMentions SlackMentions::fromJson(const json::Reader &r)
{
    return json::readFields<SlackMentions>(r);
}
QJsonObject SlackMentions::toJson() const
{
    return json::writeFields(*this);
}

SlackTaskMessage SlackTaskMessage::fromJson(const json::Reader &r)
{
    return json::readFields<SlackTaskMessage>(r);
}
QJsonObject SlackTaskMessage::toJson() const
{
    return json::writeFields(*this);
}

} // namespace quorell
