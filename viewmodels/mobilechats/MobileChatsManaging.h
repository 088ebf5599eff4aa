#pragma once

#include "base/async/Cancellation.h"
#include "models/workspace/Thread.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

namespace quorell {

// The thread changes the chats tab sends to the backend. Each answers the
// updated thread once it was sent and published to the other screens, and
// fails with the request's or the publication's error.
class MobileChatsManaging
{
public:
    virtual ~MobileChatsManaging() = default;

    // The title as the caller trimmed it.
    virtual QCoro::Task<Thread> rename(QString threadId, QString title, CancellationToken token) = 0;
    // Archiving first hands the thread's queued messages back to the
    // composer and stops a turn that is sending.
    virtual QCoro::Task<Thread> setArchived(QString threadId, bool archived, CancellationToken token) = 0;

protected:
    MobileChatsManaging() = default;
    MobileChatsManaging(const MobileChatsManaging &) = default;
    MobileChatsManaging &operator=(const MobileChatsManaging &) = default;
};

} // namespace quorell
