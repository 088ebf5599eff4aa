#include "viewmodels/chat/ChatMessageList.h"

namespace quorell {

void ChatMessageList::setMessages(QList<ChatMessage> messages)
{
}

void ChatMessageList::setReplyParentPreviews(QHash<QString, QString> previews)
{
}

void ChatMessageList::setCompletedMessageAwaitingPage(std::optional<ChatMessage> message)
{
}

void ChatMessageList::setSentIntoRunAwaitingPage(QList<ChatMessage> messages)
{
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
