/*
 * Builds a record of callbacks through which the waiting work reads and changes streaming sessions
 * without holding the manager itself. Each callback looks into the slot when it is called, so it
 * follows the slot as it fills or empties. Sessions are handed out as copied values, while
 * restoring and reconciling go through small coroutines that await the manager and then check the
 * caller's token.
 */
#include "services/streaming/StreamingSessionsRecord.h"

#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StreamRehydrator.h"
#include "services/streaming/StreamingSessionWaits.h"

namespace quorell {

namespace {

WaitingWork::Session waitingWorkSession(const StreamingSession &session)
{
    WaitingWork::Session value;
    value.threadId = session.threadId;
    value.isSending = session.isSending;
    value.turnId = session.turnId();
    value.earlierTurnIds = session.earlierTurnIds;
    // Asks the waits rather than the session's field, so a request known only to the store's
    // renderer counts as well.
    value.hasApprovalRequest = session.waits().currentApprovalRequest().has_value();
    value.clarificationQuestion = session.clarificationQuestion();
    value.hasTerminalState = session.turnSessionStore().terminalState().has_value();
    return value;
}

// The strings and the token are taken by value because the coroutine frame must own them across
// the await. The manager is a plain reference and has to live until the task is done.
QCoro::Task<bool> restoreWithoutWatching(ChatStreamingManager &manager, QString turnId, QString threadId,
    QString expectedUserId, CancellationToken token)
{
    // The manager's call takes the thread id before the turn id, the reverse of this function's
    // order; both are strings, so a swap would compile.
    QCoro::Task<bool> restoring = manager.rehydrator().rehydrateTurnFromState(std::move(threadId), std::move(turnId),
        std::move(expectedUserId), std::nullopt, false);
    const bool restored = co_await std::move(restoring);
    // The token is not passed to the restore, so cancelling does not cut it short here; it makes
    // the finished result end in an exception instead.
    token.throwIfCancelled();
    co_return restored;
}

QCoro::Task<void> reconcileDroppingResult(ChatStreamingManager &manager, QString threadId, CancellationToken token)
{
    QCoro::Task<bool> reconciling = manager.reconcileThread(std::move(threadId));
    co_await std::move(reconciling);
    token.throwIfCancelled();
}

// Nobody's session to restore or reconcile while signed out.
QCoro::Task<bool> noRestore()
{
    // Gives the callback a task to return when there is no manager. The callbacks are plain
    // functions and not coroutines, so no coroutine frame depends on a lambda's captures.
    co_return false;
}

QCoro::Task<void> noReconciliation()
{
    co_return;
}

} // namespace

WaitingWork::StreamingSessions streamingSessionsRecord(const OptionalRef<ChatStreamingManager> &slot)
{
    // The slot is captured by reference; a copy would freeze the manager present at this moment.
    return WaitingWork::StreamingSessions{
        .sessions =
            [&slot] {
                QList<WaitingWork::Session> sessions;
                if (const OptionalRef<ChatStreamingManager> manager = slot) {
                    for (const ChatStreamingManager::SessionPtr &session : manager->sessions())
                        sessions.append(waitingWorkSession(*session));
                }
                return sessions;
            },
        .rehydrateTurnFromState = [&slot](QString turnId, QString threadId, QString expectedUserId,
                                      CancellationToken token) -> QCoro::Task<bool> {
            const OptionalRef<ChatStreamingManager> manager = slot;
            if (!manager)
                return noRestore();
            return restoreWithoutWatching(*manager, std::move(turnId), std::move(threadId), std::move(expectedUserId),
                std::move(token));
        },
        .reconcileThread = [&slot](QString threadId, CancellationToken token) -> QCoro::Task<void> {
            const OptionalRef<ChatStreamingManager> manager = slot;
            if (!manager)
                return noReconciliation();
            return reconcileDroppingResult(*manager, std::move(threadId), std::move(token));
        },
        .removeSession =
            [&slot](const QString &threadId) {
                if (const OptionalRef<ChatStreamingManager> manager = slot)
                    manager->removeSession(threadId);
            },
    };
}

} // namespace quorell
