#pragma once

#include "models/chat/MessageDetails.h"
#include "models/workspace/Role.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>
#include <variant>

namespace quorell {

// A message waiting in a thread's send queue while a turn runs. The queue
// addresses a message by id; equality covers every field. Lives in memory
// only: nothing of the queue survives a relaunch.
struct QueuedMessage
{
    // A text with its uploaded attachments. The cases have no default member
    // initialisers: with them the record's own default would not compile.
    struct Text
    {
        QString text;
        QList<FileAttachmentDetail> attachments;
        bool operator==(const Text &) const = default;
    };
    // An uploaded recording that still has to be transcribed.
    struct Voice
    {
        QString audioFileId;
        bool operator==(const Voice &) const = default;
    };
    // Equal when the case and the whole payload are equal.
    using Content = std::variant<Text, Voice>;

    QUuid id{};
    // Made when the message is queued; the turn start sends it as the
    // message's client message id.
    QString idempotencyKey{};
    Content content{};
    std::optional<QString> roleId{};
    // The thread's agents when the message was queued.
    QList<Role> roles{};
    std::optional<QString> parentMessageId{};
    // Set on voice messages, which cannot be dispatched without it.
    std::optional<QString> firebaseUserID{};
    // The turn attempt opened when the message was queued.
    std::optional<QString> analyticsAttemptID{};
    // Starts the backend refused while no running turn was found on the thread.
    int refusalsWithNoTurn{0};

    bool operator==(const QueuedMessage &) const = default;
};

} // namespace quorell
