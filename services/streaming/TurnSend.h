#pragma once

#include "models/chat/QueuedMessage.h"
#include "models/workspace/Role.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell {

// One message sent to start an agent turn on a thread.
struct TurnSend
{
    QString threadId{};
    QString content{};
    // The agent asked; none for the thread's default.
    std::optional<QString> roleId{};
    // The agents of the thread.
    QList<Role> roles{};
    QStringList fileAttachmentIds{};
    // The message this one replies to.
    std::optional<QString> parentMessageId{};
    // The user wrote it in the composer (sent now or from the queue); a
    // retry or a send from another screen is not.
    bool fromComposer{false};
    // The analytics attempt the send closes.
    std::optional<QString> analyticsAttemptID{};
    // The queued message this send delivers; it keeps its client message id.
    std::optional<QueuedMessage> queuedMessage{};
    // A message sent again whose first start may have reached the backend
    // keeps the client message id it was first sent with, so the backend
    // starts it once.
    std::optional<QString> clientMessageId{};
};

} // namespace quorell
