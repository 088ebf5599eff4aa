#pragma once

#include "models/chat/QueuedMessage.h"

#include <QCoro/QCoroTask>

#include <QtCore/QString>

#include <memory>

namespace quorell {

class StreamingSession;

// Where a thread's queued messages go on once its turn is over: the send
// queue. Main thread only.
class TurnQueueHandoff
{
public:
    virtual ~TurnQueueHandoff() = default;

    // After the thread's turn ended or failed to start: sends the next queued
    // message, or hands the queue back to the composer.
    virtual void continueQueueAfterTurn(const std::shared_ptr<StreamingSession> &session, const QString &threadId) = 0;
    // Lets a finished session of a thread with queued messages go, when that
    // thread is not on screen.
    virtual void releaseSessionForQueue(const std::shared_ptr<StreamingSession> &session) = 0;
    // A queued start the backend refused because a turn was running.
    virtual QCoro::Task<void> requeueRefusedStart(QueuedMessage message, std::shared_ptr<StreamingSession> session,
        QString threadId) = 0;
};

} // namespace quorell
