#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

namespace quorell {

namespace json {
class Reader;
}

// The Slack channels the account bound to a wyrle can see, as the channel
// chooser lists them. Same keys both ways.
struct SlackChannelList
{
    // Identified by `id`; a chosen one is kept in the binding's resources
    // with the same id and name.
    struct Channel
    {
        QString id{};
        QString name{};
        bool isPrivate = false;
        // The bound account is a member of the channel.
        bool isMember = false;

        static auto jsonFields(); // SlackChannelListFields.h
        static Channel fromJson(const json::Reader &r);
        QJsonObject toJson() const;
        bool operator==(const Channel &) const = default;
    };

    QList<Channel> channels{};
    // Slack has more channels than were listed; the others cannot be
    // chosen from this list.
    bool more = false;

    static auto jsonFields(); // SlackChannelListFields.h
    static SlackChannelList fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    bool operator==(const SlackChannelList &) const = default;
};

} // namespace quorell
