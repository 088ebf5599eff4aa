#include "services/streaming/ChatStreamingManager.h"

#include <utility>

namespace quorell {

ChatStreamingManager::ChatStreamingManager(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , operations(std::move(dependencies.operations))
    , m_dependencies(std::move(dependencies))
{
    // Its sessions can outlive it in a task that still holds one; their
    // collaborators die with it.
    m_dependencies.session.collaboratorsOwner = QPointer<QObject>(this);
}

ChatStreamingManager::~ChatStreamingManager() = default;

void ChatStreamingManager::setSessions(Sessions sessions)
{
    sessionsWillChange(sessions);
    Sessions old = std::exchange(m_sessions, std::move(sessions));
    sessionsDidChange(old);
    Q_EMIT changed();
}

void ChatStreamingManager::storeSession(SessionPtr session)
{
    const QString threadId = session->threadId;
    Sessions sessions = m_sessions;
    sessions.insert(threadId, session);
    setSessions(std::move(sessions));
    disconnect(m_sessionSubscriptions.take(threadId));
    m_sessionSubscriptions.insert(threadId,
        connect(session.get(), &StreamingSession::changed, this, &ChatStreamingManager::changed));
}

void ChatStreamingManager::setQueuedMessages(QMap<QString, QList<QueuedMessage>> value)
{
    m_queuedMessages = std::move(value);
    Q_EMIT changed();
}

void ChatStreamingManager::setReturnedDrafts(QMap<QString, ComposerDraft> value)
{
    m_returnedDrafts = std::move(value);
    Q_EMIT changed();
    Q_EMIT returnedDraftsChanged();
}

void ChatStreamingManager::setApprovalRecords(QMap<QString, QList<ApprovalRecord>> value)
{
    m_approvalRecords = std::move(value);
    Q_EMIT changed();
}

void ChatStreamingManager::setQueueFailures(QMap<QString, QString> value)
{
    m_queueFailures = std::move(value);
    Q_EMIT changed();
}

void ChatStreamingManager::setStoppedTurns(QMap<QString, QList<StoppedTurn>> value)
{
    m_stoppedTurns = std::move(value);
    Q_EMIT changed();
}

void ChatStreamingManager::setRefusedApprovalsAwaitingTurn(QMap<QString, HeldApprovalRefusal> value)
{
    m_refusedApprovalsAwaitingTurn = std::move(value);
    Q_EMIT changed();
    Q_EMIT heldApprovalRefusalsChanged();
}

QList<ApprovalRecord> ChatStreamingManager::approvalRecordsForThread(const QString &threadId) const
{
    return m_approvalRecords.value(threadId);
}

QList<StoppedTurn> ChatStreamingManager::stoppedTurnsForThread(const QString &threadId) const
{
    return m_stoppedTurns.value(threadId);
}

namespace {

// The kept traces with the session's trace last, in place of any of its turn.
QList<WorkTrace> tracesWithSessionTrace(QList<WorkTrace> traces, const StreamingSession *session, bool onlyFinished)
{
    if (!session || (onlyFinished && !session->finishedAt))
        return traces;
    std::optional<WorkTrace> live = session->workTrace();
    if (!live)
        return traces;
    traces.removeIf([&](const WorkTrace &trace) { return trace.turnId == live->turnId; });
    traces.append(std::move(*live));
    return traces;
}

} // namespace

QList<WorkTrace> ChatStreamingManager::finishedTracesForThread(const QString &threadId) const
{
    return tracesWithSessionTrace(finishedTraces.value(threadId), m_sessions.value(threadId).get(), true);
}

QList<WorkTrace> ChatStreamingManager::workTracesForThread(const QString &threadId) const
{
    return tracesWithSessionTrace(finishedTraces.value(threadId), m_sessions.value(threadId).get(), false);
}

std::shared_ptr<QAObservationLog> ChatStreamingManager::qaLog(const QString &threadId) const
{
    if (const SessionPtr session = m_sessions.value(threadId); session && session->qaLog)
        return session->qaLog;
    return retainedQALogs.value(threadId);
}

} // namespace quorell
