#pragma once

#include "viewmodels/mobilechats/MobileChatsManaging.h"

#include <QtCore/QString>

#include <functional>

namespace quorell {

class ThreadChanges;

// The chats tab's thread changes through the account's ThreadChanges, which
// sends only the changed field and publishes the returned thread. Holds no
// state; one serves every chats tab of the account.
class LiveMobileChatsManager final : public MobileChatsManaging
{
public:
    struct Dependencies
    {
        ThreadChanges &changes;
        // The streaming manager's steps before an archive.
        std::function<void(const QString &threadId)> cancelQueuedMessages;
        // Stops the thread's turn when its live session is sending.
        std::function<void(const QString &threadId)> stopTurnIfSending;
    };

    explicit LiveMobileChatsManager(Dependencies dependencies);

    QCoro::Task<Thread> rename(QString threadId, QString title, CancellationToken token) override;
    QCoro::Task<Thread> setArchived(QString threadId, bool archived, CancellationToken token) override;

private:
    Dependencies m_deps;
};

} // namespace quorell
