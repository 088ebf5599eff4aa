/*
 * Posts a message meant for people only, and adds the members a text mentions to the thread. A
 * post first puts an optimistic copy in the message list, then swaps it for the stored message, or
 * takes it out again when the post fails. Both steps find the copy by its local id, because the
 * list can change during the wait. Waits go through guarded with a pointer to the facade, since
 * the composer lives no longer than the facade does. The send count and the record of the last
 * shown failure decide together whether a failure may use the shared error line.
 */
#include "viewmodels/chat/ChatComposer.h"

#include "api/client/APIError.h"
#include "base/async/Cancellation.h"
#include "base/async/Cancelled.h"
#include "base/async/GuardedAwait.h"
#include "base/async/TaskGroup.h"
#include "base/error/Error.h"
#include "base/text/UUID.h"
#include "base/text/Whitespace.h"
#include "base/time/Clock.h"
#include "models/workspace/MentionResolution.h"
#include "viewmodels/chat/ChatMessageList.h"
#include "viewmodels/chat/ChatMessagePredicates.h"
#include "viewmodels/chat/ChatPages.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace quorell {

namespace {

// The server's own words when it sent any, else the error's sentence.
QString peopleSendFailureText(const std::exception_ptr &error)
{
    const std::optional<QString> serverMessage = readError<std::optional<QString>>(
        error,
        [](const Error &e) -> std::optional<QString> {
            const auto *api = dynamic_cast<const APIError *>(&e);
            const auto *http = api ? api->caseAs<apierror::HTTPError>() : nullptr;
            // A message of nothing but whitespace counts as none, so the error's own sentence
            // shows instead of a blank line.
            if (!http || !http->message || text::trimWhitespaceAndNewlines(*http->message).isEmpty())
                return std::nullopt;
            return http->message;
        },
        std::nullopt);
    return serverMessage.value_or(errorMessage(error));
}

} // namespace

// Answers true once the server has stored the message, and false when the post threw, cancellation
// included. The arguments are taken by value because the coroutine still needs them after its
// waits.
QCoro::Task<bool> ChatComposer::postPeopleMessage(QString text, std::optional<QString> parentMessageId,
    QStringList attachmentIds)
{
    const QPointer<ChatViewModel> self(&m_chat.facade());
    setWorkspaceEventError(std::nullopt);
    // Numbers the sends in starting order, so that takeBackPeopleMessage can tell an older failure
    // from a newer one when posts overlap.
    const int send = ++m_humanSendCount;
    const std::optional<QString> userId = m_chat.accountFirebaseUserID();
    const QString threadId = m_chat.thread().id;
    const QString wyrleId = m_chat.wyrle().id;

    ChatMessage optimistic{
        .id = text::newUuid(text::LetterCase::upper),
        .threadId = threadId,
        .role = QStringLiteral("user"),
        .content = text,
        .createdAt = m_chat.services().clock.now(),
        .isEncrypted = false,
        .authorType = QStringLiteral("user"),
        .parentMessageId = parentMessageId,
    };
    if (!attachmentIds.isEmpty()) {
        AnyCodable::Array ids;
        for (const QString &id : attachmentIds)
            ids.append(AnyCodable{id});
        optimistic.metadata = QMap<QString, AnyCodable>{{QStringLiteral("file_attachment_ids"), AnyCodable{ids}}};
    }
    // Copied before the append, which moves the optimistic message away.
    const QString localId = optimistic.id;
    QList<ChatMessage> messages = m_chat.messageList().messages();
    messages.append(std::move(optimistic));
    m_chat.messageList().setMessages(std::move(messages));
    m_chat.messagesDidChange();

    ChatMessage stored;
    try {
        stored = co_await guarded(self,
            m_chat.dependencies().postUserMessage(threadId, text, parentMessageId, attachmentIds));
    } catch (...) {
        // With the facade gone the composer has gone too, so no member may be touched and only the
        // answer is given.
        if (self)
            takeBackPeopleMessage(localId, send, std::current_exception());
        co_return false;
    }

    m_chat.messageList().reportPersistedMessages({stored});
    // Read afresh after the wait: an earlier copy of the list would drop whatever arrived in the
    // meantime.
    messages = m_chat.messageList().messages();
    const auto local = std::find_if(messages.begin(), messages.end(),
        [&](const ChatMessage &message) { return message.id == localId; });
    // Replacing in place keeps the message's position. If the copy is no longer in the list, the
    // stored message goes to the end.
    if (local != messages.end())
        *local = stored;
    else
        messages.append(stored);
    m_chat.messageList().setMessages(std::move(messages));
    m_chat.messagesDidChange();
    m_chat.services().journeys.endOpenConversation(m_chat.pages().openingConversation(),
        Journeys::ConversationOutcome::left);
    m_chat.dependencies().refreshThreadList(wyrleId, threadId);
    if (!userId)
        co_return true;
    // Marking read is a courtesy: the message is stored whatever it answers.
    co_await guarded(self, ignoringFailure(m_chat.dependencies().markThreadAsRead(threadId, *userId)));
    // Runs in the context's task group, so the send answers without waiting for it. The lambda
    // holds its own copies of the ids because this coroutine's frame may be gone by then.
    m_chat.tasks().startLater([self, threadId, uid = *userId](CancellationToken) -> QCoro::Task<void> {
        if (self)
            ChatContext::get(*self).dependencies().clearThreadNotifications(threadId, uid);
        co_return;
    });
    co_return true;
}

// Removal by id does nothing if the copy has already left the list. A cancelled post loses its
// copy as well, but shows no error.
void ChatComposer::takeBackPeopleMessage(const QString &localId, int send, const std::exception_ptr &error)
{
    QList<ChatMessage> messages = m_chat.messageList().messages();
    messages.removeIf([&](const ChatMessage &message) { return message.id == localId; });
    m_chat.messageList().setMessages(std::move(messages));
    m_chat.messagesDidChange();
    if (readError<bool>(
            error, [](const Error &e) { return dynamic_cast<const Cancelled *>(&e) != nullptr; }, false))
        return;

    // The line may show only an older people message's failure, never one
    // set elsewhere or by a newer send.
    const bool mayShow = !m_workspaceEventError
        || (m_humanSendFailureShown && m_humanSendFailureShown->error == *m_workspaceEventError
            && m_humanSendFailureShown->send < send);
    // Say sends 1 and 2 overlap. If 1 fails first, its line gives way to the failure of 2, as 1 <
    // 2. If 2 fails first, the later failure of 1 stays unshown, as 2 < 1 is false. An empty line
    // takes either.
    if (!mayShow)
        return;
    const QString shown = redactLargePayloads(peopleSendFailureText(error), 500);
    setWorkspaceEventError(shown);
    // Keeps the text exactly as shown, after redaction, because the check above recognises its own
    // line by equal text.
    m_humanSendFailureShown = ShownHumanSendFailure{.send = send, .error = shown};
}

QCoro::Task<void> ChatComposer::addMentionedParticipants(QString text)
{
    const QStringList memberIds = HumanMentionResolver::mentionedMemberIds(text, m_chat.wyrleMembers(), m_chat.roles());
    if (memberIds.isEmpty())
        co_return;
    const QPointer<ChatViewModel> self(&m_chat.facade());
    const QString threadId = m_chat.thread().id;
    const QString wyrleId = m_chat.wyrle().id;
    // Adding skips its own failures; a cancelled add leaves the message to go out.
    co_await guarded(self, ignoringFailure(m_chat.services().addParticipants(threadId, memberIds)));
    // The refresh follows even an add that failed, since that failure is ignored above.
    m_chat.tasks().startLater([self, wyrleId, threadId](CancellationToken) -> QCoro::Task<void> {
        if (self)
            ChatContext::get(*self).services().requestMessagesRefresh(wyrleId, threadId);
        co_return;
    });
}

} // namespace quorell
