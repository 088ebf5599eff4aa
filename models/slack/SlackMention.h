#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// A Slack message that mentions the user and waits for "Mine" or "Not Mine".
struct SlackMention
{
    // The identity of the mention.
    QString key{};
    // The wyrle whose Slack reading found it; the answer goes there.
    QString wyrleId{};
    QString channelId{};
    QString channelLabel{};
    QString ts{};
    QString threadTs{};
    std::optional<QString> senderId{};
    std::optional<QString> senderName{};
    std::optional<QString> text{};
    // An invalid address fails the decode.
    std::optional<QUrl> permalink{};
    std::optional<QDateTime> sentAt{};

    static auto jsonFields(); // SlackMentionFields.h
    static SlackMention fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    const QString &id() const { return key; }

    friend bool operator==(const SlackMention &, const SlackMention &) = default;
};

// The mentions list: complete is false when the backend could not get through
// every channel, so the list may miss some.
struct SlackMentions
{
    QList<SlackMention> mentions{};
    bool complete = false;

    static auto jsonFields(); // SlackMentionFields.h
    static SlackMentions fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    friend bool operator==(const SlackMentions &, const SlackMentions &) = default;
};

// The Slack message behind a task that came from Slack.
struct SlackTaskMessage
{
    // Why there is no text: direct messages are not read, the wyrle no
    // longer reads the conversation, the Slack account is gone, or Slack did
    // not return the message (reading it again may help).
    static inline const QString directMessageStatus = QStringLiteral("direct_message");
    static inline const QString notReadHereStatus = QStringLiteral("not_read_here");
    static inline const QString notConnectedStatus = QStringLiteral("not_connected");
    static inline const QString unavailableStatus = QStringLiteral("unavailable");

    std::optional<QString> text{};
    QString status{};

    static auto jsonFields(); // SlackMentionFields.h
    static SlackTaskMessage fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    friend bool operator==(const SlackTaskMessage &, const SlackTaskMessage &) = default;
};

} // namespace quorell
