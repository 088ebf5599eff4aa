#pragma once

// The wire fields of the records of SlackChannelList.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "models/workspace/SlackChannelList.h"

namespace quorell {

inline auto SlackChannelList::Channel::jsonFields()
{
    return json::fields(json::required("id", &Channel::id), json::required("name", &Channel::name),
        json::required("is_private", &Channel::isPrivate), json::required("is_member", &Channel::isMember));
}

inline auto SlackChannelList::jsonFields()
{
    return json::fields(json::required("channels", &SlackChannelList::channels),
        json::required("more", &SlackChannelList::more));
}

} // namespace quorell
