#pragma once

#include "base/async/Cancellation.h"
#include "models/workspace/Thread.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class APIClient;
class AccountSession;
class ThreadService;
class WorkspaceStore;

// The renames and archive changes the thread lists send: one PUT of only the
// changed field as the session's user, then the returned thread is published
// through the account's thread service with the workspace's bootstrap
// generation read before the request, so a list applied meanwhile wins.
// Lives in one account's session: a reply that lands after the session ended
// publishes nothing and ends with Cancelled. Main thread only.
class ThreadChanges
{
public:
    struct Dependencies
    {
        const AccountSession &session;
        // The session's client.
        APIClient &api;
        ThreadService &threads;
        const WorkspaceStore &store;
    };

    explicit ThreadChanges(Dependencies dependencies)
        : m_deps(dependencies)
    {
    }
    ThreadChanges(const ThreadChanges &) = delete;
    ThreadChanges &operator=(const ThreadChanges &) = delete;

    // The updated thread once published; fails with the request's error, or
    // with ThreadUpdateError deletedMeanwhile when the thread was deleted
    // here while the request ran.
    QCoro::Task<Thread> rename(QString threadId, QString title, CancellationToken token = {});
    QCoro::Task<Thread> setArchived(QString threadId, bool archived, CancellationToken token = {});

private:
    QCoro::Task<Thread> send(QString threadId, std::optional<QString> title, std::optional<bool> archived,
        CancellationToken token);

    Dependencies m_deps;
};

} // namespace quorell
