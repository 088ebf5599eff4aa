/*
 * Holds what the composer shows and takes a message from there to an agent, to people or into the
 * queue. sendMessage() checks the text and picks the path: sendDirectly() when no turn is sending
 * or the text is for people, otherwise sendWhileTurnRuns(), which steers the running turn or
 * queues the text. Both clear the composer before their first await, and sendDirectly() puts the
 * text back when the message is not taken. The setters announce their changes as view model fields
 * through m_notifier.
 */
#include "viewmodels/chat/ChatComposer.h"

#include "base/async/GuardedAwait.h"
#include "base/text/UUID.h"
#include "base/text/Whitespace.h"
#include "models/chat/QueuedMessage.h"
#include "services/analytics/AnalyticsService.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/SendQueue.h"
#include "services/streaming/StreamingSession.h"
#include "services/streaming/ThreadTurnSender.h"
#include "services/streaming/TurnSend.h"
#include "viewmodels/chat/ChatAddressing.h"
#include "viewmodels/chat/ChatMessageList.h"
#include "viewmodels/chat/ChatSessionSync.h"
#include "viewmodels/chat/ChatSteering.h"
#include "viewmodels/chat/ChatTimeline.h"

#include <QtCore/QPointer>

namespace quorell {

void ChatComposer::setMessageText(QString text)
{
    m_notifier.assign(m_messageText, std::move(text), ChatViewModel::Field::messageText);
}

void ChatComposer::setReplyingTo(std::optional<ChatMessage> message)
{
    m_notifier.assign(m_replyingTo, std::move(message), ChatViewModel::Field::replyingTo);
}

void ChatComposer::setWorkspaceEventError(std::optional<QString> text)
{
    m_notifier.assign(m_workspaceEventError, std::move(text), ChatViewModel::Field::workspaceEventError);
}

void ChatComposer::setShowSteerPrompt(bool value)
{
    m_notifier.assign(m_showSteerPrompt, value, ChatViewModel::Field::showSteerPrompt);
}

void ChatComposer::setPendingSteeredFromTurnId(std::optional<QString> turnId)
{
    m_notifier.assign(m_pendingSteeredFromTurnId, std::move(turnId), ChatViewModel::Field::pendingSteeredFromTurnId);
}

QCoro::Task<bool> ChatComposer::sendMessage(QList<FileAttachmentDetail> attachments)
{
    // No trimming: a text of blanks is a message.
    const QString text = m_messageText;
    if (text.isEmpty())
        co_return false;
    const bool peopleOnly = m_chat.addressing().isAddressedToPeopleOnly(text);
    // A message for people needs no connected AI, so the block applies to agent messages only.
    if (m_chat.isAgentSendBlocked() && !peopleOnly) {
        setWorkspaceEventError(QStringLiteral("Connect an AI to send to an agent."));
        co_return false;
    }
    QStringList attachmentIds;
    for (const FileAttachmentDetail &attachment : attachments)
        attachmentIds.append(attachment.id);

    const std::shared_ptr<StreamingSession> session = m_chat.currentSession();
    // A message for people does not wait for the agent's turn, so it goes out even while one is
    // sending.
    if (!session || !session->isSending || peopleOnly)
        co_return co_await sendDirectly(text, peopleOnly, attachmentIds);
    co_return co_await sendWhileTurnRuns(text, std::move(attachments), session);
}

QCoro::Task<bool> ChatComposer::sendDirectly(QString text, bool peopleOnly, QStringList attachmentIds)
{
    const QPointer<ChatViewModel> self(&m_chat.facade());
    // A timeline refresh still in flight must not overwrite what this send shows.
    m_chat.timeline().raiseTimelineRefreshGeneration();
    m_isSubmittingMessage = true;
    setWorkspaceEventError(std::nullopt);
    // Cleared before the awaits, so that what is typed during them stays in the field; text keeps
    // the copy to restore.
    setMessageText(QString());
    // Copied before the reply is cleared: the parent id, the choice of agent and a restore all
    // still need it.
    const std::optional<ChatMessage> replyTarget = m_replyingTo;
    const std::optional<QString> parentMessageId = replyTarget ? std::optional<QString>(replyTarget->id) : std::nullopt;
    setReplyingTo(std::nullopt);

    if (m_chat.wyrle().wyrleType == WyrleType::shared) {
        co_await guarded(self, addMentionedParticipants(text));
    }
    if (peopleOnly) {
        const bool posted = co_await guarded(self, postPeopleMessage(text, parentMessageId, attachmentIds));
        if (!posted)
            restoreComposer(text, replyTarget);
        m_isSubmittingMessage = false;
        co_return posted;
    }

    const std::optional<QString> agentId = m_chat.addressing().addressedAgentId(text, replyTarget);
    const QString &threadId = m_chat.thread().id;
    TurnSend send{
        .threadId = threadId,
        .content = text,
        .roleId = agentId,
        .roles = m_chat.roles(),
        .fileAttachmentIds = attachmentIds,
        .parentMessageId = parentMessageId,
        .fromComposer = true,
    };
    std::shared_ptr<StreamingSession> started;
    // The pending id is taken out first, then put back with the prompt if steering starts nothing,
    // so that the next send steers from the same turn.
    if (const std::optional<QString> steeredFrom = m_pendingSteeredFromTurnId) {
        setPendingSteeredFromTurnId(std::nullopt);
        setShowSteerPrompt(false);
        started = m_chat.streamingManager().sender().steerMessage(send, *steeredFrom);
        if (!started) {
            restoreComposer(text, replyTarget);
            setPendingSteeredFromTurnId(steeredFrom);
            setShowSteerPrompt(true);
        }
    } else {
        // The attempt opens before the send because the send carries its id; a send that starts
        // nothing closes it as not accepted.
        const QString attemptId =
            m_chat.analytics().startTurnAttempt(TurnAttemptSurface::thread, m_chat.addressing().turnRoute(agentId), {});
        send.analyticsAttemptID = attemptId;
        started = m_chat.streamingManager().sender().sendMessage(send);
        if (!started) {
            m_chat.analytics().finishTurnAttempt(attemptId, TurnAttemptOutcome::notAccepted,
                AnalyticsFailureCategory::notReady);
            restoreComposer(text, replyTarget);
        }
    }
    // Only a started turn adds its message to the list. One that did not start leaves nothing
    // there, and its text is already back in the composer.
    if (started) {
        QList<ChatMessage> messages = m_chat.messageList().messages();
        messages.append(started->pendingUserMessage);
        m_chat.messageList().setMessages(std::move(messages));
        m_chat.messagesDidChange();
        m_chat.sessionSync().syncStreamingSession();
    }
    m_isSubmittingMessage = false;
    co_return started != nullptr;
}

QCoro::Task<bool> ChatComposer::sendWhileTurnRuns(QString text, QList<FileAttachmentDetail> attachments,
    std::shared_ptr<StreamingSession> sessionBefore)
{
    const QPointer<ChatViewModel> self(&m_chat.facade());
    const std::optional<ChatMessage> replyTarget = m_replyingTo;
    const std::optional<QString> agentId = m_chat.addressing().addressedAgentId(text, replyTarget);
    // Copied rather than referenced, since it is used again after an await.
    const QString threadId = m_chat.thread().id;
    SendQueue &queue = m_chat.services().sendQueue;

    // steerRunningTurn() is given the text but no files, so a message with attachments is queued
    // whatever turn is running.
    const std::optional<ChatViewModel::SteeringTarget> target =
        attachments.isEmpty() ? m_chat.steering().steeringTarget(agentId) : std::nullopt;
    if (!target) {
        const QueuedMessage queued = queuedMessage(text, std::move(attachments), agentId, replyTarget);
        setMessageText(QString());
        setReplyingTo(std::nullopt);
        queue.enqueueMessage(queued, threadId);
    } else {
        setMessageText(QString());
        setReplyingTo(std::nullopt);
        const bool steered =
            co_await guarded(self, m_chat.steering().steerRunningTurn(text, target->runId, target->route));
        if (steered)
            co_return true;
        // Queued after all when steering fails. attachments is empty on this path, since a target
        // is looked up only without files, and the text is not put back in the composer.
        queue.enqueueMessage(queuedMessage(text, std::move(attachments), agentId, replyTarget), threadId);
        // The turn may have ended while steering failed: the queue must not
        // wait for an end that already came.
        std::shared_ptr<StreamingSession> current = m_chat.currentSession();
        // With no current session, the one that was sending when this message was submitted tells
        // whether its turn has ended.
        if (!current)
            current = sessionBefore;
        if (current && !current->isSending)
            queue.continueQueueAfterTurn(current, threadId);
    }
    // A steered message has returned above, so only queued ones add their mentioned participants
    // here.
    if (m_chat.wyrle().wyrleType == WyrleType::shared) {
        co_await guarded(self, addMentionedParticipants(text));
    }
    co_return true;
}

// Each call opens a new analytics attempt and makes new ids, so call it once for a message, and
// only when that message is to be queued; one that was steered successfully never comes here.
QueuedMessage ChatComposer::queuedMessage(const QString &text, QList<FileAttachmentDetail> attachments,
    const std::optional<QString> &roleId, const std::optional<ChatMessage> &replyTarget)
{
    return QueuedMessage{
        .id = QUuid::createUuid(),
        .idempotencyKey = text::newUuid(text::LetterCase::upper),
        .content = QueuedMessage::Text{.text = text, .attachments = std::move(attachments)},
        .roleId = roleId,
        .roles = m_chat.roles(),
        .parentMessageId = replyTarget ? std::optional<QString>(replyTarget->id) : std::nullopt,
        .firebaseUserID = std::nullopt,
        .analyticsAttemptID =
            m_chat.analytics().startTurnAttempt(TurnAttemptSurface::thread, m_chat.addressing().turnRoute(roleId), {}),
        .refusalsWithNoTurn = 0,
    };
}

// Returning "hi" with "yo" typed meanwhile gives "hi", an empty line, then "yo"; if only blanks
// were typed, the returned text replaces them.
void ChatComposer::restoreComposer(const QString &text, const std::optional<ChatMessage> &replyTarget)
{
    // Whatever was typed since stays, after the returned text.
    if (text::trimWhitespaceAndNewlines(m_messageText).isEmpty())
        setMessageText(text);
    else
        setMessageText(text + QStringLiteral("\n\n") + m_messageText);
    // A reply target picked meanwhile wins over the returned one.
    if (!m_replyingTo)
        setReplyingTo(replyTarget);
}

} // namespace quorell
