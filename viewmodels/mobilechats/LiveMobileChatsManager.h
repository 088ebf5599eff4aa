#pragma once

#include "viewmodels/mobilechats/MobileChatsManaging.h"

#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

class APIClient;
class ThreadService;
class WorkspaceStore;

// The chats tab's thread changes over the thread update endpoint: one PUT of
// only the changed field, bound to the user signed in when it began, then
// the returned thread is published through the thread service with the
// store's bootstrap generation read before the request. Holds no state; one
// serves every chats tab of the account.
class LiveMobileChatsManager final : public MobileChatsManaging
{
public:
    struct Dependencies
    {
        APIClient &api;
        ThreadService &threads;
        const WorkspaceStore &store;
        // The identity service's signed-in user, read at each call.
        std::function<std::optional<QString>()> currentFirebaseUserId;
        // The streaming manager's steps before an archive.
        std::function<void(const QString &threadId)> cancelQueuedMessages;
        // Stops the thread's turn when its live session is sending.
        std::function<void(const QString &threadId)> stopTurnIfSending;
    };

    explicit LiveMobileChatsManager(Dependencies dependencies);

    QCoro::Task<Thread> rename(QString threadId, QString title, CancellationToken token) override;
    QCoro::Task<Thread> setArchived(QString threadId, bool archived, CancellationToken token) override;

private:
    QCoro::Task<Thread> sendUpdate(QString threadId, std::optional<QString> title, std::optional<bool> archived,
        CancellationToken token);

    Dependencies m_deps;
};

} // namespace quorell
