#include "viewmodels/chat/ChatMessageList.h"

namespace quorell {

void ChatMessageList::setMessages(QList<ChatMessage> messages)
{
    publish(m_messages, std::move(messages), ChatViewModel::Field::messages);
}

void ChatMessageList::setReplyParentPreviews(QHash<QString, QString> previews)
{
    publish(m_replyParentPreviews, std::move(previews), ChatViewModel::Field::replyParentPreviews);
}

void ChatMessageList::setCompletedMessageAwaitingPage(std::optional<ChatMessage> message)
{
    m_completedMessageAwaitingPage = std::move(message);
}

void ChatMessageList::setSentIntoRunAwaitingPage(QList<ChatMessage> messages)
{
    m_sentIntoRunAwaitingPage = std::move(messages);
}

void ChatMessageList::holdPendingMessageForPage(const std::optional<ChatMessage> &candidate)
{
}

QList<ChatMessage> ChatMessageList::withMessagesAwaitingPage(const QList<ChatMessage> &page)
{
    return {};
}

void ChatMessageList::holdCompletedMessageForPage(const ChatMessage &message)
{
}

void ChatMessageList::dropRefusedPendingMessage()
{
}

bool ChatMessageList::showCachedMessages()
{
    return {};
}

void ChatMessageList::reportPersistedMessages(const QList<ChatMessage> &messages)
{
}

} // namespace quorell
