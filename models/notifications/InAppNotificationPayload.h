#pragma once

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

namespace quorell {

// What an answer to a backend request needs. The action token lets this
// device answer and goes back unchanged.
struct NotificationActionMetadata
{
    QString requestId{};
    QString actionTokenId{};
    // Opened when an answer fails; its delivered notifications are cleared
    // after one succeeds.
    std::optional<QString> threadId{};

    friend bool operator==(const NotificationActionMetadata &, const NotificationActionMetadata &) = default;
};

// One in-app banner: a request that waits for the user, shown while the app
// is in front. The id is new for every banner and keys its removal; the
// thread id keys the replacement of an earlier banner of the same thread.
struct InAppNotificationPayload
{
    QUuid id{};
    QString title{};
    // May be empty.
    QString body{};
    std::optional<QString> threadId{};
    NotificationActionMetadata actionMetadata{};

    friend bool operator==(const InAppNotificationPayload &, const InAppNotificationPayload &) = default;
};

} // namespace quorell
