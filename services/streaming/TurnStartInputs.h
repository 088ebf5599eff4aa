#pragma once

#include "base/async/Cancellation.h"
#include "models/chat/ChatMessage.h"

#include <QCoro/QCoroTask>

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell {

class TurnStartContext;

// What a sent and a steered turn start both gather before they post.

// The user's message as the thread shows it until the server has it. Its
// metadata carries "client_message_id" and, only when there are any,
// "file_attachment_ids".
struct PendingUserMessage
{
    QString id;
    QString threadId;
    QString content;
    QString clientMessageId;
    QStringList fileAttachmentIds;
    std::optional<QString> parentMessageId;
    // The backend id of the signed-in user; none when nobody is.
    std::optional<QString> authorId;
    QDateTime createdAt;

    ChatMessage toMessage() const;
};

// Returns once no save of the thread's Claude settings is pending, so that
// a turn never starts on settings not yet saved.
QCoro::Task<void> waitForClaudeSaves(TurnStartContext &startContext, QString threadId, CancellationToken token);

// "[Local Skills Context]\n" followed by the role's enabled skills; none
// when the role has none.
QCoro::Task<std::optional<QString>> localSkillsContext(TurnStartContext &startContext, std::optional<QString> roleId);

} // namespace quorell
