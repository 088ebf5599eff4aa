#pragma once

#include "base/async/TaskHandle.h"
#include "models/chat/QueuedMessage.h"
#include "models/chat/SentStamp.h"

#include <QCoro/QCoroTask>

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>
#include <optional>

namespace quorell {

class ChatStreamingManager;
class StreamingSession;
struct Role;
struct Thread;

// What the streaming manager reaches of the app beyond the backend: the send
// queue that continues after a turn, the session service, the app state, the
// push service, the draft sync, the thread service, the skill manager, the
// provider readiness store, the workspace store and the waiting-work list.
// The root passes one; tests pass a recording double. Main thread only.
class StreamingCollaborators
{
public:
    virtual ~StreamingCollaborators() = default;

    // --- send queue (operations over the manager's queue fields)

    // After the thread's turn ended or failed to start: sends the next queued
    // message, or hands the queue back to the composer.
    virtual void continueQueueAfterTurn(ChatStreamingManager &manager, const std::shared_ptr<StreamingSession> &session,
        const QString &threadId) = 0;
    // Lets a finished session of a thread with queued messages go, when that
    // thread is not on screen.
    virtual void releaseSessionForQueue(ChatStreamingManager &manager,
        const std::shared_ptr<StreamingSession> &session) = 0;
    // A queued start the backend refused because a turn was running.
    virtual QCoro::Task<void> requeueRefusedStart(ChatStreamingManager &manager, QueuedMessage message,
        std::shared_ptr<StreamingSession> session, QString threadId) = 0;

    // --- session service

    // The backend id of the signed-in user, if any.
    virtual std::optional<QString> currentUserId() const = 0;

    // --- app state

    // The thread on screen, as stored.
    virtual std::optional<QString> visibleThreadId() const = 0;

    // --- push service

    virtual bool applicationIsActive() const = 0;
    // The user was away from the app at that moment.
    virtual bool wasAway(const QDateTime &at) const = 0;
    virtual void offerReplyNotifications(const QString &agentName) = 0;

    // --- draft sync

    // Takes the oldest composer send time recorded for the thread.
    virtual DraftsAPI::SentStamp takeSentStamp(const QString &threadId) = 0;

    // --- thread service

    // The pending save of the thread's Claude settings, if any.
    virtual std::optional<TaskHandle> pendingClaudeSave(const QString &threadId) const = 0;
    // Drops the cached and in-flight thread lists of uid (of one wyrle, or all).
    virtual void invalidateThreadLists(const QString &uid, const std::optional<QString> &wyrleId) = 0;
    virtual QCoro::Task<void> refreshWyrleThreadsAfterTurn(QString uid, QString wyrleId) = 0;
    virtual QCoro::Task<void> refreshThreadMetadata(QString threadId) = 0;
    // Asks the thread screen to reload the thread's messages.
    virtual QCoro::Task<void> requestThreadMessagesRefresh(QString threadId) = 0;

    // --- skills and provider readiness

    // The role's enabled local skills as one text; empty when none.
    virtual QCoro::Task<QString> enabledSkills(std::optional<QString> roleId) = 0;
    virtual bool agentSendsBlocked() const = 0;

    // --- accessibility

    // Reads the text out to assistive technology.
    virtual void announce(const QString &text) = 0;

    // --- workspace store and waiting work

    virtual std::optional<QString> wyrleIdForThread(const QString &threadId) const = 0;
    // The wyrle's agents; none when the store holds no list for it.
    virtual std::optional<QList<Role>> rolesOfWyrle(const QString &wyrleId) const = 0;
    virtual std::optional<QString> defaultWyrleId() const = 0;
    // The stored thread, through its wyrle.
    virtual std::optional<Thread> storedThread(const QString &threadId) const = 0;
    // Lists the work waiting for the user (joins a listing in flight).
    virtual QCoro::Task<bool> refreshWaitingWork() = 0;
};

} // namespace quorell
