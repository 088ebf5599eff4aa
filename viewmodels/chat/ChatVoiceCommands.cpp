/*
 * Routes a finished recording: behind a turn through the send queue, or to the backend as a
 * workspace event whose reply decides what follows. The event path raises a processing flag and
 * swaps the reasoning text, and the old text travels as a parameter through the later steps until
 * finishWorkspaceEvent puts it back. Since the screen can close during an await, the coroutines
 * keep a QPointer to the view model and consult it before going on.
 */
#include "viewmodels/chat/ChatVoiceCommands.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/async/TaskGroup.h"
#include "base/error/Error.h"
#include "base/text/UUID.h"
#include "base/text/Whitespace.h"
#include "models/chat/QueuedMessage.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/analytics/AttemptVocabulary.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/SendQueue.h"
#include "services/streaming/StreamingSession.h"
#include "services/streaming/ThreadTurnSender.h"
#include "viewmodels/chat/ChatAddressing.h"
#include "viewmodels/chat/ChatComposer.h"
#include "viewmodels/chat/ChatLog.h"
#include "viewmodels/chat/ChatMessageList.h"
#include "viewmodels/chat/ChatMessagePredicates.h"
#include "viewmodels/chat/ChatPages.h"
#include "viewmodels/chat/ChatSessionSync.h"
#include "viewmodels/chat/ChatTimeline.h"

#include <QtCore/QPointer>

namespace quorell {

namespace {

// The longest failure description the error line shows.
constexpr int voiceFailureTextLimit = 500;

// A session with no terminal state yet gives false, and so does a turn that completed after a stop
// was requested: the user's stop outweighs the completion.
bool turnEndedWell(const StreamingSession &session)
{
    const auto &end = session.turnSessionStore().terminalState();
    return end && end->kind == TurnSessionStore::TerminalState::Kind::completed && !session.stopRequestedAt;
}

} // namespace

void ChatVoiceCommands::setIsProcessingWorkspaceEvent(bool value)
{
    m_notifier.assign(m_isProcessingWorkspaceEvent, value, ChatViewModel::Field::isProcessingWorkspaceEvent);
}

// Checks run from cheapest to most binding: the file id, the account, a turn to wait behind, then
// an event already out. Only past all four is the processing state touched, so the early returns
// have nothing to undo.
QCoro::Task<void> ChatVoiceCommands::submitVoiceCommand(QString audioFileId, std::optional<QString> expectedUserId,
    std::shared_ptr<StreamingSession> sessionAtStart)
{
    const QPointer<ChatViewModel> self(&m_chat.facade());
    // Cleared before the checks, so an earlier failure's line disappears even when this recording
    // is then ignored.
    m_chat.composer().setWorkspaceEventError(std::nullopt);
    if (text::trimWhitespaceAndNewlines(audioFileId).isEmpty()) {
        m_chat.composer().setWorkspaceEventError(QStringLiteral("Voice upload did not return a valid audio file."));
        co_return;
    }
    // A recording made for another account is not this screen's to send.
    if (!expectedUserId || expectedUserId != m_chat.accountFirebaseUserID())
        co_return;
    const QString userId = *expectedUserId;

    // The session from the start of the recording counts even if its turn has ended since, so that
    // queueBehind can judge how it ended. Without one, the current session counts only while it is
    // sending; a turn that finished before the recording began doesn't hold it up.
    std::shared_ptr<StreamingSession> session = std::move(sessionAtStart);
    if (!session) {
        session = m_chat.currentSession();
        if (session && !session->isSending)
            session.reset();
    }
    // Tested before the processing flag, so a recording made during a turn is queued even while
    // another event is out.
    if (session) {
        queueBehind(*session, audioFileId, userId);
        co_return;
    }
    // No await lies between this test and the setting of the flag, so two calls on the main thread
    // can't both pass.
    if (m_isProcessingWorkspaceEvent)
        co_return;

    // A timeline load started before must not overwrite what this event brings.
    m_chat.timeline().raiseTimelineRefreshGeneration();
    setIsProcessingWorkspaceEvent(true);
    // Read before the next line replaces it; finishWorkspaceEvent needs the earlier text.
    const QString saved = m_chat.sessionSync().reasoningLoadingMessage();
    m_chat.sessionSync().setReasoningLoadingMessage(QStringLiteral("Processing voice command…"));

    const QString threadId = m_chat.thread().id;
    std::optional<WorkspaceEventsAPI::WorkspaceEventResponse> response;
    std::exception_ptr error;
    try {
        response = co_await m_chat.dependencies().sendVoiceEvent(threadId, audioFileId, userId);
    } catch (...) {
        // Kept for later, so that both outcomes pass the self check before anything touches
        // m_chat.
        error = std::current_exception();
    }
    if (!self)
        co_return;
    if (error) {
        // A cancelled request shows no error, but still falls through to finishWorkspaceEvent;
        // otherwise the flag would stay set and block later events.
        if (!isCancelled(error)) {
            qCInfo(lcChat).noquote() << "Voice workspace event failed.";
            m_chat.composer().setWorkspaceEventError(QStringLiteral("Voice command failed: ")
                + redactLargePayloads(errorMessage(error), voiceFailureTextLimit));
        }
        finishWorkspaceEvent(saved);
        co_return;
    }
    // With no error, response holds a value here.
    if (response->shouldStartAgentTurn)
        co_await sendTranscript(response->transcript, saved);
    else
        co_await showHandledCommand(userId, saved);
}

void ChatVoiceCommands::finishWorkspaceEvent(const QString &savedReasoning)
{
    setIsProcessingWorkspaceEvent(false);
    // A turn the transcript started shows its own reasoning text.
    if (!m_chat.sessionSync().isSending())
        m_chat.sessionSync().setReasoningLoadingMessage(savedReasoning);
}

// Three outcomes: behind a running turn the recording just waits; behind one that completed it is
// queued and sent at once; behind one that failed or was stopped it is noted as not sent and not
// queued.
void ChatVoiceCommands::queueBehind(const StreamingSession &session, const QString &audioFileId,
    const QString &expectedUserId)
{
    SendQueue &queue = m_chat.services().sendQueue;
    const QString &threadId = m_chat.thread().id;
    if (!session.isSending && !turnEndedWell(session)) {
        queue.noteVoiceMessageNotSent(threadId);
        return;
    }
    // The role is looked up with an empty text because no transcript exists yet. Roles and account
    // are recorded now, as they stand at queueing.
    const QueuedMessage message{
        .id = QUuid::createUuid(),
        .idempotencyKey = text::newUuid(text::LetterCase::upper),
        // The id as the upload returned it, blanks and all.
        .content = QueuedMessage::Voice{.audioFileId = audioFileId},
        .roleId = m_chat.addressing().addressedAgentId(QString(), std::nullopt),
        .roles = m_chat.roles(),
        .parentMessageId = std::nullopt,
        .firebaseUserID = expectedUserId,
        .analyticsAttemptID = std::nullopt,
        .refusalsWithNoTurn = 0,
    };
    queue.enqueueMessage(message, threadId);
    // Nothing else will start the queue after a turn that has already ended.
    if (!session.isSending)
        queue.sendNextQueuedMessage(threadId);
}

QCoro::Task<void> ChatVoiceCommands::showHandledCommand(QString expectedUserId, QString savedReasoning)
{
    const QPointer<ChatViewModel> self(&m_chat.facade());
    const QString threadId = m_chat.thread().id;
    // The confirmation is loaded before the thread is marked read, and the processing state ends
    // last, so it covers both awaits.
    co_await guarded(self, m_chat.pages().reloadLatestMessages(std::nullopt));
    // Marking read is a courtesy: the notifications go either way.
    co_await guarded(self, ignoringFailure(m_chat.dependencies().markThreadAsRead(threadId, expectedUserId)));
    // Named before the call: this compiler destroys a lambda made in a call
    // inside a coroutine twice.
    auto clearNotifications = [self, threadId, expectedUserId](CancellationToken) -> QCoro::Task<void> {
        // The task runs later, when the view model may be gone; the lambda therefore captures the
        // pointer rather than this.
        if (self)
            ChatContext::get(*self).dependencies().clearThreadNotifications(threadId, expectedUserId);
        co_return;
    };
    m_chat.tasks().startLater(std::move(clearNotifications));
    finishWorkspaceEvent(savedReasoning);
}

// The order of the branches matters: a message for people only is tested before the agent block,
// so it goes out even when no AI is connected.
QCoro::Task<void> ChatVoiceCommands::sendTranscript(QString transcript, QString savedReasoning)
{
    const QPointer<ChatViewModel> self(&m_chat.facade());
    const QString text = text::trimWhitespaceAndNewlines(transcript);
    if (text.isEmpty()) {
        m_chat.composer().setWorkspaceEventError(QStringLiteral("Voice command did not produce a transcript."));
    } else if (m_chat.addressing().isAddressedToPeopleOnly(text)) {
        const std::optional<QString> noParent;
        const QStringList noAttachments;
        co_await guarded(self, m_chat.composer().postPeopleMessage(text, noParent, noAttachments));
    } else if (m_chat.isAgentSendBlocked()) {
        // The composer keeps it, before anything typed meanwhile, until an AI is connected.
        m_chat.composer().restoreComposer(text, std::nullopt);
        m_chat.composer().setWorkspaceEventError(QStringLiteral("Connect an AI to send to an agent."));
    } else {
        sendToAgent(text);
    }
    // Reached from each branch. After a successful sendToAgent the session is sending, so the
    // saved reasoning text is not put back.
    finishWorkspaceEvent(savedReasoning);
}

void ChatVoiceCommands::sendToAgent(const QString &text)
{
    AnalyticsService &analytics = m_chat.analytics();
    const std::optional<QString> roleId = m_chat.addressing().addressedAgentId(text, std::nullopt);
    // The attempt is opened before the send, so a refused send has an attempt to close.
    const QString attemptId =
        analytics.startTurnAttempt(TurnAttemptSurface::thread, m_chat.addressing().turnRoute(roleId), {});
    const std::shared_ptr<StreamingSession> started = m_chat.streamingManager().sender().sendMessage({
        .threadId = m_chat.thread().id,
        .content = text,
        .roleId = roleId,
        .roles = m_chat.roles(),
        .fromComposer = true,
        .analyticsAttemptID = attemptId,
    });
    if (!started) {
        // The manager's own state says why.
        analytics.finishTurnAttempt(attemptId, TurnAttemptOutcome::notAccepted, AnalyticsFailureCategory::notReady);
        return;
    }
    // Shows the user's message at once from the session's pending copy, without waiting for a
    // reload.
    QList<ChatMessage> messages = m_chat.messageList().messages();
    messages.append(started->pendingUserMessage);
    m_chat.messageList().setMessages(std::move(messages));
    m_chat.messagesDidChange();
    m_chat.sessionSync().syncStreamingSession();
}

} // namespace quorell
