/*
 * Manages what happens around the thread sessions as they are replaced, end, are removed or need
 * refreshing. Whichever way the session map is written, sessionsWillChange saves what outgoing
 * sessions leave in the shared records and lets their queues go on, and sessionsDidChange then
 * hooks up the incoming ones. That hook leads to handleTerminalRendered, which releases the queue,
 * refreshes the thread lists and may offer reply notifications. Removal cancels a session's tasks
 * before taking it out of the registry, so the observers see work already stopped. The refresh
 * methods start reconciling for each session and bring in active turns from the server.
 */
#include "services/streaming/ChatStreamingManager.h"

#include "base/async/GuardedAwait.h"
#include "base/time/Clock.h"
#include "models/workspace/Thread.h"
#include "services/diagnostics/QAObservationLog.h"
#include "services/journeys/Journeys.h"
#include "services/streaming/StreamRehydrator.h"
#include "services/streaming/StreamingCollaborators.h"
#include "services/streaming/TurnStopper.h"

#include <QtCore/QDateTime>

#include <utility>

namespace quorell {

namespace {

// Ends the session's open send journeys and cancels the tasks that run its
// turn; the fields keep the cancelled tasks.
void registryStopSessionWork(StreamingSession &session, OptionalRef<Journeys> journeys)
{
    // Session and tasks are stopped in place without being removed, so the map can be iterated
    // while this runs.
    if (journeys)
        journeys->closeSession(session.sendIntervals);
    if (session.streamingTask)
        session.streamingTask->cancel();
    if (session.terminalReconciliationTask)
        session.terminalReconciliationTask->cancel();
}

} // namespace

void ChatStreamingManager::sessionsWillChange(const Sessions &newSessions)
{
    // setSessions notifies once, after the write. A copy: the records and
    // the queue told below may write the map.
    const Sessions current = sessions();
    for (auto it = current.cbegin(); it != current.cend(); ++it) {
        const QString &threadId = it.key();
        const SessionPtr &outgoing = it.value();
        const auto incoming = newSessions.constFind(threadId);
        // The same session object under the same thread is not outgoing; a different object for
        // that thread is, even though the key stays.
        if (incoming != newSessions.cend() && incoming.value() == outgoing)
            continue;
        // Trace, artifacts and ended turn ids are saved only for a turn with a terminal state. A
        // stopped turn is recorded either way.
        const bool ended = outgoing->turnSessionStore().terminalState().has_value();
        if (ended) {
            if (const std::optional<WorkTrace> trace = outgoing->workTrace(); trace && trace->showsWork())
                m_records.recordFinishedTrace(*trace, threadId);
            const QList<RunArtifact> &artifacts = outgoing->turnSessionStore().rendererState().artifacts;
            if (outgoing->turnId() && !artifacts.isEmpty())
                m_records.recordFinishedArtifacts({.turnId = *outgoing->turnId(), .artifacts = artifacts}, threadId);
        }
        if (const std::optional<StoppedTurn> stopped = outgoing->stoppedTurn())
            m_records.recordStoppedTurn(*stopped, threadId);
        if (ended) {
            for (const QString &turnId : outgoing->earlierTurnIds)
                m_records.endedTurnIds.insert(turnId);
            if (outgoing->turnId())
                m_records.endedTurnIds.insert(*outgoing->turnId());
        }
        // A send replaced by the thread's next session goes on in that one.
        if (incoming != newSessions.cend() && outgoing->isSending)
            continue;
        // Reached for sessions removed outright, and for replaced ones that were not sending.
        collaborators().queue.continueQueueAfterTurn(outgoing, threadId);
    }
}

void ChatStreamingManager::sessionsDidChange(const Sessions &oldSessions)
{
    const Sessions current = sessions();
    for (auto it = current.cbegin(); it != current.cend(); ++it) {
        // A thread missing from the old map yields a null pointer, so a new session counts as
        // changed just like a replaced one.
        if (oldSessions.value(it.key()) == it.value())
            continue;
        // A voice dispatch made for this thread belongs to the session before, so it is marked
        // superseded rather than removed.
        for (VoiceDispatch &dispatch : m_records.voiceDispatches) {
            if (dispatch.threadId == it.key())
                dispatch.isSuperseded = true;
        }
    }
    for (const SessionPtr &session : current) {
        // A session that carries over to the next map keeps the hook it already has.
        if (session->onTerminalRendered)
            continue;
        // Holds the manager weakly; the session only to hand itself on.
        session->onTerminalRendered = [manager = QPointer(this), weak = WeakSession(session)](StreamingSession &) {
            // A strong pointer captured here would make the session own itself through its own
            // callback and never be freed. Locking gives the handler a shared pointer for the
            // length of the call.
            if (const SessionPtr held = weak.lock())
                handleTerminalRendered(manager, held);
        };
    }
}

// Static, with the manager passed as a QPointer, so it can be called after the manager has gone.
// The queue and the thread lists are told of each end; only a completed turn goes on to the
// notification offer.
void ChatStreamingManager::handleTerminalRendered(QPointer<ChatStreamingManager> manager, const SessionPtr &session)
{
    // The push service, the app state and the queue are reached through the
    // manager: without it there is nothing to tell.
    if (!manager)
        return;
    const StreamingCollaborators &collaborators = manager->collaborators();
    collaborators.queue.releaseSessionForQueue(session);
    manager->m_operations.refreshThreadListsAfterTurnEnded(session->threadId);
    const auto &end = session->turnSessionStore().terminalState();
    if (!end || end->kind != TurnSessionStore::TerminalState::Kind::completed)
        return;
    // Asks at most once per turn.
    if (session->notificationAskTurnId == session->turnId())
        return;
    // Marked before the presence checks, so a turn that finished in plain view is also done with
    // and a repeated call does not offer later.
    session->notificationAskTurnId = session->turnId();

    const std::optional<QString> visibleThreadId = collaborators.presence.visibleThreadId();
    const bool inFront = collaborators.presence.applicationIsActive();
    const QDateTime finishedAt = session->finishedAt.value_or(manager->m_clock.now());
    const bool away = collaborators.presence.wasAway(finishedAt);
    // Skips the offer only if all three hold: the user was not away, the application is active and
    // this thread is the visible one. With the application active on another thread, the offer is
    // still made.
    if (!away && inFront && visibleThreadId == session->threadId)
        return;
    collaborators.presence.offerReplyNotifications(
        session->answeringAgentName(collaborators.workspace.storedThread(session->threadId)));
}

// Cancels before removing, and empties the terminal reconciliation fields so that no run is left
// on record for the session. The registry removal is made even when no session was found.
void ChatStreamingManager::tearDownSession(const QString &threadId)
{
    if (const SessionPtr session = this->session(threadId)) {
        registryStopSessionWork(*session, m_session.journeys);
        session->terminalReconciliationTask.reset();
        session->terminalReconciliationGeneration.reset();
        session->terminalReconciliationTurnId.reset();
    }
    m_registry.remove(threadId);
}

void ChatStreamingManager::removeSession(const QString &threadId)
{
    const SessionPtr session = this->session(threadId);
    // Has to come before the teardown, after which the session and its log can no longer be looked
    // up here.
    m_records.retainQALog(threadId, session ? session->qaLog : nullptr);
    tearDownSession(threadId);
}

void ChatStreamingManager::discardThreadState(const QString &threadId)
{
    m_records.retainedQALogs.remove(threadId);
    tearDownSession(threadId);
    // Comes last because removing the session can write new records for the thread through
    // sessionsWillChange; discarding earlier would leave those behind.
    m_records.discardThread(threadId);
}

// Stops each session's work and the open stop confirmations first, and clears the map only then.
void ChatStreamingManager::endSessions()
{
    for (const SessionPtr &session : sessions())
        registryStopSessionWork(*session, m_session.journeys);
    m_stopper->confirmations().cancelAll();
    // The observers record what the outgoing sessions leave behind and let
    // their queues go.
    m_registry.clear();
}

void ChatStreamingManager::reconcileStreamingSessions()
{
    // Only the ids are kept. Each task looks its session up again when it runs, so a thread
    // removed by then simply returns false.
    const QStringList threadIds = sessions().keys();
    for (const QString &threadId : threadIds) {
        m_tasks.startLater([this, threadId](CancellationToken token) -> QCoro::Task<void> {
            // Without a generation, so a live stream is not cut off by this pass.
            co_await reconcileThread(threadId, std::nullopt, std::move(token));
        });
    }
    m_tasks.startLater([this](CancellationToken) -> QCoro::Task<void> { co_await refreshActiveTurnsEverywhere(); });
    m_tasks.startLater(
        [this](CancellationToken) -> QCoro::Task<void> { co_await collaborators().refreshes.refreshWaitingWork(); });
}

QCoro::Task<ActiveTurnRefreshResult> ChatStreamingManager::refreshActiveTurnsEverywhere()
{
    const std::optional<TurnsAPI::ActiveTurnListResponse> listed =
        co_await guarded(this, m_rehydrator->fetchActiveTurns(std::nullopt));
    // A failed listing returns early with a default result. The authoritative mark is set only for
    // a list that arrived, so an empty one can be read as no active turns.
    if (!listed)
        co_return ActiveTurnRefreshResult{};
    const QList<TurnsAPI::ActiveTurnSummary> turns = listed->turns;
    co_await m_rehydrator->rehydrateActiveTurns(turns, false, std::nullopt, true);
    ActiveTurnRefreshResult result;
    result.turns = turns;
    result.isAuthoritative = true;
    co_return result;
}

bool ChatStreamingManager::isStreamingTurn(const QString &turnId, const QString &threadId) const
{
    // The thread id is lowered for the lookup and both turn ids for the comparison, so ids
    // differing only in case match.
    const SessionPtr session = this->session(threadId.toLower());
    if (!session || !session->turnId() || session->turnId()->toLower() != turnId.toLower())
        return false;
    if (!session->streamingTask || session->streamingTask->isCancelled())
        return false;
    return !session->turnSessionStore().terminalState();
}

void ChatStreamingManager::recordLocalAnswer(const QString &text, const QString &turnId, qint64 toolStarts)
{
    // Goes to the first session with this turn and stops there; if no session has it, the answer
    // is dropped.
    for (const SessionPtr &session : sessions()) {
        if (session->turnId() != turnId)
            continue;
        session->localAnswer = StreamingSession::LocalAnswer{turnId, text, toolStarts};
        session->notify(StreamingSession::Field::answer);
        return;
    }
}

} // namespace quorell
