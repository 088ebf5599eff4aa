/*
 * Joins the parts that run chat turns around one session registry and one set of turn records. The
 * constructor gives the sender, stopper, rehydrator and answerer the same shared references, then
 * forwards the registry's and records' signals as the manager's own fields and as per-thread
 * changes. The getters at the end combine both sources, putting the live session's data ahead of
 * what the records keep.
 */
#include "services/streaming/ChatStreamingManager.h"

#include "services/streaming/StreamRehydrator.h"
#include "services/streaming/StreamingShared.h"
#include "services/streaming/ThreadTurnSender.h"
#include "services/streaming/TurnAnswerer.h"
#include "services/streaming/TurnStopper.h"

#include <utility>

namespace quorell {

namespace {

ChatStreamingManager::Field streamingManagerFieldOf(ThreadTurnRecords::Field field)
{
    using Records = ThreadTurnRecords::Field;
    using Manager = ChatStreamingManager::Field;
    // Has no default case, so compilers that check enum switches can report a field added to the
    // records but not mapped here. The return after the switch only serves values outside the
    // enum.
    switch (field) {
    case Records::queuedMessages:
        return Manager::queuedMessages;
    case Records::returnedDrafts:
        return Manager::returnedDrafts;
    case Records::approvalRecords:
        return Manager::approvalRecords;
    case Records::queueFailures:
        return Manager::queueFailures;
    case Records::stoppedTurns:
        return Manager::stoppedTurns;
    case Records::refusedApprovalsAwaitingTurn:
        return Manager::refusedApprovalsAwaitingTurn;
    case Records::completedTurns:
        return Manager::completedTurns;
    }
    return Manager::queuedMessages;
}

} // namespace

ChatStreamingManager::ChatStreamingManager(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_operations(std::move(dependencies.operations))
    , m_collaborators(dependencies.collaborators)
    , m_analytics(dependencies.analytics)
    , m_clock(dependencies.clock)
    , m_session(std::move(dependencies.session))
    , m_userId(std::move(dependencies.userId))
    , m_registry({.willChange = [this](const Sessions &incoming) { sessionsWillChange(incoming); },
          .didChange = [this](const Sessions &outgoing) { sessionsDidChange(outgoing); }})
{
    // Its sessions can outlive it in a task that still holds one; their
    // collaborators die with it.
    m_session.collaboratorsOwner = QPointer<QObject>(this);
    // By now operations, session and userId have been moved out of dependencies, so the members
    // must be read here instead.
    const StreamingShared shared{
        .registry = m_registry,
        .records = m_records,
        .tasks = m_tasks,
        .clock = m_clock,
        .analytics = m_analytics,
        .session = m_session,
        .loadTurnState = m_operations.loadTurnStateOperation,
        .turnObservationTargetHook = m_operations.turnObservationTargetHook,
    };
    // Refers into the constructor's by-value parameter, so this reference is valid only until the
    // constructor returns.
    const TurnBackend &backend = dependencies.backend;
    m_sender = std::make_unique<ThreadTurnSender>(*this, shared, backend.starts, m_collaborators.queue,
        m_collaborators.start, dependencies.backendUser);
    m_stopper = std::make_unique<TurnStopper>(*this, shared, backend.cancels);
    m_rehydrator = std::make_unique<StreamRehydrator>(*this, shared, backend.reads, m_userId, m_collaborators.presence,
        m_collaborators.workspace);
    m_answerer = std::make_unique<TurnAnswerer>(*this, shared, backend.answers, m_collaborators.presence);
    // A written thread is reported with every field, while a change within a session passes on
    // just the fields that changed. For the latter, the manager's own signal goes out before the
    // per-thread one.
    connect(&m_registry, &StreamingSessionRegistry::changed, this, [this] { m_notifier.notify(Field::sessions); });
    connect(&m_registry, &StreamingSessionRegistry::threadWritten, this,
        [this](const QString &threadId) { m_threadChanges.tell(threadId, ThreadSessionChanges::everyField); });
    connect(&m_registry, &StreamingSessionRegistry::sessionChanged, this,
        [this](const QString &threadId, StreamingSession::Fields fields) {
            Q_EMIT sessionChanged(threadId, fields);
            m_threadChanges.tell(threadId, fields);
        });
    connect(&m_records, &ThreadTurnRecords::changed, this,
        [this](ThreadTurnRecords::Field field) { m_notifier.notify(streamingManagerFieldOf(field)); });
}

// Defined here, where the four parts held by unique_ptr are complete types, as their deletion
// requires.
ChatStreamingManager::~ChatStreamingManager() = default;

namespace {

// The kept traces with the session's trace last, in place of any of its turn.
QList<WorkTrace> tracesWithSessionTrace(QList<WorkTrace> traces, const StreamingSession *session, bool onlyFinished)
{
    // Without a session, or with an unfinished one when only finished traces are wanted, the kept
    // traces are returned unchanged.
    if (!session || (onlyFinished && !session->finishedAt))
        return traces;
    std::optional<WorkTrace> live = session->workTrace();
    if (!live)
        return traces;
    // Kept traces of turns 1, 2 and 3 with a live trace of turn 2 become 1, 3, 2, so no turn
    // appears twice. The removal must come before the append, which moves the live trace's
    // contents away.
    traces.removeIf([&](const WorkTrace &trace) { return trace.turnId == live->turnId; });
    traces.append(std::move(*live));
    return traces;
}

} // namespace

QList<WorkTrace> ChatStreamingManager::finishedTracesForThread(const QString &threadId) const
{
    // The session pointer returned here lasts until the whole expression ends, so the raw pointer
    // stays valid during the call. A thread without kept traces starts from an empty list.
    return tracesWithSessionTrace(m_records.finishedTraces.value(threadId), session(threadId).get(), true);
}

QList<WorkTrace> ChatStreamingManager::workTracesForThread(const QString &threadId) const
{
    return tracesWithSessionTrace(m_records.finishedTraces.value(threadId), session(threadId).get(), false);
}

std::shared_ptr<QAObservationLog> ChatStreamingManager::qaLog(const QString &threadId) const
{
    // A live session without a log falls back to the retained one, and the result is null if
    // neither exists. Holding the pointer in live keeps the session in place while its log is
    // read.
    if (const SessionPtr live = session(threadId); live && live->qaLog)
        return live->qaLog;
    return m_records.retainedQALogs.value(threadId);
}

} // namespace quorell
