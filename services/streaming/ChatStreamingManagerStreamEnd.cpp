// The end of a watched turn: its final reply, its failure text and the
// state snapshots its stream brings.
#include "services/streaming/ChatStreamingManager.h"

#include "base/async/GuardedAwait.h"
#include "base/time/Clock.h"
#include "models/chat/AgentReply.h"
#include "models/turn/TurnFailure.h"
#include "models/turn/TurnProgressEvent.h"
#include "models/turn/TurnRendererState.h"
#include "services/journeys/Journeys.h"

namespace quorell {

namespace {

// The reply is this thread's agent answer to the snapshot's turn.
bool isReplyOfStreamedTurn(const std::optional<ChatMessage> &reply, const QString &threadId,
    const TurnStateSnapshot &snapshot)
{
    // The optional is tested first, so a missing reply is rejected before it is dereferenced.
    return reply && reply->threadId == threadId
        && isAgentReplyToTurn(*reply, reply->turnId(), snapshot.turnId, std::nullopt);
}

// Lets the final reply win over whatever was streamed: the buffer and the progress answer are both
// rewritten from its content, an earlier error is cleared, and only then is the session finished.
void takeCompletedReply(StreamingSession &session, const ChatMessage &reply)
{
    // Never read, but it has to live until the function returns so that the hold spans all the
    // steps below.
    const StreamingSession::NoticeHold hold = session.holdNotices();
    session.setCompletedMessage(reply);
    session.answerBuffer = reply.content;
    session.notify(StreamingSession::Field::answer);
    // The reset goes first in the list, so the delta with the whole reply does not land behind
    // text streamed earlier.
    session.applyProgress({progress::AnswerReset{}, progress::AnswerDelta{reply.content}});
    session.setError(std::nullopt);
    session.finishAsCompleted();
    session.noteTerminalRendered();
}

// A failed turn whose agent still left a reply: the reply ends it, the
// streamed answer stays.
void takeFailedReply(StreamingSession &session, const ChatMessage &reply)
{
    // Unlike takeCompletedReply, this path leaves answerBuffer and the progress alone and does not
    // call finishAsCompleted.
    const StreamingSession::NoticeHold hold = session.holdNotices();
    session.cancelRequested = false;
    session.notify(StreamingSession::Field::stop);
    session.setCompletedMessage(reply);
    session.notify(StreamingSession::Field::answer);
    session.noteTerminalRendered(QStringLiteral("failed"));
}

} // namespace

QCoro::Task<void> ChatStreamingManager::finishStreamedTurn(SessionPtr session, std::optional<ChatMessage> finalMessage,
    TurnStateSnapshot snapshot)
{
    const QString threadId = session->threadId;
    // A late call changes nothing: the session must still be the thread's registered one, still be
    // on the snapshot's turn, and hold a terminal state that matches the snapshot.
    if (m_registry.session(threadId) != session || session->turnId() != snapshot.turnId
        || !session->matchesTerminalState(snapshot))
        co_return;
    // Cleared before the status is looked at, so the session no longer counts as sending while the
    // reply is still being fetched below. SendQueue::sendNextQueuedMessage starts nothing while
    // this flag is set.
    session->isSending = false;
    session->notify(StreamingSession::Field::turn);

    if (snapshot.status == QLatin1String("completed")) {
        if (session->completedMessage())
            co_return;
        if (isReplyOfStreamedTurn(finalMessage, threadId, snapshot)) {
            takeCompletedReply(*session, *finalMessage);
            co_return;
        }
        // The reply is not there yet: ask the server, and failing that keep
        // looking for it on the terminal reconciliation's schedule.
        bool settled = false;
        // An operation set here takes the place of the manager's own reconcileThread.
        if (const ThreadReconciliation reconcile = m_operations.completedTurnReconciliationOperation) {
            settled = co_await guarded(this, reconcile(threadId));
        } else {
            // This lookup belongs to no terminal reconciliation run, so it has no generation to
            // pass.
            const std::optional<QUuid> anyGeneration;
            settled = co_await guarded(this, reconcileThread(threadId, anyGeneration));
        }
        // The session may have been replaced or moved to another turn during the await, so both
        // are checked again before a retry run is scheduled.
        if (!settled && m_registry.session(threadId) == session && session->turnId() == snapshot.turnId)
            scheduleTerminalReconciliation(session, snapshot.turnId);
        co_return;
    }

    if (snapshot.status == QLatin1String("failed")) {
        if (!session->completedMessage() && isReplyOfStreamedTurn(finalMessage, threadId, snapshot)) {
            takeFailedReply(*session, *finalMessage);
            co_return;
        }
        // The fixed sentence is used only if the snapshot yields no failure text of its own.
        const QString message = snapshotFailureMessage(snapshot, m_clock.now())
                                    .value_or(QStringLiteral("The agent run failed. Please try again."));
        session->failLocally(threadId, snapshot.turnId, message);
        co_return;
    }

    // Reached by a status other than completed or failed; it is noted as it stands, with no reply
    // or error set.
    session->noteTerminalRendered(snapshot.status);
}

void ChatStreamingManager::reportStreamFailure(const SessionPtr &session, const QString &turnId, const QString &text,
    const QString &threadId)
{
    m_tasks.startLater(
        [manager = QPointer(this), session, turnId, text, threadId](CancellationToken) -> QCoro::Task<void> {
            if (!manager)
                co_return;
            // The session's own turn id wins; the caller's is used only if the session has none.
            const QString failedTurnId = session->turnId().value_or(turnId);
            // Read when the task runs, not when it was queued, so a terminal state that arrives in
            // between still decides the branch.
            const auto &terminal = session->turnSessionStore().terminalState();
            // A turn that completed has lost only its reply, not its run.
            if (terminal && terminal->kind == TurnSessionStore::TerminalState::Kind::completed)
                manager->reportMissingFinalMessage(*session, failedTurnId, text);
            else
                session->failLocally(threadId, failedTurnId, text);
            co_return;
        });
}

QCoro::Task<bool> ChatStreamingManager::applyStreamSnapshot(SessionPtr session, QString threadId,
    TurnStateSnapshot snapshot)
{
    if (m_registry.session(threadId) != session)
        co_return false;
    if (const OptionalRef<Journeys> journeys = m_session.journeys)
        journeys->markFirstStreamEvent(session->sendIntervals);
    // Terminal snapshots take their own path into the session; finishStreamedTurn later requires
    // the session's terminal state to match.
    if (isTerminalTurnStatus(snapshot.status))
        co_return session->applyTerminalState(snapshot);
    co_return session->applyTurnState(snapshot);
}

} // namespace quorell
