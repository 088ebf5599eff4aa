// Restoring a turn from the server's state: the turn-state loaders, the
// sessions rebuilt from a snapshot or an active-turn summary, the watch of a
// rebuilt turn, and the restore of one thread's turn for a given user.
#include "services/streaming/StreamRehydrator.h"

#include "base/async/GuardedAwait.h"
#include "base/text/NormalizedUUIDString.h"
#include "models/turn/TurnRendererState.h"
#include "services/streaming/StreamingSessionWaits.h"
#include "services/streaming/TurnBackend.h"
#include "services/streaming/TurnAnswerer.h"
#include "services/streaming/TurnPresence.h"

#include <utility>

namespace quorell {

namespace {

// The user message a session rebuilt from the server stands on: empty, and
// marked with the turn it was rebuilt for.
ChatMessage rehydratedPlaceholder(const QString &threadId, const QString &turnId)
{
    ChatMessage message;
    // The id derives from the turn, so turn "t1" gives "rehydrated-t1" each time it is rebuilt.
    message.id = QStringLiteral("rehydrated-") + turnId;
    message.threadId = threadId;
    message.role = QStringLiteral("user");
    message.metadata = QMap<QString, AnyCodable>{{QStringLiteral("rehydrated_turn_id"), AnyCodable{turnId}}};
    message.isEncrypted = false;
    message.authorType = QStringLiteral("user");
    return message;
}

// A finished session that a running state of its thread leaves in place: one
// that shows a local failure, one whose final message is on screen, and one
// of the same turn.
bool keepsFinishedSession(const StreamingSession &session, const std::optional<QString> &visibleThreadId,
    const QString &threadId, const QString &turnId)
{
    // The failure flag and the visible thread matter only when there is a completed message;
    // without one, just the turn comparison below can keep the session. An empty visibleThreadId
    // matches no thread.
    if (const std::optional<ChatMessage> &message = session.completedMessage()) {
        if (message->metadataFlag(QStringLiteral("is_local_failure")) || visibleThreadId == threadId)
            return true;
    }
    // Earlier turn ids count as well, so a state for a turn the session has already moved past
    // does not replace it.
    return session.turnId() == turnId || session.earlierTurnIds.contains(turnId);
}

} // namespace

QCoro::Task<TurnStateSnapshot> StreamRehydrator::loadTurnState(QString turnId, QString expectedUserID)
{
    QCoro::Task<TurnStateSnapshot> loading = m_reads.loadTurnStateAs(std::move(turnId), std::move(expectedUserID));
    co_return co_await std::move(loading);
}

QCoro::Task<TurnStateSnapshot> StreamRehydrator::defaultTurnStateLoader(QString turnId)
{
    QCoro::Task<TurnStateSnapshot> loading = m_reads.loadTurnState(std::move(turnId));
    co_return co_await std::move(loading);
}

// Reads only the thread and turn ids, so a snapshot holding nothing else will do. The turn id goes
// into the placeholder message alone: callers still have to adopt it, apply the state and register
// the session.
StreamRehydrator::SessionPtr StreamRehydrator::sessionFromTurnState(const TurnStateSnapshot &snapshot)
{
    return std::make_shared<StreamingSession>(m_shared.session, snapshot.threadId, std::nullopt, QList<Role>{},
        rehydratedPlaceholder(snapshot.threadId, snapshot.turnId), StreamingSession::newIdempotencyKey(),
        QUuid::createUuid(), m_shared.analytics, std::nullopt);
}

StreamRehydrator::SessionPtr StreamRehydrator::sessionFromActiveTurn(const TurnsAPI::ActiveTurnSummary &summary)
{
    TurnStateSnapshot ids;
    ids.threadId = summary.threadId;
    ids.turnId = summary.turnId;
    SessionPtr session = sessionFromTurnState(ids);
    if (const std::optional<AgentContext> agent = roleContextForActiveTurn(summary, std::nullopt))
        session->adoptRole(agent->roleId, agent->roles);
    session->adoptRecoveredTurnId(summary.turnId);
    const TurnStateInner &state = summary.state;
    session->setClarificationQuestion(state.clarificationQuestion);
    // The status is taken from the summary because nothing here has set the session's own.
    session->waits().applyApprovalState(state.approvalRequest, summary.status, state.approvalConsumedVersion);
    if (!state.answer.isEmpty())
        session->replaceAnswer(state.answer);
    return session;
}

QCoro::Task<void> StreamRehydrator::watchRehydratedTurn(WeakSession session, QString turnId, QString threadId,
    CancellationToken token)
{
    // The session is locked only once the task runs; if it was dropped before that, there is
    // nothing left to watch.
    SessionPtr watched = session.lock();
    if (!watched)
        co_return;
    QCoro::Task<void> watching =
        m_manager.watchStartedTurn(std::move(watched), std::move(threadId), std::move(turnId), std::move(token));
    co_await std::move(watching);
}

void StreamRehydrator::startRehydratedWatch(const SessionPtr &session, const QString &turnId, const QString &threadId)
{
    // Manager and session are both captured weakly: the session holds this task, and a strong
    // pointer in it could keep the session alive through its own task.
    session->startStreamingTask([manager = QPointer<ChatStreamingManager>(&m_manager), session = WeakSession(session),
                                    turnId, threadId](CancellationToken token) -> QCoro::Task<void> {
        if (!manager)
            co_return;
        QCoro::Task<void> watching =
            manager->rehydrator().watchRehydratedTurn(session, turnId, threadId, std::move(token));
        co_await std::move(watching);
    });
}

void StreamRehydrator::resumeWatchingTurn(const QString &threadId)
{
    const SessionPtr session = m_shared.registry.session(threadId);
    if (!session || !session->turnId())
        return;
    const QString turnId = *session->turnId();
    // A set hook receives the ids instead of a watch being started, and the session is left
    // unchanged, with its present task still running.
    if (m_shared.turnObservationTargetHook) {
        m_shared.turnObservationTargetHook(threadId, turnId);
        return;
    }
    session->isSending = true;
    session->notify(StreamingSession::Field::turn);
    // The old task is cancelled before the new watch starts, so that two do not follow the same
    // session.
    if (session->streamingTask)
        session->streamingTask->cancel();
    startRehydratedWatch(session, turnId, threadId);
}

// Returns true when the session took the loaded state, whether or not a watch was started, and
// false for unusable ids, another account, a turn known to be gone, a failed load, or a state that
// does not fit.
QCoro::Task<bool> StreamRehydrator::rehydrateTurnFromState(QString threadId, QString turnId, QString expectedUserID,
    std::optional<AgentContext> agent, bool startWatching, UserTurnStateLoader turnStateLoader, ObserveTurn observeTurn)
{
    const std::optional<QString> thread = text::normalizedUUIDString(threadId);
    const std::optional<QString> turn = text::normalizedUUIDString(turnId);
    if (!thread || !turn)
        co_return false;
    // Only a turn of the manager's own account is restored.
    if (expectedUserID.isEmpty() || expectedUserID != m_userId)
        co_return false;

    if (m_manager.isGoneTurn(*turn))
        co_return false;

    // Remembers which session the thread had before the load, so that one put there during the
    // await is recognised and not removed below.
    const WeakSession before = m_shared.registry.session(*thread);
    QCoro::Task<TurnStateSnapshot> loading =
        turnStateLoader ? turnStateLoader(*turn, expectedUserID) : loadTurnState(*turn, expectedUserID);
    Settled<TurnStateSnapshot> outcome = co_await guarded(&m_manager, settled(std::move(loading)));
    if (outcome.failure)
        m_manager.letGoOfTurnIfGone(*turn, outcome.failure);
    std::optional<TurnStateSnapshot> loaded = std::move(outcome.value);
    if (!loaded)
        co_return false;
    const TurnStateSnapshot &state = *loaded;
    // The state must belong to the requested thread and turn. Normalized forms are compared on
    // both sides, so a different spelling of the same id still matches.
    if (!text::normalizedUUIDString(state.userId) || text::normalizedUUIDString(state.threadId) != thread
        || text::normalizedUUIDString(state.turnId) != turn)
        co_return false;

    const bool terminal = isTerminalTurnStatus(state.status);
    SessionPtr session = m_shared.registry.session(*thread);
    // Only a finished session that was already there before the load gives way to a running turn.
    // If it ended turn A and the state is for B, it is removed, unless it shows a local failure or
    // its completed message is in the visible thread; then it stays and applyStateSnapshot
    // decides.
    if (!terminal && session && session == before.lock() && session->turnSessionStore().terminalState()
        && !keepsFinishedSession(*session, m_presence.visibleThreadId(), *thread, *turn)) {
        m_manager.removeSession(*thread);
        // Looked up again, so that isNew rests on what the registry holds after the removal.
        session = m_shared.registry.session(*thread);
    }
    const bool isNew = !session;
    if (isNew) {
        // Built for the canonical ids, so that it is registered under them.
        TurnStateSnapshot ids;
        ids.threadId = *thread;
        ids.turnId = *turn;
        session = sessionFromTurnState(ids);
    }

    session->adoptRecoveredTurnId(*turn);
    // Checked before storeSession, so a newly built session that refuses the state, or ends up on
    // another turn, is never registered.
    if (!session->applyStateSnapshot(state) || session->turnId() != turn)
        co_return false;
    if (agent)
        session->adoptRole(agent->roleId, agent->roles);
    m_manager.answerer().applyHeldApprovalRefusal(*thread, *session);
    if (isNew)
        m_shared.registry.storeSession(session);

    session->isSending = !terminal;
    session->notify(StreamingSession::Field::turn);
    // A cancelled task does not count as watching, so a new watch replaces it; a live one is kept
    // and the restore still succeeds.
    if (terminal || !startWatching || (session->streamingTask && !session->streamingTask->isCancelled()))
        co_return true;
    if (observeTurn)
        observeTurn(*thread, *turn);
    else
        startRehydratedWatch(session, *turn, *thread);
    co_return true;
}

} // namespace quorell
