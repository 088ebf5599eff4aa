/*
 * Reads and writes a Slack draft and the reply to its decision; both directions walk the record's
 * single jsonFields() list, so a field added there reaches both.
 */
#include "models/slack/SlackDraft.h"

#include "base/json/DescribedRecord.h"
#include "models/slack/SlackDraftFields.h"
#include "models/common/URLCodec.h"

namespace quorell {

SlackDraft SlackDraft::fromJson(const json::Reader &r)
{
    return json::readFields<SlackDraft>(r);
}
QJsonObject SlackDraft::toJson() const
{
    return json::writeFields(*this);
}

SlackDraftResult SlackDraftResult::fromJson(const json::Reader &r)
{
    return json::readFields<SlackDraftResult>(r);
}
QJsonObject SlackDraftResult::toJson() const
{
    return json::writeFields(*this);
}

} // namespace quorell
