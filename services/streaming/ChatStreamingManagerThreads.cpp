/*
 * Invalidates the user's thread lists and queues a metadata refresh once a thread is unarchived,
 * and forwards a thread's events to the helper that derives a lost worker's failure message.
 */
#include "services/streaming/ChatStreamingManager.h"

#include "services/streaming/StreamingCollaborators.h"

#include <utility>

namespace quorell {

QCoro::Task<void> ChatStreamingManager::refreshAfterThreadUnarchived(QString threadId)
{
    // With no user id there are no lists to name, so only the metadata refresh is queued.
    if (!m_userId.isEmpty())
        collaborators().refreshes.invalidateThreadLists(m_userId, std::nullopt);
    // Nobody waits for it; its result reaches the lists through the thread service.
    m_tasks.startLater([this, threadId](CancellationToken) -> QCoro::Task<void> {
        co_await collaborators().refreshes.refreshThreadMetadata(threadId);
    });
    co_return;
}

QCoro::Task<std::optional<ChatMessage>> ChatStreamingManager::lostWorkerFailureFromEvents(QString threadId,
    QList<ThreadsAPI::ThreadEvent> events, TurnStateLoader loadTurnState)
{
    return lostWorkerFailureMessage(std::move(threadId), std::move(events), std::move(loadTurnState));
}

} // namespace quorell
