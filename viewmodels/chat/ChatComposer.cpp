#include "viewmodels/chat/ChatComposer.h"

namespace quorell {

void ChatComposer::setMessageText(QString text)
{
}

void ChatComposer::setReplyingTo(std::optional<ChatMessage> message)
{
}

void ChatComposer::setWorkspaceEventError(std::optional<QString> text)
{
}

void ChatComposer::setIsProcessingWorkspaceEvent(bool value)
{
}

void ChatComposer::setShowSteerPrompt(bool value)
{
}

void ChatComposer::setPendingSteeredFromTurnId(std::optional<QString> turnId)
{
}

QCoro::Task<bool> ChatComposer::sendMessage(QList<FileAttachmentDetail> attachments)
{
    co_return {};
}

void ChatComposer::restoreComposer(const QString &text, const std::optional<ChatMessage> &replyTarget)
{
}

QCoro::Task<bool> ChatComposer::postPeopleMessage(QString text, std::optional<QString> parentMessageId, QStringList attachmentIds)
{
    co_return {};
}

QCoro::Task<void> ChatComposer::addMentionedParticipants(QString text)
{
    co_return;
}

} // namespace quorell
