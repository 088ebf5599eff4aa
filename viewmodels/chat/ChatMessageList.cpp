/*
 * Keeps the thread's message list together with the messages that must outlive a page load. A
 * page, or the cached list treated as one, goes through withMessagesAwaitingPage, which adds the
 * held messages and lets go of those the page already has. Changes to the list notify the messages
 * field. A rewrite, an append and a put in front each leave a different trace in the mark, so a
 * reader can tell them apart.
 */
#include "viewmodels/chat/ChatMessageList.h"

#include "base/text/Whitespace.h"
#include "models/chat/AgentReply.h"
#include "platform/defaults/UserDefaults.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StreamingSession.h"
#include "viewmodels/chat/ChatMessageMerging.h"
#include "viewmodels/chat/ChatMessagePredicates.h"
#include "viewmodels/chat/ChatPages.h"
#include "viewmodels/chat/ChatReplyLinkage.h"

#include <algorithm>
#include <span>
#include <utility>

namespace quorell {

namespace {

// The page holds a copy of a message sent into a run: under its id, or under
// another one with the same client message id.
bool pageRepresents(const QList<ChatMessage> &page, const ChatMessage &sent)
{
    // The check that a client id exists matters: without it, a sent message that has none would
    // match every page message that has none either.
    const std::optional<QString> clientId = sent.metadataText(QStringLiteral("client_message_id"));
    return std::any_of(page.cbegin(), page.cend(), [&](const ChatMessage &message) {
        return message.id == sent.id
            || (clientId && message.metadataText(QStringLiteral("client_message_id")) == clientId);
    });
}

} // namespace

void ChatMessageList::setMessages(QList<ChatMessage> messages)
{
    // An equal list changes nothing, so marks taken by readers stay good and no notification goes
    // out.
    if (messages == m_messages.wholeStore())
        return;
    m_messages = GrowingList<ChatMessage>(std::move(messages));
    // Tells readers holding a mark that their positions no longer apply. Appending and putting in
    // front leave this count alone.
    ++m_rewrites;
    m_notifier.notify(ChatViewModel::Field::messages);
}

void ChatMessageList::appendMessage(ChatMessage message)
{
    m_messages.append(std::move(message));
    m_notifier.notify(ChatViewModel::Field::messages);
}

void ChatMessageList::putInFront(const QList<ChatMessage> &older)
{
    if (older.isEmpty())
        return;
    m_messages.prepend(std::span<const ChatMessage>(older.constData(), std::size_t(older.size())));
    // Lets a reader split the growth by end: with 50 messages loaded and 20 put in front, the mark
    // goes from inFront 0, size 50 to inFront 20, size 70, so 20 are new in front and none at the
    // end.
    m_inFront += older.size();
    m_notifier.notify(ChatViewModel::Field::messages);
}

void ChatMessageList::setReplyParentPreviews(QHash<QString, QString> previews)
{
    m_notifier.assign(m_replyParentPreviews, std::move(previews), ChatViewModel::Field::replyParentPreviews);
}

void ChatMessageList::setCompletedMessageAwaitingPage(std::optional<ChatMessage> message)
{
    m_completedMessageAwaitingPage = std::move(message);
}

void ChatMessageList::setSentIntoRunAwaitingPage(QList<ChatMessage> messages)
{
    m_sentIntoRunAwaitingPage = std::move(messages);
}

// Picks the user's message to keep on screen, then merges it into the loaded list. A live session
// alone decides: if it has no pending message, the candidate is not tried. Without a session, the
// candidate or else the thread's initial message is taken, but only while nothing has been adopted
// yet.
void ChatMessageList::holdPendingMessageForPage(const std::optional<ChatMessage> &candidate)
{
    std::optional<ChatMessage> pick;
    if (const auto session = m_chat.currentSession())
        pick = session->pendingUserMessage;
    else if (!m_adoptedPendingMessageId)
        pick = candidate ? candidate : m_chat.thread().initialUserMessage.toOptional();
    if (pick && isAdoptable(*pick)) {
        // This id stays after the pending message itself is let go, so a message whose echo has
        // arrived is not adopted a second time.
        m_adoptedPendingMessageId = pick->id;
        m_pendingMessageAwaitingPage = std::move(pick);
    }

    const std::optional<QString> userId = m_chat.currentUserId();
    setMessages(mergePendingIntoPage(m_pendingMessageAwaitingPage, messages(), userId));
    m_chat.messagesDidChange();
    // Let go only after the merge, which needs the pending message to take its local copy out of
    // the list beside the echo.
    if (m_pendingMessageAwaitingPage && hasServerEcho(*m_pendingMessageAwaitingPage, messages(), userId))
        m_pendingMessageAwaitingPage.reset();
}

bool ChatMessageList::isAdoptable(const ChatMessage &message) const
{
    return message.threadId == m_chat.thread().id && message.role == QLatin1String("user")
        && !text::isBlank(message.content) && m_adoptedPendingMessageId != message.id
        && !m_chat.streamingManager().records().refusedMessageIds.contains(message.id);
}

QList<ChatMessage> ChatMessageList::withMessagesAwaitingPage(const QList<ChatMessage> &page)
{
    const std::optional<QString> userId = m_chat.currentUserId();
    // The merge runs before the reset below, since it removes the local copy by the pending
    // message's id. Both tests are needed there: a readable copy has the same id, an echo has
    // another one.
    QList<ChatMessage> result = mergePendingIntoPage(m_pendingMessageAwaitingPage, page, userId);
    if (m_pendingMessageAwaitingPage
        && (hasReadableCopy(*m_pendingMessageAwaitingPage, page)
            || hasServerEcho(*m_pendingMessageAwaitingPage, page, userId)))
        m_pendingMessageAwaitingPage.reset();

    // Held until the page has a readable copy. An encrypted, intermediate or blank copy in the
    // page is replaced by the held one.
    if (m_completedMessageAwaitingPage) {
        if (hasReadableCopy(*m_completedMessageAwaitingPage, page))
            m_completedMessageAwaitingPage.reset();
        else
            result = upsertMessage(*m_completedMessageAwaitingPage, result);
    }

    // Those the page has are dropped first; adding them back could show a message twice when the
    // page has it under another id.
    m_sentIntoRunAwaitingPage.removeIf([&](const ChatMessage &sent) { return pageRepresents(page, sent); });
    for (const ChatMessage &sent : std::as_const(m_sentIntoRunAwaitingPage))
        result = upsertMessage(sent, result);
    return result;
}

void ChatMessageList::holdCompletedMessageForPage(const ChatMessage &message)
{
    // The first message held under an id stays; a later one with the same id does not replace it.
    if (m_completedMessageAwaitingPage && m_completedMessageAwaitingPage->id == message.id)
        return;
    m_completedMessageAwaitingPage = message;
}

void ChatMessageList::dropRefusedPendingMessage()
{
    if (!m_pendingMessageAwaitingPage
        || !m_chat.streamingManager().records().refusedMessageIds.contains(m_pendingMessageAwaitingPage->id))
        return;
    // Copied because the reset on the next line destroys the message it comes from.
    const QString refusedId = m_pendingMessageAwaitingPage->id;
    m_pendingMessageAwaitingPage.reset();
    QList<ChatMessage> kept = messages();
    kept.removeIf([&](const ChatMessage &message) { return message.id == refusedId; });
    setMessages(std::move(kept));
    m_chat.messagesDidChange();
    // Stores the list without the refused message, so that showCachedMessages does not bring it
    // back. Without a cache context nothing is stored.
    if (const auto &context = m_chat.messageCacheContext())
        m_chat.dependencies().storeMessages(m_chat.thread().id, messages(), *context);
}

bool ChatMessageList::showCachedMessages()
{
    const QString &threadId = m_chat.thread().id;
    const std::optional<QList<ChatMessage>> cached = m_chat.dependencies().cachedMessages(threadId);
    if (!cached || cached->isEmpty())
        return false;

    setMessages(withMessagesAwaitingPage(
        applyStoredReplyLinkage(m_chat.services().defaults, m_chat.accountFirebaseUserID(), threadId, *cached)));
    m_chat.messagesDidChange();
    m_chat.services().recordEvidenceFromMessages(messages(), m_chat.accountFirebaseUserID());

    // The local notice of a lost worker is in no page: keep it through the next load.
    const auto lostWorker = std::find_if(cached->crbegin(), cached->crend(), isLostWorkerFailure);
    // Held only after the merge above; held earlier, it could be let go at once because the cached
    // list itself has it. The search runs from the end, so the last such notice is the one kept.
    if (lostWorker != cached->crend())
        holdCompletedMessageForPage(*lostWorker);
    // Taken from the cached list, not from messages(), where a held message with an earlier date
    // may have been inserted in front.
    m_chat.pages().setOldestMessageId(cached->first().id);
    return true;
}

void ChatMessageList::reportPersistedMessages(const QList<ChatMessage> &messages)
{
    const std::optional<QString> &account = m_chat.accountFirebaseUserID();
    if (!account)
        return;
    // Failed replies alone confirm nothing worth reporting.
    const bool confirmsSomething = std::any_of(messages.cbegin(), messages.cend(), [](const ChatMessage &message) {
        // One such message is enough, and then the whole list is handed on, failed replies
        // included.
        return message.role == QLatin1String("user")
            || (isAgentReply(message) && !message.metadataFlag(QStringLiteral("is_error")));
    });
    if (confirmsSomething && m_chat.onPersistedMessages())
        m_chat.onPersistedMessages()(messages);
}

} // namespace quorell
