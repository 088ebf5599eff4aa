#pragma once

#include <QCoro/QCoroTask>

#include <QtCore/QString>

#include <optional>

namespace quorell {

// What a turn's end or an unarchived thread asks to be read again: the
// thread service's lists, metadata and messages, and the waiting-work list.
// Main thread only.
class ThreadRefreshes
{
public:
    virtual ~ThreadRefreshes() = default;

    // Drops the cached and in-flight thread lists of uid (of one wyrle, or all).
    virtual void invalidateThreadLists(const QString &uid, const std::optional<QString> &wyrleId) = 0;
    virtual QCoro::Task<void> refreshWyrleThreadsAfterTurn(QString uid, QString wyrleId) = 0;
    virtual QCoro::Task<void> refreshThreadMetadata(QString threadId) = 0;
    // Asks the thread screen to reload the thread's messages.
    virtual QCoro::Task<void> requestThreadMessagesRefresh(QString threadId) = 0;
    // Lists the work waiting for the user (joins a listing in flight).
    virtual QCoro::Task<bool> refreshWaitingWork() = 0;
};

} // namespace quorell
