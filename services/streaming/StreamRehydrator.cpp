// Bringing the sessions in line with the backend's list of active turns: a
// listed turn creates or updates its thread's session, a session whose turn
// the complete list no longer holds gets its turn's state, and every stop
// still waiting for the server keeps its confirmation running.
#include "services/streaming/StreamRehydrator.h"

#include "base/async/GuardedAwait.h"
#include "base/time/Iso8601.h"
#include "models/turn/TurnRendererState.h"
#include "services/streaming/StreamingLog.h"
#include "services/streaming/StreamingSessionWaits.h"
#include "services/streaming/TurnBackend.h"
#include "services/streaming/TurnAnswerer.h"
#include "services/streaming/TurnStopper.h"
#include "services/streaming/TurnWorkspaceLookup.h"

#include <QtCore/QSet>

#include <utility>

namespace quorell {

namespace {

// The summary as the snapshot the server would send, when it names its user;
// without one the state is loaded when needed.
std::optional<TurnStateSnapshot> snapshotOfActiveTurn(const TurnsAPI::ActiveTurnSummary &summary)
{
    if (!summary.userId)
        return std::nullopt;
    TurnStateSnapshot snapshot;
    snapshot.turnId = summary.turnId;
    snapshot.threadId = summary.threadId;
    snapshot.userId = *summary.userId;
    snapshot.status = summary.status;
    snapshot.state = summary.state;
    snapshot.version = summary.version;
    snapshot.runStartedAt = summary.runStartedAt;
    snapshot.agentRunId = summary.agentRunId;
    snapshot.rootTurnId = summary.rootTurnId;
    snapshot.continuesFromTurnId = summary.continuesFromTurnId;
    snapshot.continuedByTurnId = summary.continuedByTurnId;
    snapshot.sliceIndex = summary.sliceIndex;
    return snapshot;
}

// Without a thread id each session is in scope.
bool isInRehydrationScope(const StreamingSession &session, const std::optional<QString> &threadId)
{
    return !threadId || *threadId == session.threadId;
}

// A cancelled task does not count as live, even while the session still holds its handle.
bool hasLiveStreamingTask(const StreamingSession &session)
{
    return session.streamingTask && !session.streamingTask->isCancelled();
}

} // namespace

StreamRehydrator::StreamRehydrator(ChatStreamingManager &manager, StreamingShared shared, ActiveTurnReads &reads,
    QString userId, const TurnPresence &presence, const TurnWorkspaceLookup &workspace)
    : m_manager(manager)
    , m_shared(shared)
    , m_reads(reads)
    , m_userId(std::move(userId))
    , m_presence(presence)
    , m_workspace(workspace)
{
}

// Any exception turns into an empty result, so a caller can tell a failed listing from a
// successful one that holds no turns.
QCoro::Task<std::optional<TurnsAPI::ActiveTurnListResponse>> StreamRehydrator::fetchActiveTurns(
    std::optional<QString> threadId)
{
    std::optional<TurnsAPI::ActiveTurnListResponse> response;
    try {
        QCoro::Task<TurnsAPI::ActiveTurnListResponse> listing = m_reads.listActiveTurns(std::move(threadId));
        response = co_await std::move(listing);
    } catch (...) {
        qCInfo(lcStreaming).noquote() << QStringLiteral("⚠️ Failed to rehydrate active turns");
    }
    co_return response;
}

// Works in three passes: the listed turns, then, for an authoritative list, the sessions whose
// turn it lacks, and last the stops still open. The arguments are taken by value because the
// coroutine suspends while turn states load. createMissingSessions also governs watching: when
// false, a running turn is marked as sending but no watch starts.
QCoro::Task<void> StreamRehydrator::rehydrateActiveTurns(QList<TurnsAPI::ActiveTurnSummary> turns,
    bool createMissingSessions, std::optional<QString> threadId, bool isAuthoritative, ObserveTurn observeTurn,
    TurnStateLoader turnStateLoader)
{
    if (!turnStateLoader)
        turnStateLoader = [&reads = m_reads](QString turnId) { return reads.loadTurnState(std::move(turnId)); };
    // Filled from the whole list before the loop skips anything, so that a turn skipped there
    // still counts as listed in the two later passes.
    QSet<QString> activeIds;
    for (const TurnsAPI::ActiveTurnSummary &summary : std::as_const(turns))
        activeIds.insert(summary.turnId);
    for (const TurnsAPI::ActiveTurnSummary &summary : std::as_const(turns)) {
        const QString &thread = summary.threadId;
        const QString &turnId = summary.turnId;
        // The listing is older than the server's word that the turn is gone.
        if (m_manager.isGoneTurn(turnId))
            continue;
        // This manager confirmed that stop itself.
        if (const auto found = m_shared.records.cancelledTurnsPendingLocalSuppression.constFind(thread);
            found != m_shared.records.cancelledTurnsPendingLocalSuppression.cend() && found->turnId == turnId)
            continue;
        SessionPtr session = m_shared.registry.session(thread);
        // A session being stopped takes nothing from the listing. The observation follows the
        // session's own turn, which may differ from the listed one; without a turn id there is
        // nothing to observe yet.
        if (session && session->cancelRequested) {
            if (const std::optional<QString> stopping = session->turnId())
                m_manager.stopper().observeCancellation(session, *stopping, false);
            continue;
        }
        // The send queue is about to start a turn there.
        if (session && session->queuedStart)
            continue;
        if (!session) {
            // A turn already recorded as ended gets no new session, even when the listing still
            // names it. The check applies only where the thread has no session.
            if (!createMissingSessions || m_shared.records.endedTurnIds.contains(turnId))
                continue;
            session = sessionFromActiveTurn(summary);
            m_shared.registry.storeSession(session);
        }

        const std::optional<TurnStateSnapshot> local = snapshotOfActiveTurn(summary);
        // Once the session adopts the id, the summary serves as the snapshot, and a refused
        // snapshot ends the work on this turn. A summary without a user cannot be applied that
        // way, so only a terminal state already in the session's store stops the update.
        if (session->adoptRecoveredTurnId(turnId)) {
            m_manager.answerer().applyHeldApprovalRefusal(thread, *session);
            if (local ? !session->applyStateSnapshot(*local) : session->turnSessionStore().terminalState().has_value())
                continue;
        } else {
            // The session did not adopt the listed id. Without any turn of its own it is left
            // alone; otherwise the state must be applied and leave the session on the listed turn
            // before the rest of the summary is used.
            if (!session->turnId())
                continue;
            std::optional<TurnStateSnapshot> snapshot = local;
            if (!snapshot) {
                QCoro::Task<TurnStateSnapshot> loading = turnStateLoader(turnId);
                Settled<TurnStateSnapshot> outcome = co_await guarded(&m_manager, settled(std::move(loading)));
                if (outcome.failure)
                    m_manager.letGoOfTurnIfGone(turnId, outcome.failure);
                snapshot = std::move(outcome.value);
            }
            // Another turn's state moves the session only when its store
            // takes it: the next slice of the run it follows.
            if (!snapshot || !session->applyStateSnapshot(*snapshot) || session->turnId() != turnId)
                continue;
        }

        const std::optional<QDateTime> lastFactAt = parseISO8601Timestamp(summary.lastFactAt);
        bool watch = false;
        {
            // The braces end the hold before a watch or observer is started below.
            const StreamingSession::NoticeHold hold = session->holdNotices();
            session->notify(StreamingSession::Field::turn);
            session->notify(StreamingSession::Field::waits);
            if (lastFactAt)
                session->noteHeard(*lastFactAt);
            // A summary without a role leaves the session's present role in place.
            if (const std::optional<AgentContext> agent = roleContextForActiveTurn(summary, std::nullopt))
                session->adoptRole(agent->roleId, agent->roles);

            const TurnStateInner &state = summary.state;
            const std::optional<QString> &question = state.clarificationQuestion;
            // A question that the waits decline for this turn and version leaves both the status
            // and the shown question untouched. A summary without a question passes the test and
            // clears the old one.
            if (!question || session->waits().shouldShowQuestion(turnId, summary.version, *question)) {
                session->turnStatus = summary.status;
                session->setClarificationQuestion(question);
            }
            // Uses the session's status, not the summary's: after a declined question the two can
            // differ, and the approval follows the one the session kept.
            session->waits().applyApprovalState(state.approvalRequest, session->turnStatus,
                state.approvalConsumedVersion);
            // Comes after the question and approval are applied, so that the wait stored with the
            // time is the one they lead to. Without a readable time the earlier fact is dropped.
            if (lastFactAt)
                session->readFact = StreamingSession::ReadFact{*lastFactAt, session->waits().currentWait()};
            else
                session->readFact.reset();

            const bool liveStream = hasLiveStreamingTask(*session);
            // The listed answer replaces the text only when it is not empty, no live task is
            // streaming, and factAnswerTurnId does not already name this turn.
            if (!state.answer.isEmpty() && !liveStream && session->factAnswerTurnId != turnId)
                session->replaceAnswer(state.answer);

            // A terminal status ends sending. For a running turn with createMissingSessions set, a
            // live task is left to carry on, while a missing or cancelled one leads to a new
            // watch.
            if (isTerminalTurnStatus(summary.status)) {
                session->isSending = false;
            } else if (!createMissingSessions || !liveStream) {
                session->isSending = true;
                watch = createMissingSessions;
            }
        }
        if (!watch)
            continue;
        // A given observer takes the place of the watch and receives only the ids.
        if (observeTurn)
            observeTurn(thread, turnId);
        else
            startRehydratedWatch(session, turnId, thread);
    }

    if (isAuthoritative) {
        // Sessions whose live turn the complete list no longer holds.
        QList<std::pair<SessionPtr, QString>> missing;
        // Collected before any state is loaded, because the registry may change while the next
        // loop is suspended. With turns A and B listed, a session running C is collected and one
        // running A is not. Sessions being stopped are left to the last pass.
        for (const SessionPtr &session : m_shared.registry.sessions()) {
            const std::optional<QString> &turnId = session->turnId();
            if (!session->cancelRequested && isInRehydrationScope(*session, threadId) && turnId
                && !activeIds.contains(*turnId) && !isTerminalTurnStatus(session->turnStatus))
                missing.append({session, *turnId});
        }
        for (const std::pair<SessionPtr, QString> &entry : std::as_const(missing)) {
            const SessionPtr &session = entry.first;
            if (m_manager.isGoneTurn(entry.second))
                continue;
            QCoro::Task<TurnStateSnapshot> loading = turnStateLoader(entry.second);
            Settled<TurnStateSnapshot> outcome = co_await guarded(&m_manager, settled(std::move(loading)));
            // When the failure shows that the turn is gone, letGoOfTurnIfGone deals with it.
            if (outcome.failure && m_manager.letGoOfTurnIfGone(entry.second, outcome.failure))
                continue;
            const std::optional<TurnStateSnapshot> &snapshot = outcome.value;
            if (!snapshot || !session->applyStateSnapshot(*snapshot))
                continue;
            // Absence from the list is not taken as the end of the turn: the loaded status
            // decides, so a turn that still runs stays marked as sending.
            session->isSending = !isTerminalTurnStatus(snapshot->status);
            session->notify(StreamingSession::Field::turn);
        }
    }

    // Runs for partial lists too, and reads the registry after the awaits above, so a stop
    // requested during them is included. Listed turns were already met in the first loop.
    const ChatStreamingManager::Sessions stopping = m_shared.registry.sessions();
    for (const SessionPtr &session : stopping) {
        const std::optional<QString> turnId = session->turnId();
        if (session->cancelRequested && isInRehydrationScope(*session, threadId) && turnId
            && !activeIds.contains(*turnId))
            m_manager.stopper().observeCancellation(session, *turnId, false);
    }
}

std::optional<StreamRehydrator::AgentContext> StreamRehydrator::roleContextForActiveTurn(
    const TurnsAPI::ActiveTurnSummary &summary, const std::optional<QString> &fallbackWyrleId) const
{
    if (!summary.roleId || summary.roleId->isEmpty())
        return std::nullopt;
    AgentContext context;
    context.roleId = *summary.roleId;
    // The thread's own entry goes before the fallback. When neither gives an id, or the lookup has
    // no roles for it, the context still carries the role id, with an empty role list.
    std::optional<QString> wyrleId = m_workspace.wyrleIdForThread(summary.threadId);
    if (!wyrleId)
        wyrleId = fallbackWyrleId;
    if (wyrleId)
        context.roles = m_workspace.rolesOfWyrle(*wyrleId).value_or(QList<Role>());
    return context;
}

} // namespace quorell
