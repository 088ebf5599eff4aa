#include "viewmodels/chat/ChatComposer.h"

namespace quorell {

void ChatComposer::setMessageText(QString text)
{
    publish(m_messageText, std::move(text), ChatViewModel::Field::messageText);
}

void ChatComposer::setReplyingTo(std::optional<ChatMessage> message)
{
    publish(m_replyingTo, std::move(message), ChatViewModel::Field::replyingTo);
}

void ChatComposer::setWorkspaceEventError(std::optional<QString> text)
{
    publish(m_workspaceEventError, std::move(text), ChatViewModel::Field::workspaceEventError);
}

void ChatComposer::setIsProcessingWorkspaceEvent(bool value)
{
    publish(m_isProcessingWorkspaceEvent, value, ChatViewModel::Field::isProcessingWorkspaceEvent);
}

void ChatComposer::setShowSteerPrompt(bool value)
{
    publish(m_showSteerPrompt, value, ChatViewModel::Field::showSteerPrompt);
}

void ChatComposer::setPendingSteeredFromTurnId(std::optional<QString> turnId)
{
    publish(m_pendingSteeredFromTurnId, std::move(turnId), ChatViewModel::Field::pendingSteeredFromTurnId);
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
