/*
 * Sends a rename or an archive change and publishes the thread that comes back. Both public
 * methods fill one optional field, leave the other empty and share send, which takes the user and
 * the bootstrap generation before it awaits the request.
 */
#include "services/threadchanges/ThreadChanges.h"

#include "api/threads/ThreadRequests.h"
#include "api/threads/ThreadsAPI.h"
#include "services/account/AccountSession.h"
#include "services/account/GuardedByAccount.h"
#include "services/threads/ThreadService.h"
#include "services/workspace/WorkspaceStore.h"

#include <utility>

namespace quorell {

QCoro::Task<Thread> ThreadChanges::rename(QString threadId, QString title, CancellationToken token)
{
    // Named: GCC 12 destroys twice what a conversion makes inside co_await.
    const std::optional<QString> newTitle = std::move(title);
    const std::optional<bool> sameFlag;
    co_return co_await send(std::move(threadId), newTitle, sameFlag, std::move(token));
}

QCoro::Task<Thread> ThreadChanges::setArchived(QString threadId, bool archived, CancellationToken token)
{
    // Left empty, so the request carries no title change.
    const std::optional<QString> sameTitle;
    const std::optional<bool> newFlag = archived;
    co_return co_await send(std::move(threadId), sameTitle, newFlag, std::move(token));
}

QCoro::Task<Thread> ThreadChanges::send(QString threadId, std::optional<QString> title, std::optional<bool> archived,
    CancellationToken token)
{
    // These three are read before the await; read afterwards, they could describe a later session
    // state than the one the request was made in.
    const AccountHandle account = m_deps.session.handle();
    const QString user = m_deps.session.userId();
    const qint64 generation = m_deps.store.bootstrapGeneration();
    ThreadsAPI::UpdateThreadRequest body;
    body.title = std::move(title);
    body.isArchived = archived;
    const std::optional<QString> expectedUser = user;
    const Thread updated = co_await guarded(account,
        ThreadsAPI::updateThread(std::move(threadId), std::move(body), expectedUser, m_deps.api, std::move(token)));
    // Reached only when the guarded request succeeded; an error leaves the coroutine above and
    // publishes nothing.
    m_deps.threads.publishThreadUpdate(updated, user, generation);
    co_return updated;
}

} // namespace quorell
