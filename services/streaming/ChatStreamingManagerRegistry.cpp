#include "services/streaming/ChatStreamingManager.h"

#include "base/time/Clock.h"
#include "models/workspace/Thread.h"
#include "services/diagnostics/QAObservationLog.h"
#include "services/journeys/Journeys.h"
#include "services/streaming/StreamingCollaborators.h"

#include <QtCore/QDateTime>

#include <algorithm>
#include <utility>

namespace quorell {

namespace {

constexpr qsizetype registryFinishedTraceLimit = 20;
constexpr qsizetype registryRetainedQALogLimit = 20;

// A trace worth keeping once its turn has ended: it shows some work, or that
// the turn finished although the user asked to stop it.
bool registryTraceShowsWork(const WorkTrace &trace)
{
    return !trace.steps.isEmpty() || !trace.reasoning.isEmpty() || !trace.tasks.isEmpty()
        || trace.finishedDespiteStop;
}

// The date of a log's last entry; none (the distant past) for an empty log.
std::optional<QDateTime> registryLastObservedAt(const QAObservationLog &log)
{
    if (log.entries().isEmpty())
        return std::nullopt;
    return log.entries().last().observedAt;
}

// Ends the session's open send journeys and cancels the tasks that run its
// turn; the fields keep the cancelled tasks.
void registryStopSessionWork(StreamingSession &session, Journeys *journeys)
{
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
    const Sessions current = m_sessions;
    for (auto it = current.cbegin(); it != current.cend(); ++it) {
        const QString &threadId = it.key();
        const SessionPtr &outgoing = it.value();
        const auto incoming = newSessions.constFind(threadId);
        if (incoming != newSessions.cend() && incoming.value() == outgoing)
            continue;
        const bool ended = outgoing->turnSessionStore().terminalState().has_value();
        if (ended) {
            if (const std::optional<WorkTrace> trace = outgoing->workTrace(); trace && registryTraceShowsWork(*trace))
                recordFinishedTrace(*trace, threadId);
            const QList<RunArtifact> &artifacts = outgoing->turnSessionStore().rendererState().artifacts;
            if (outgoing->turnId() && !artifacts.isEmpty())
                recordFinishedArtifacts({.turnId = *outgoing->turnId(), .artifacts = artifacts}, threadId);
        }
        if (const std::optional<StoppedTurn> stopped = outgoing->stoppedTurn())
            recordStoppedTurn(*stopped, threadId);
        if (ended) {
            for (const QString &turnId : outgoing->earlierTurnIds)
                endedTurnIds.insert(turnId);
            if (outgoing->turnId())
                endedTurnIds.insert(*outgoing->turnId());
        }
        // A send replaced by the thread's next session goes on in that one.
        if (incoming != newSessions.cend() && outgoing->isSending)
            continue;
        collaborators().continueQueueAfterTurn(*this, outgoing, threadId);
    }
}

void ChatStreamingManager::sessionsDidChange(const Sessions &oldSessions)
{
    const Sessions current = m_sessions;
    for (auto it = current.cbegin(); it != current.cend(); ++it) {
        if (oldSessions.value(it.key()) == it.value())
            continue;
        for (VoiceDispatch &dispatch : voiceDispatches) {
            if (dispatch.threadId == it.key())
                dispatch.isSuperseded = true;
        }
    }
    for (const SessionPtr &session : current) {
        if (session->onTerminalRendered)
            continue;
        // Holds the manager weakly; the session only to hand itself on.
        session->onTerminalRendered = [manager = QPointer(this), weak = WeakSession(session)](StreamingSession &) {
            if (const SessionPtr held = weak.lock())
                handleTerminalRendered(manager, held);
        };
    }
}

void ChatStreamingManager::handleTerminalRendered(QPointer<ChatStreamingManager> manager, const SessionPtr &session)
{
    // The push service, the app state and the queue are reached through the
    // manager: without it there is nothing to tell.
    if (!manager)
        return;
    StreamingCollaborators &collaborators = manager->collaborators();
    collaborators.releaseSessionForQueue(*manager, session);
    manager->operations.refreshThreadListsAfterTurnEnded(session->threadId);
    const auto &end = session->turnSessionStore().terminalState();
    if (!end || end->kind != TurnSessionStore::TerminalState::Kind::completed)
        return;
    // Asks at most once per turn.
    if (session->notificationAskTurnId == session->turnId())
        return;
    session->notificationAskTurnId = session->turnId();

    const std::optional<QString> visibleThreadId = collaborators.visibleThreadId();
    const bool inFront = manager->operations.appIsForeground();
    const QDateTime finishedAt = session->finishedAt.value_or(manager->m_dependencies.session.clock.now());
    const bool away = collaborators.wasAway(finishedAt);
    if (!away && inFront && visibleThreadId == session->threadId)
        return;
    collaborators.offerReplyNotifications(
        session->answeringAgentName(collaborators.storedThread(session->threadId)));
}

void ChatStreamingManager::tearDownSession(const QString &threadId)
{
    if (const SessionPtr session = m_sessions.value(threadId)) {
        registryStopSessionWork(*session, m_dependencies.session.journeys);
        session->terminalReconciliationTask.reset();
        session->terminalReconciliationGeneration.reset();
        session->terminalReconciliationTurnId.reset();
    }
    disconnect(m_sessionSubscriptions.take(threadId));
    if (!m_sessions.contains(threadId))
        return;
    Sessions sessions = m_sessions;
    sessions.remove(threadId);
    setSessions(std::move(sessions));
}

void ChatStreamingManager::removeSession(const QString &threadId)
{
    if (const SessionPtr session = m_sessions.value(threadId); session && session->qaLog)
        retainedQALogs.insert(threadId, session->qaLog);
    if (retainedQALogs.size() > registryRetainedQALogLimit) {
        // The log whose last entry is oldest goes; the first one met among equals.
        auto oldest = retainedQALogs.begin();
        for (auto it = std::next(oldest); it != retainedQALogs.end(); ++it) {
            if (registryLastObservedAt(*it.value()) < registryLastObservedAt(*oldest.value()))
                oldest = it;
        }
        retainedQALogs.erase(oldest);
    }
    tearDownSession(threadId);
}

void ChatStreamingManager::discardThreadState(const QString &threadId)
{
    retainedQALogs.remove(threadId);
    tearDownSession(threadId);
    if (m_queuedMessages.contains(threadId)) {
        QMap<QString, QList<QueuedMessage>> queued = m_queuedMessages;
        queued.remove(threadId);
        setQueuedMessages(std::move(queued));
    }
    if (m_returnedDrafts.contains(threadId)) {
        QMap<QString, ComposerDraft> drafts = m_returnedDrafts;
        drafts.remove(threadId);
        setReturnedDrafts(std::move(drafts));
    }
    if (m_queueFailures.contains(threadId)) {
        QMap<QString, QString> failures = m_queueFailures;
        failures.remove(threadId);
        setQueueFailures(std::move(failures));
    }
    voiceDispatches.removeIf([&](const auto &entry) { return entry.value().threadId == threadId; });
}

void ChatStreamingManager::resetForAccountChange()
{
    for (const SessionPtr &session : std::as_const(m_sessions))
        registryStopSessionWork(*session, m_dependencies.session.journeys);
    for (const TaskHandle &task : std::as_const(cancellationObservationTasks))
        task.cancel();
    // The observers record what the outgoing sessions leave behind and let
    // their queues go, before the records are emptied below.
    setSessions({});
    ++accountGeneration;
    voiceDispatches.clear();
    setQueuedMessages({});
    setApprovalRecords({});
    setReturnedDrafts({});
    setQueueFailures({});
    finishedTraces.clear();
    finishedArtifacts.clear();
    setStoppedTurns({});
    rebuildingStoppedTurnIds.clear();
    turnIdsNotStopped.clear();
    endedTurnIds.clear();
    setRefusedApprovalsAwaitingTurn({});
    refusedMessageIds.clear();
    retainedQALogs.clear();
    for (const QMetaObject::Connection &subscription : std::as_const(m_sessionSubscriptions))
        disconnect(subscription);
    m_sessionSubscriptions.clear();
    cancelledTurnsPendingLocalSuppression.clear();
    cancellationObservationTasks.clear();
    cancellationObservationGenerations.clear();
}

void ChatStreamingManager::reconcileStreamingSessions()
{
    const QStringList threadIds = m_sessions.keys();
    for (const QString &threadId : threadIds) {
        m_tasks.startLater([this, threadId](CancellationToken token) -> QCoro::Task<void> {
            co_await reconcileThread(threadId, std::nullopt, std::move(token));
        });
    }
    m_tasks.startLater([this](CancellationToken) -> QCoro::Task<void> { co_await refreshActiveTurnsEverywhere(); });
    m_tasks.startLater([this](CancellationToken) -> QCoro::Task<void> {
        co_await collaborators().refreshWaitingWork();
    });
}

QCoro::Task<ActiveTurnRefreshResult> ChatStreamingManager::refreshActiveTurnsEverywhere()
{
    const QPointer<ChatStreamingManager> self(this);
    const std::optional<TurnsAPI::ActiveTurnListResponse> listed = co_await fetchActiveTurns(std::nullopt);
    if (!self || !listed)
        co_return ActiveTurnRefreshResult{};
    const QList<TurnsAPI::ActiveTurnSummary> turns = listed->turns;
    co_await rehydrateActiveTurns(turns, false, std::nullopt, true);
    ActiveTurnRefreshResult result;
    result.turns = turns;
    result.isAuthoritative = true;
    co_return result;
}

bool ChatStreamingManager::isStreamingTurn(const QString &turnId, const QString &threadId) const
{
    const SessionPtr session = m_sessions.value(threadId.toLower());
    if (!session || !session->turnId() || session->turnId()->toLower() != turnId.toLower())
        return false;
    if (!session->streamingTask || session->streamingTask->isCancelled())
        return false;
    return !session->turnSessionStore().terminalState();
}

void ChatStreamingManager::recordLocalAnswer(const QString &text, const QString &turnId, qint64 toolStarts)
{
    for (const SessionPtr &session : std::as_const(m_sessions)) {
        if (session->turnId() != turnId)
            continue;
        session->localAnswer = StreamingSession::LocalAnswer{turnId, text, toolStarts};
        Q_EMIT session->changed();
        return;
    }
}

void ChatStreamingManager::recordFinishedTrace(const WorkTrace &trace, const QString &threadId)
{
    QList<WorkTrace> &traces = finishedTraces[threadId];
    traces.removeIf([&](const WorkTrace &kept) { return kept.turnId == trace.turnId; });
    traces.append(trace);
    if (traces.size() > registryFinishedTraceLimit)
        traces.remove(0, traces.size() - registryFinishedTraceLimit);
}

void ChatStreamingManager::recordFinishedArtifacts(const TurnArtifacts &artifacts, const QString &threadId)
{
    QList<TurnArtifacts> &kept = finishedArtifacts[threadId];
    kept.removeIf([&](const TurnArtifacts &turn) { return turn.turnId == artifacts.turnId; });
    kept.append(artifacts);
    if (kept.size() > registryFinishedTraceLimit)
        kept.remove(0, kept.size() - registryFinishedTraceLimit);
}

void ChatStreamingManager::recordStoppedTurn(const StoppedTurn &record, const QString &threadId)
{
    if (hasOverlappingStoppedTurn(record.turnIds, threadId))
        return;
    QMap<QString, QList<StoppedTurn>> stopped = m_stoppedTurns;
    stopped[threadId].append(record);
    setStoppedTurns(std::move(stopped));
}

bool ChatStreamingManager::hasOverlappingStoppedTurn(const QSet<QString> &turnIds, const QString &threadId) const
{
    const auto kept = m_stoppedTurns.constFind(threadId);
    if (kept == m_stoppedTurns.cend())
        return false;
    return std::any_of(kept->cbegin(), kept->cend(),
        [&](const StoppedTurn &stopped) { return stopped.turnIds.intersects(turnIds); });
}

} // namespace quorell
