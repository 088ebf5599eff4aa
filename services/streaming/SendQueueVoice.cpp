// A queued voice message: its recording is transcribed through a
// "voice_note" event, and the transcript goes on as the next text message.
#include "services/streaming/SendQueue.h"

#include "base/async/GuardedAwait.h"
#include "base/text/Whitespace.h"
#include "models/workspace/Role.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/analytics/AttemptVocabulary.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StreamingSession.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <utility>

namespace quorell {

namespace {

// Searches the role list the message itself carries, so the result does not depend on the
// workspace's current roles. Empty when no role is set, when the id is not in that list, or when
// the role found has no provider.
std::optional<QString> providerOfRole(const QueuedMessage &message)
{
    if (!message.roleId)
        return std::nullopt;
    const auto found = std::find_if(message.roles.cbegin(), message.roles.cend(),
        [&](const Role &role) { return role.id == *message.roleId; });
    return found == message.roles.cend() ? std::nullopt : found->provider;
}

} // namespace

void SendQueue::startVoiceDispatch(const QueuedMessage &message, const QString &audioFileId, const QString &threadId)
{
    const VoiceDispatch dispatch{
        .id = QUuid::createUuid(),
        .threadId = threadId,
        .firebaseUserID = message.firebaseUserID.value_or(QString()),
        .isSuperseded = false,
    };
    // The entry goes in before the task is started, because dispatchVoiceMessage looks it up by id
    // and takes a missing one as a reason to stop.
    m_manager.records().voiceDispatches.insert(dispatch.id, dispatch);
    m_manager.notify(ChatStreamingManager::Field::voiceDispatches);
    m_tasks.startLater([this, manager = QPointer(&m_manager), message, audioFileId, threadId,
                           dispatch](CancellationToken) -> QCoro::Task<void> {
        // The task starts later, so the manager is tested before anything is reached through this.
        if (manager)
            co_await dispatchVoiceMessage(message, audioFileId, threadId, dispatch);
    });
}

QCoro::Task<void> SendQueue::dispatchVoiceMessage(QueuedMessage message, QString audioFileId, QString threadId,
    VoiceDispatch dispatch)
{
    const QPointer<ChatStreamingManager> manager(&m_manager);
    const auto stored = m_manager.records().voiceDispatches.constFind(dispatch.id);
    // The thread's state was discarded meanwhile.
    if (stored == m_manager.records().voiceDispatches.cend())
        co_return;
    // Read from the stored entry, not from the dispatch parameter: that is a copy made at the
    // start and would still say false after the entry was superseded.
    if (stored->isSuperseded) {
        m_manager.records().voiceDispatches.remove(dispatch.id);
        m_manager.notify(ChatStreamingManager::Field::voiceDispatches);
        noteVoiceMessageNotSent(threadId);
        co_return;
    }

    // Any failure counts as no answer; the error itself is not shown.
    std::optional<WorkspaceEventsAPI::WorkspaceEventResponse> response =
        (co_await guarded(this, settled(m_sendVoiceEvent(threadId, audioFileId, dispatch.firebaseUserID)))).value;
    // An entry that vanished during the request means the dispatch was discarded, and its answer
    // is dropped with it.
    if (!manager || !m_manager.records().voiceDispatches.contains(dispatch.id))
        co_return;
    // Taking the entry also brings its latest isSuperseded, which may have been set while the
    // request ran; each outcome below depends on it.
    const VoiceDispatch removed = m_manager.records().voiceDispatches.take(dispatch.id);
    m_manager.notify(ChatStreamingManager::Field::voiceDispatches);

    if (!response) {
        // The failure is recorded even for a superseded dispatch, but only one still in force
        // hands the thread's queue back as a draft.
        setQueueFailure(threadId, voiceCouldNotBeSentText());
        if (!removed.isSuperseded)
            returnQueuedMessagesAsDraft(takeQueue(threadId), threadId);
        co_return;
    }

    const QString transcript = text::trimWhitespaceAndNewlines(response->transcript);
    // A transcript of only spaces or newlines is empty after trimming and starts no turn, even
    // when the response asks for one; the queue then moves on to its next message.
    const bool startsTurn = response->shouldStartAgentTurn && !transcript.isEmpty();
    if (!startsTurn) {
        if (!removed.isSuperseded)
            sendNextQueuedMessage(threadId);
        co_return;
    }
    // The transcript becomes a new message with its own id and idempotency key, while role and
    // parent come from the voice message.
    QueuedMessage next{
        .id = QUuid::createUuid(),
        .idempotencyKey = StreamingSession::newIdempotencyKey(),
        .content = QueuedMessage::Text{.text = transcript, .attachments = {}},
        .roleId = message.roleId,
        .roles = message.roles,
        .parentMessageId = message.parentMessageId,
    };
    next.analyticsAttemptID = m_manager.analytics().startTurnAttempt(TurnAttemptSurface::thread,
        turnRoute(providerOfRole(message), true), {});
    // A superseded transcript is not sent, yet it is not lost: it returns as a draft.
    if (removed.isSuperseded) {
        returnQueuedMessagesAsDraft({next}, threadId);
        co_return;
    }
    // Has to come before sendNextQueuedMessage, so that the transcript goes ahead of messages
    // already waiting.
    putFirst(next, threadId);
    sendNextQueuedMessage(threadId);
}

} // namespace quorell
