/*
 * Keeps messages in order while a turn runs and starts them one at a time. A message joins at the
 * back, and the head is later taken out and given to the turn sender or to the voice dispatch.
 * When a turn ends, the rest either goes on or returns to the composer as a draft. Queues, drafts
 * and failure texts are changed by copying the whole map, editing the copy and handing it to the
 * manager's setter, while voice dispatches are marked in place and announced with a separate
 * notice.
 */
#include "services/streaming/SendQueue.h"

#include "models/chat/ComposerDraft.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/analytics/AttemptVocabulary.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StreamingCollaborators.h"
#include "services/streaming/StreamingSession.h"
#include "services/streaming/ThreadTurnSender.h"
#include "services/streaming/TurnStopper.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <algorithm>
#include <utility>

namespace quorell {

namespace {

// Returns a copy, so the message can still be used after it has left the queue; an unknown id
// gives nullopt.
std::optional<QueuedMessage> queuedById(const QList<QueuedMessage> &queue, const QUuid &id)
{
    const auto found = std::find_if(queue.cbegin(), queue.cend(), [&](const QueuedMessage &m) { return m.id == id; });
    return found == queue.cend() ? std::nullopt : std::optional<QueuedMessage>(*found);
}

// Keeps the attachments' order. A text without any gives an empty list, which liveStartTurn leaves
// out of its request.
QStringList attachmentIdsOf(const QueuedMessage::Text &text)
{
    QStringList ids;
    for (const FileAttachmentDetail &attachment : text.attachments)
        ids.append(attachment.id);
    return ids;
}

} // namespace

QString SendQueue::voiceNotSentText()
{
    return QStringLiteral("Your voice message wasn't sent. Record it again.");
}

QString SendQueue::voiceCouldNotBeSentText()
{
    return QStringLiteral("Your voice message couldn't be sent. Record it again.");
}

SendQueue::SendQueue(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_manager(dependencies.manager)
    , m_sendVoiceEvent(std::move(dependencies.sendVoiceEvent))
{
}

SendQueue::~SendQueue() = default;

void SendQueue::enqueueMessage(const QueuedMessage &message, const QString &threadId)
{
    // Looked up first, so the setter is called only if there is a failure text to clear.
    if (m_manager.records().queueFailures().contains(threadId)) {
        QMap<QString, QString> failures = m_manager.records().queueFailures();
        failures.remove(threadId);
        m_manager.records().setQueueFailures(std::move(failures));
    }
    QMap<QString, QList<QueuedMessage>> queued = m_manager.records().queuedMessages();
    queued[threadId].append(message);
    m_manager.records().setQueuedMessages(std::move(queued));
    // Comes after the records were updated, so the stopper finds the message already queued.
    m_manager.stopper().stopThreadStateUpdateIfQueued(threadId);
}

// Loops only past voice messages that have no user id; on every other path it returns after one
// start at most. With a queue of such a voice message, text A and text B, the voice message is
// dropped with a failure text, A is sent and B waits.
void SendQueue::sendNextQueuedMessage(const QString &threadId)
{
    // A voice message that cannot go makes room for the next one.
    for (;;) {
        if (const auto session = m_manager.session(threadId); session && session->isSending)
            return;
        const QList<QueuedMessage> queue = m_manager.records().queuedMessages().value(threadId);
        if (queue.isEmpty())
            return;
        // A copy, because the message is used further down after it has been removed from the
        // records.
        const QueuedMessage message = queue.first();
        // The head has not been removed yet, so it goes back to the composer together with the
        // rest of the queue.
        if (!m_manager.canStartAgentTurn()) {
            returnQueuedMessagesAsDraft(takeQueue(threadId), threadId);
            return;
        }
        // Removed before the send begins, so a call that arrives during the send cannot pick the
        // same message again.
        removeFromQueue(message.id, threadId);

        if (const auto *voice = std::get_if<QueuedMessage::Voice>(&message.content)) {
            // The voice event is posted for a particular user, so a message without a user id
            // cannot be dispatched.
            if (message.firebaseUserID) {
                startVoiceDispatch(message, voice->audioFileId, threadId);
                return;
            }
            noteVoiceMessageNotSent(threadId);
            continue;
        }
        const auto &text = std::get<QueuedMessage::Text>(message.content);
        const auto session = m_manager.sender().sendMessage({
            .threadId = threadId,
            .content = text.text,
            .roleId = message.roleId,
            .roles = message.roles,
            .fileAttachmentIds = attachmentIdsOf(text),
            .parentMessageId = message.parentMessageId,
            .fromComposer = true,
            .analyticsAttemptID = message.analyticsAttemptID,
            .queuedMessage = message,
        });
        // Without a session the send did not begin, so the message returns to the head and the
        // order is kept.
        if (!session)
            putFirst(message, threadId);
        return;
    }
}

void SendQueue::continueQueueAfterTurn(const std::shared_ptr<StreamingSession> &session, const QString &threadId)
{
    // A held thread keeps its queue untouched, even though its session is going away.
    if (m_heldQueues.contains(threadId) || m_manager.records().queuedMessages().value(threadId).isEmpty())
        return;
    const auto &end = session->turnSessionStore().terminalState();
    // A turn that completed after a stop was requested does not count here, nor does a session
    // with no terminal state, as after a failed start; both hand the queue back.
    if (end && end->kind == TurnSessionStore::TerminalState::Kind::completed && !session->stopRequestedAt) {
        // The next send runs as a later step, not inside the call that reports the end of the
        // turn.
        m_tasks.startLater([this, manager = QPointer(&m_manager), threadId](CancellationToken) -> QCoro::Task<void> {
            if (manager)
                sendNextQueuedMessage(threadId);
            co_return;
        });
        return;
    }
    returnQueuedMessagesAsDraft(takeQueue(threadId), threadId);
}

void SendQueue::advanceQueueWhenOffscreen(const std::shared_ptr<StreamingSession> &session)
{
    const QString threadId = session->threadId;
    if (m_manager.records().queuedMessages().value(threadId).isEmpty()
        || m_manager.collaborators().presence.visibleThreadId() == threadId)
        return;
    m_tasks.startLater([manager = QPointer(&m_manager), threadId,
                           weak = std::weak_ptr<StreamingSession>(session)](CancellationToken) -> QCoro::Task<void> {
        // Everything is checked again when the task runs: by then the session may be gone,
        // replaced by another one for the thread, or sending again.
        const auto held = weak.lock();
        if (manager && held && manager->session(threadId) == held && !held->isSending)
            manager->removeSession(threadId);
        co_return;
    });
}

void SendQueue::removeQueuedMessage(const QUuid &id, const QString &threadId)
{
    // The attempt id is stored only with the message, so it has to be read before the removal
    // below.
    if (const auto message = queuedById(m_manager.records().queuedMessages().value(threadId), id);
        message && message->analyticsAttemptID)
        m_manager.analytics().finishTurnAttempt(*message->analyticsAttemptID, TurnAttemptOutcome::cancelled,
            std::nullopt);
    removeFromQueue(id, threadId);
}

void SendQueue::editQueuedMessage(const QUuid &id, const QString &threadId)
{
    const auto message = queuedById(m_manager.records().queuedMessages().value(threadId), id);
    if (!message)
        return;
    removeQueuedMessage(id, threadId);
    returnQueuedMessagesAsDraft({*message}, threadId);
}

void SendQueue::cancelQueuedMessages(const QString &threadId)
{
    bool superseded = false;
    // Dispatches are marked, not removed; hasPendingOutgoing skips marked ones, so they no longer
    // count as waiting.
    for (VoiceDispatch &dispatch : m_manager.records().voiceDispatches) {
        if (dispatch.threadId == threadId && !dispatch.isSuperseded) {
            dispatch.isSuperseded = true;
            superseded = true;
        }
    }
    // One notice covers however many dispatches were marked, and none is sent if nothing changed.
    if (superseded)
        m_manager.notify(ChatStreamingManager::Field::voiceDispatches);
    const QList<QueuedMessage> queue = takeQueue(threadId);
    if (!queue.isEmpty())
        returnQueuedMessagesAsDraft(queue, threadId);
}

void SendQueue::returnQueuedMessagesAsDraft(const QList<QueuedMessage> &messages, const QString &threadId)
{
    // Merging starts from the draft already returned for the thread, so text waiting there is
    // kept. With A waiting and B and C handed back, B is merged into A and then C into that
    // result.
    const ComposerDraft existing = m_manager.records().returnedDrafts().value(threadId);
    ComposerDraft draft = existing;
    for (const QueuedMessage &message : messages) {
        if (message.analyticsAttemptID)
            m_manager.analytics().finishTurnAttempt(*message.analyticsAttemptID, TurnAttemptOutcome::notAccepted,
                AnalyticsFailureCategory::notReady);
        if (const auto *text = std::get_if<QueuedMessage::Text>(&message.content))
            draft = mergeComposerDraft(draft.text, draft.attachments, text->text, text->attachments);
        else
            noteVoiceMessageNotSent(threadId);
    }
    // Nothing is written if the draft is empty or came out unchanged, as when the list holds only
    // voice messages.
    if ((draft.text.isEmpty() && draft.attachments.isEmpty()) || draft == existing)
        return;
    // Its writer announces it to the app state, whose draft listing counts
    // threads with waiting messages.
    QMap<QString, ComposerDraft> drafts = m_manager.records().returnedDrafts();
    drafts.insert(threadId, draft);
    m_manager.records().setReturnedDrafts(std::move(drafts));
}

bool SendQueue::hasPendingOutgoing(const QString &threadId) const
{
    if (!m_manager.records().queuedMessages().value(threadId).isEmpty())
        return true;
    return std::any_of(m_manager.records().voiceDispatches.cbegin(), m_manager.records().voiceDispatches.cend(),
        [&](const VoiceDispatch &dispatch) { return dispatch.threadId == threadId && !dispatch.isSuperseded; });
}

void SendQueue::noteVoiceMessageNotSent(const QString &threadId)
{
    setQueueFailure(threadId, voiceNotSentText());
}

QList<QueuedMessage> SendQueue::takeQueue(const QString &threadId)
{
    // A thread without an entry returns early, which spares a setter call that would change
    // nothing.
    if (!m_manager.records().queuedMessages().contains(threadId))
        return {};
    QMap<QString, QList<QueuedMessage>> queued = m_manager.records().queuedMessages();
    const QList<QueuedMessage> taken = queued.take(threadId);
    m_manager.records().setQueuedMessages(std::move(queued));
    return taken;
}

void SendQueue::removeFromQueue(const QUuid &id, const QString &threadId)
{
    // Searches the stored queue before copying the map, so an id that is not there causes no
    // write.
    const auto found = m_manager.records().queuedMessages().constFind(threadId);
    if (found == m_manager.records().queuedMessages().cend()
        || std::none_of(found->cbegin(), found->cend(), [&](const QueuedMessage &m) { return m.id == id; }))
        return;
    QMap<QString, QList<QueuedMessage>> queued = m_manager.records().queuedMessages();
    QList<QueuedMessage> &queue = queued[threadId];
    queue.removeIf([&](const QueuedMessage &m) { return m.id == id; });
    // An emptied queue loses its entry, so takeQueue treats the thread as having none.
    if (queue.isEmpty())
        queued.remove(threadId);
    m_manager.records().setQueuedMessages(std::move(queued));
}

void SendQueue::putFirst(const QueuedMessage &message, const QString &threadId)
{
    // Undoes the removal made before a send. From A, B the removal leaves B, and this restores A,
    // B; if A was alone its entry is gone, and the index operator below creates it again.
    QMap<QString, QList<QueuedMessage>> queued = m_manager.records().queuedMessages();
    queued[threadId].prepend(message);
    m_manager.records().setQueuedMessages(std::move(queued));
}

void SendQueue::setQueueFailure(const QString &threadId, const QString &text)
{
    // The same text is not set twice: three voice messages dropped in a row call the setter once.
    if (const auto found = m_manager.records().queueFailures().constFind(threadId);
        found != m_manager.records().queueFailures().cend() && *found == text)
        return;
    QMap<QString, QString> failures = m_manager.records().queueFailures();
    failures.insert(threadId, text);
    m_manager.records().setQueueFailures(std::move(failures));
}

} // namespace quorell
