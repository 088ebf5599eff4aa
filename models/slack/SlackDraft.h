#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// A message waiting for the user's decision before it is posted to Slack in
// the user's name. The dates are kept as the exact strings received.
struct SlackDraft
{
    QString id{};
    QString wyrleId{};
    std::optional<QString> threadId{};
    QString channelId{};
    // Without the leading "#".
    QString channelName{};
    // Present for a reply in a Slack thread.
    std::optional<QString> threadTs{};
    // Absent when the text can't be opened on this device.
    std::optional<QString> text{};
    QString createdAt{};
    QString expiresAt{};
    // The link to an asset that follows the posted message.
    std::optional<QString> linkURL{};

    static auto jsonFields(); // SlackDraftFields.h
    static SlackDraft fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    friend bool operator==(const SlackDraft &, const SlackDraft &) = default;
};

// The backend's reply to a send or decline.
struct SlackDraftResult
{
    static inline const QString sentStatus = QStringLiteral("sent");
    static inline const QString declinedStatus = QStringLiteral("declined");
    // Slack did not confirm whether it was posted.
    static inline const QString unknownStatus = QStringLiteral("unknown");

    QString status{};
    std::optional<QString> errorCode{};
    // Where the sent message lives outside the application; an invalid URL
    // fails the decode.
    std::optional<QUrl> externalURL{};

    static auto jsonFields(); // SlackDraftFields.h
    static SlackDraftResult fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    // Sent or declined: the draft is settled.
    bool isSettled() const { return status == sentStatus || status == declinedStatus; }

    friend bool operator==(const SlackDraftResult &, const SlackDraftResult &) = default;
};

} // namespace quorell
