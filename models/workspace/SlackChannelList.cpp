/*
 * Converts the Slack channel list and its channels to and from JSON, using one field table per
 * type for both directions.
 */
#include "models/workspace/SlackChannelList.h"

#include "base/json/DescribedRecord.h"
#include "models/workspace/SlackChannelListFields.h"

namespace quorell {

SlackChannelList::Channel SlackChannelList::Channel::fromJson(const json::Reader &r)
{
    // All four channel fields are required, so the false defaults of the flags never stand in for
    // a missing key.
    return json::readFields<Channel>(r);
}

QJsonObject SlackChannelList::Channel::toJson() const
{
    return json::writeFields(*this);
}

SlackChannelList SlackChannelList::fromJson(const json::Reader &r)
{
    return json::readFields<SlackChannelList>(r);
}
QJsonObject SlackChannelList::toJson() const
{
    return json::writeFields(*this);
}

} // namespace quorell
