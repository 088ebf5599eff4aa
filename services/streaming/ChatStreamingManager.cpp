#include "services/streaming/ChatStreamingManager.h"

#include <utility>

namespace quorell {

ChatStreamingManager::ChatStreamingManager(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , operations(std::move(dependencies.operations))
    , m_dependencies(std::move(dependencies))
    , m_registry({.willChange = [this](const Sessions &incoming) { sessionsWillChange(incoming); },
          .didChange = [this](const Sessions &outgoing) { sessionsDidChange(outgoing); }})
{
    // Its sessions can outlive it in a task that still holds one; their
    // collaborators die with it.
    m_dependencies.session.collaboratorsOwner = QPointer<QObject>(this);
    connect(&m_registry, &StreamingSessionRegistry::changed, this, &ChatStreamingManager::changed);
    connect(&m_records, &ThreadTurnRecords::changed, this, [this](ThreadTurnRecords::Field field) {
        Q_EMIT changed();
        if (field == ThreadTurnRecords::Field::returnedDrafts)
            Q_EMIT returnedDraftsChanged();
        if (field == ThreadTurnRecords::Field::refusedApprovalsAwaitingTurn)
            Q_EMIT heldApprovalRefusalsChanged();
    });
}

ChatStreamingManager::~ChatStreamingManager() = default;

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
    return tracesWithSessionTrace(m_records.finishedTraces.value(threadId), session(threadId).get(), true);
}

QList<WorkTrace> ChatStreamingManager::workTracesForThread(const QString &threadId) const
{
    return tracesWithSessionTrace(m_records.finishedTraces.value(threadId), session(threadId).get(), false);
}

std::shared_ptr<QAObservationLog> ChatStreamingManager::qaLog(const QString &threadId) const
{
    if (const SessionPtr live = session(threadId); live && live->qaLog)
        return live->qaLog;
    return m_records.retainedQALogs.value(threadId);
}

} // namespace quorell
