#pragma once

#include "base/list/GrowingList.h"
#include "base/list/ListMark.h"
#include "viewmodels/chat/ChatPart.h"

namespace quorell {

// The thread's loaded messages and the ones no page holds yet: the user's
// pending message, messages sent into a running turn and a final message
// produced here. Merges them into each page until a page holds them, never
// showing one twice; paints the thread from the message cache.
class ChatMessageList final : public ChatPart
{
public:
    using ChatPart::ChatPart;

    const QList<ChatMessage> &messages() const { return m_messages.wholeStore(); }
    // The same messages as a list whose copies share them: the shown list is
    // one of them while it leaves none out.
    const GrowingList<ChatMessage> &history() const { return m_messages; }
    void setMessages(QList<ChatMessage> messages);
    // One more message at the end, in place: readers that marked the list
    // read it alone.
    void appendMessage(ChatMessage message);
    // Older messages in front of those loaded, in place: readers that marked
    // the list read them alone.
    void putInFront(const QList<ChatMessage> &older);
    // Where the messages stand, for a reader to tell later that they were
    // only appended to, or put in front of, since (setMessages with other
    // messages rewrites them).
    ListMark mark() const { return {.rewrites = m_rewrites, .inFront = m_inFront, .size = m_messages.size()}; }
    const QHash<QString, QString> &replyParentPreviews() const { return m_replyParentPreviews; }
    void setReplyParentPreviews(QHash<QString, QString> previews);
    const std::optional<ChatMessage> &pendingMessageAwaitingPage() const { return m_pendingMessageAwaitingPage; }
    const std::optional<ChatMessage> &completedMessageAwaitingPage() const { return m_completedMessageAwaitingPage; }
    void setCompletedMessageAwaitingPage(std::optional<ChatMessage> message);
    const QList<ChatMessage> &sentIntoRunAwaitingPage() const { return m_sentIntoRunAwaitingPage; }
    void setSentIntoRunAwaitingPage(QList<ChatMessage> messages);

    void holdPendingMessageForPage(const std::optional<ChatMessage> &candidate);
    QList<ChatMessage> withMessagesAwaitingPage(const QList<ChatMessage> &page);
    void holdCompletedMessageForPage(const ChatMessage &message);
    void dropRefusedPendingMessage();
    bool showCachedMessages();
    void reportPersistedMessages(const QList<ChatMessage> &messages);

private:
    // Of this thread, from the user, with text, not the last one adopted and
    // not refused by the streaming manager.
    bool isAdoptable(const ChatMessage &message) const;

    // Readers keep a mark of it or a copy of the growing list rather than a
    // plain copy, so that an append does not copy it.
    GrowingList<ChatMessage> m_messages;
    quint64 m_rewrites{0};
    qsizetype m_inFront{0};
    QHash<QString, QString> m_replyParentPreviews;
    std::optional<QString> m_adoptedPendingMessageId;
    std::optional<ChatMessage> m_pendingMessageAwaitingPage;
    QList<ChatMessage> m_sentIntoRunAwaitingPage;
    std::optional<ChatMessage> m_completedMessageAwaitingPage;
};

} // namespace quorell
