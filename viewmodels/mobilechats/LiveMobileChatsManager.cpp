#include "viewmodels/mobilechats/LiveMobileChatsManager.h"

#include "api/client/APIError.h"
#include "api/threads/ThreadRequests.h"
#include "api/threads/ThreadsAPI.h"
#include "services/threads/ThreadService.h"
#include "services/workspace/WorkspaceStore.h"

namespace quorell {

LiveMobileChatsManager::LiveMobileChatsManager(Dependencies dependencies) : m_deps(std::move(dependencies)) {}

QCoro::Task<Thread> LiveMobileChatsManager::rename(QString threadId, QString title, CancellationToken token)
{
    // Named: GCC 12 destroys twice what a conversion makes inside co_await.
    const std::optional<QString> newTitle = std::move(title);
    const std::optional<bool> sameFlag;
    co_return co_await sendUpdate(std::move(threadId), newTitle, sameFlag, std::move(token));
}

QCoro::Task<Thread> LiveMobileChatsManager::setArchived(QString threadId, bool archived, CancellationToken token)
{
    if (archived) {
        m_deps.cancelQueuedMessages(threadId);
        m_deps.stopTurnIfSending(threadId);
    }
    const std::optional<QString> sameTitle;
    const std::optional<bool> newFlag = archived;
    co_return co_await sendUpdate(std::move(threadId), sameTitle, newFlag, std::move(token));
}

QCoro::Task<Thread> LiveMobileChatsManager::sendUpdate(QString threadId, std::optional<QString> title,
    std::optional<bool> archived, CancellationToken token)
{
    const std::optional<QString> userId = m_deps.currentFirebaseUserId();
    if (!userId)
        throw APIError(apierror::NoAuthToken{});
    // Ties the publication to the workspace state the change started from.
    const qint64 generation = m_deps.store.bootstrapGeneration();
    ThreadService &threads = m_deps.threads;
    ThreadsAPI::UpdateThreadRequest body;
    body.title = std::move(title);
    body.isArchived = archived;
    const Thread updated = co_await ThreadsAPI::updateThread(threadId, std::move(body), userId, m_deps.api, token);
    threads.publishThreadUpdate(updated, *userId, generation);
    co_return Thread(updated);
}

} // namespace quorell
