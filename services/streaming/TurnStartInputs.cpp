/*
 * Turns a pending user message into a ChatMessage and gives two coroutines that read from a
 * TurnStartContext: one waits out a thread's Claude saves, the other puts a heading before the
 * skills text. Both hold the context by reference, so it must outlive them.
 */
#include "services/streaming/TurnStartInputs.h"

#include "base/async/TaskHandle.h"
#include "models/common/AnyCodable.h"
#include "services/streaming/TurnStartContext.h"

#include <QtCore/QMap>

#include <utility>

namespace quorell {

ChatMessage PendingUserMessage::toMessage() const
{
    QMap<QString, AnyCodable> metadata{{QStringLiteral("client_message_id"), AnyCodable{clientMessageId}}};
    if (!fileAttachmentIds.isEmpty()) {
        AnyCodable::Array ids;
        for (const QString &attachmentId : fileAttachmentIds)
            ids.append(AnyCodable{attachmentId});
        metadata.insert(QStringLiteral("file_attachment_ids"), AnyCodable{std::move(ids)});
    }
    ChatMessage message;
    message.id = id;
    message.threadId = threadId;
    message.role = QStringLiteral("user");
    message.content = content;
    message.metadata = std::move(metadata);
    message.createdAt = createdAt;
    message.isEncrypted = false;
    message.authorId = authorId;
    message.authorType = QStringLiteral("user");
    message.parentMessageId = parentMessageId;
    return message;
}

QCoro::Task<void> waitForClaudeSaves(TurnStartContext &startContext, QString threadId, CancellationToken token)
{
    // A save that has finished is no longer pending, even while it is still
    // listed: looking again at once would never end.
    for (std::optional<TaskHandle> save = startContext.pendingClaudeSave(threadId); save && !save->isFinished();
         save = startContext.pendingClaudeSave(threadId)) {
        // Another save may have been listed during this wait, so the loop asks the context again
        // afterwards. If the wait throws, nothing here catches it and the caller gets the
        // exception.
        co_await save->finished(token);
    }
}

QCoro::Task<std::optional<QString>> localSkillsContext(TurnStartContext &startContext, std::optional<QString> roleId)
{
    const QString skills = co_await startContext.enabledSkills(std::move(roleId));
    // Without this check an empty answer would come back as the bare heading instead of none.
    if (skills.isEmpty())
        co_return std::nullopt;
    co_return QStringLiteral("[Local Skills Context]\n") + skills;
}

} // namespace quorell
