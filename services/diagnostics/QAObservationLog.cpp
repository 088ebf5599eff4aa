/*
 * Keeps a bounded, time-ordered history of one turn, fed by server snapshots, rendered statuses
 * and direct calls to record. Both observe methods drop repeats before they call record, while
 * direct calls are not filtered. They share m_turnId: a snapshot sets it, and observeRendered tags
 * its status with it.
 */
#include "services/diagnostics/QAObservationLog.h"

#include "base/time/Clock.h"
#include "models/chat/TurnStateSnapshot.h"

namespace quorell {

QAObservationLog::QAObservationLog(const Clock &clock, std::optional<QString> agentId)
    : m_clock(clock)
    , m_agentId(std::move(agentId))
{
}

void QAObservationLog::record(Source source, const QString &text, const QStringList &serverTimes)
{
    // Trimming follows the append, so the newest entry stays: the 101st pushes out the entry at
    // index 0.
    m_entries.append({m_clock.now(), source, text, serverTimes});
    if (m_entries.size() > entryLimit)
        m_entries.remove(0, m_entries.size() - entryLimit);
}

void QAObservationLog::observeServerState(const TurnStateSnapshot &snapshot)
{
    // Runs before the repeat test, so a repeat can still supply the run id; an absent or empty one
    // keeps the earlier id.
    if (snapshot.agentRunId && !snapshot.agentRunId->isEmpty())
        m_agentRunId = snapshot.agentRunId;
    const QDateTime now = m_clock.now();
    // setTurnId can fill m_turnId before any snapshot has come, so m_lastServerStatus is checked
    // before it is dereferenced. updatedAt and finishedAt are not compared: a change in them alone
    // adds no entry.
    const bool repeat = m_turnId == snapshot.turnId && m_lastServerStatus
        && m_lastServerStatus->status == snapshot.status && snapshot.cancelRequestedAt == m_lastCancelRequestedAt;
    if (repeat) {
        m_lastServerStatus->lastConfirmedAt = now;
        return;
    }
    m_turnId = snapshot.turnId;
    m_lastCancelRequestedAt = snapshot.cancelRequestedAt;
    // Both times start equal; a repeat later moves only lastConfirmedAt.
    m_lastServerStatus = ServerStatus{snapshot.status, now, now};
    QStringList serverTimes;
    if (snapshot.updatedAt)
        serverTimes << QStringLiteral("updated_at ") + *snapshot.updatedAt;
    if (snapshot.cancelRequestedAt)
        serverTimes << QStringLiteral("cancel_requested_at ") + *snapshot.cancelRequestedAt;
    if (snapshot.finishedAt)
        serverTimes << QStringLiteral("finished_at ") + *snapshot.finishedAt;
    record(Source::serverReported,
        QStringLiteral("turn ") + snapshot.turnId + QStringLiteral(" status ") + snapshot.status, serverTimes);
}

void QAObservationLog::observeRendered(const QString &status)
{
    // The turn id is part of the match, so the same status in another turn is recorded again. Two
    // absent ids count as equal.
    if (m_lastRendered && m_lastRendered->turnId == m_turnId && m_lastRendered->status == status)
        return;
    m_lastRendered = Rendered{m_turnId, status};
    record(Source::clientRendered, status + QStringLiteral(" turn"));
}

} // namespace quorell
