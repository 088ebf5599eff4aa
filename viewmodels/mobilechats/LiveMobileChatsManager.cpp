/*
 * Forwards the chats tab's renames and archive changes to the shared ThreadChanges, after ending a
 * thread's queued and running work when it is archived.
 */
#include "viewmodels/mobilechats/LiveMobileChatsManager.h"

#include "services/threadchanges/ThreadChanges.h"

#include <utility>

namespace quorell {

LiveMobileChatsManager::LiveMobileChatsManager(Dependencies dependencies)
    : m_deps(std::move(dependencies))
{
}

QCoro::Task<Thread> LiveMobileChatsManager::rename(QString threadId, QString title, CancellationToken token)
{
    return m_deps.changes.rename(std::move(threadId), std::move(title), std::move(token));
}

QCoro::Task<Thread> LiveMobileChatsManager::setArchived(QString threadId, bool archived, CancellationToken token)
{
    if (archived) {
        // Both need threadId before it is moved into the request below; unarchiving skips them.
        m_deps.cancelQueuedMessages(threadId);
        m_deps.stopTurnIfSending(threadId);
    }
    return m_deps.changes.setArchived(std::move(threadId), archived, std::move(token));
}

} // namespace quorell
