// A queued message whose start the backend refused because a turn already
// runs on the thread: it goes back first in the queue, and the queue follows
// that turn, or sends it again when none can be found.
#include "services/streaming/SendQueue.h"

#include "base/async/GuardedAwait.h"
#include "models/chat/ActiveTurnSummary.h"
#include "models/turn/TurnRendererState.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StreamRehydrator.h"
#include "services/streaming/StreamingSession.h"
#include "services/streaming/ThreadTurnSender.h"

#include <QtCore/QPointer>

#include <utility>

namespace quorell {

namespace {

// A thread's turns that the start may have run into: still going.
QList<TurnsAPI::ActiveTurnSummary> runningTurnsOfThread(const QList<TurnsAPI::ActiveTurnSummary> &turns,
    const QString &threadId)
{
    QList<TurnsAPI::ActiveTurnSummary> kept;
    for (const TurnsAPI::ActiveTurnSummary &turn : turns) {
        if (turn.threadId == threadId && !isTerminalTurnStatus(turn.status))
            kept.append(turn);
    }
    return kept;
}

// Starts the refused message again at most twice while no turn is found.
constexpr int refusalsWithNoTurnAllowed = 2;

} // namespace

QCoro::Task<void> SendQueue::requeueRefusedStart(QueuedMessage message, std::shared_ptr<StreamingSession> session,
    QString threadId)
{
    const QPointer<ChatStreamingManager> manager(&m_manager);
    if (m_manager.session(threadId) != session)
        co_return;
    m_manager.records().refusedMessageIds.insert(session->pendingUserMessage.id);
    m_manager.notify(ChatStreamingManager::Field::refusedMessageIds);
    putFirst(message, threadId);

    const std::optional<TurnsAPI::ActiveTurnListResponse> listed =
        co_await guarded(this, m_manager.rehydrator().fetchActiveTurns(threadId));
    if (!manager || m_manager.session(threadId) != session)
        co_return;
    session->queuedStart.reset();
    QList<TurnsAPI::ActiveTurnSummary> kept;
    if (listed)
        kept = runningTurnsOfThread(listed->turns, threadId);

    if (session->cancelRequested) {
        cancelQueuedMessages(threadId);
    } else if (!listed || (kept.isEmpty() && message.refusalsWithNoTurn >= refusalsWithNoTurnAllowed)) {
        // The start failed: the session says so and the queue goes back to
        // the composer.
        m_manager.sender().failStart(session, threadId);
        co_return;
    }

    // The refused session makes room for the running turn's. Its leaving
    // must not hand the queue back: the message waits for that turn.
    m_heldQueues.insert(threadId);
    m_manager.removeSession(threadId);
    m_heldQueues.remove(threadId);
    co_await guarded(this, m_manager.rehydrator().rehydrateActiveTurns(kept, true, threadId, false));
    if (!manager || m_manager.session(threadId))
        co_return;

    if (message.refusalsWithNoTurn >= refusalsWithNoTurnAllowed) {
        cancelQueuedMessages(threadId);
        co_return;
    }
    QMap<QString, QList<QueuedMessage>> queued = m_manager.records().queuedMessages();
    if (const auto found = queued.find(threadId); found != queued.end()) {
        for (QueuedMessage &waiting : *found) {
            if (waiting.id == message.id) {
                ++waiting.refusalsWithNoTurn;
                m_manager.records().setQueuedMessages(std::move(queued));
                break;
            }
        }
    }
    sendNextQueuedMessage(threadId);
}

} // namespace quorell
