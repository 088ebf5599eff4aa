#include "models/workspace/SlackChannelList.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"

namespace quorell {

SlackChannelList::Channel SlackChannelList::Channel::fromJson(const json::Reader &r)
{
    return Channel{
        .id = r.required<QString>("id"),
        .name = r.required<QString>("name"),
        .isPrivate = r.required<bool>("is_private"),
        .isMember = r.required<bool>("is_member"),
    };
}

QJsonObject SlackChannelList::Channel::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.always("name", name);
    w.always("is_private", isPrivate);
    w.always("is_member", isMember);
    return w.object();
}

SlackChannelList SlackChannelList::fromJson(const json::Reader &r)
{
    return SlackChannelList{.channels = r.required<QList<Channel>>("channels"), .more = r.required<bool>("more")};
}

QJsonObject SlackChannelList::toJson() const
{
    json::Writer w;
    w.always("channels", channels);
    w.always("more", more);
    return w.object();
}

} // namespace quorell
