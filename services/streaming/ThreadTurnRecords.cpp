/*
 * Keeps per-thread leftovers of turns in maps, and works in two ways. Notifying records are
 * replaced whole through their setters, so a change to one thread copies the map, edits the copy
 * and hands it back, which emits one change. Finished traces, artifacts and retained logs are
 * edited in place without a signal of their own and are trimmed to a fixed size as they grow.
 * Reading back a completed turn combines both: it fills the silent lists first and then notifies.
 */
#include "services/streaming/ThreadTurnRecords.h"

#include "services/diagnostics/QAObservationLog.h"

#include <QtCore/QDateTime>

#include <algorithm>
#include <utility>

namespace quorell {

namespace {

constexpr qsizetype retainedQALogLimit = 20;

// The date of a log's last entry; none (the distant past) for an empty log.
std::optional<QDateTime> turnRecordsLastObservedAt(const QAObservationLog &log)
{
    if (log.entries().isEmpty())
        return std::nullopt;
    return log.entries().last().observedAt;
}

// Removes the thread's entry of map, writing it through set only when it had one.
template <typename Map, typename Setter>
void turnRecordsRemoveThread(const Map &map, const QString &threadId, Setter set)
{
    // A thread without an entry causes no write, so observers are not told of a change that did
    // not happen.
    if (!map.contains(threadId))
        return;
    // map refers to the stored member itself, so the removal works on a copy and the member
    // changes only in the setter, together with its notice.
    Map changed = map;
    changed.remove(threadId);
    set(std::move(changed));
}

} // namespace

ThreadTurnRecords::ThreadTurnRecords(QObject *parent)
    : QObject(parent)
{
}

void ThreadTurnRecords::setQueuedMessages(QueuedMessages value)
{
    write(m_queuedMessages, std::move(value), Field::queuedMessages);
}

void ThreadTurnRecords::setReturnedDrafts(ReturnedDrafts value)
{
    write(m_returnedDrafts, std::move(value), Field::returnedDrafts);
}

void ThreadTurnRecords::setApprovalRecords(ApprovalRecords value)
{
    write(m_approvalRecords, std::move(value), Field::approvalRecords);
}

void ThreadTurnRecords::setQueueFailures(QueueFailures value)
{
    write(m_queueFailures, std::move(value), Field::queueFailures);
}

void ThreadTurnRecords::setStoppedTurns(StoppedTurns value)
{
    write(m_stoppedTurns, std::move(value), Field::stoppedTurns);
}

void ThreadTurnRecords::setRefusedApprovalsAwaitingTurn(HeldRefusals value)
{
    write(m_refusedApprovalsAwaitingTurn, std::move(value), Field::refusedApprovalsAwaitingTurn);
}

void ThreadTurnRecords::recordFinishedTrace(const WorkTrace &trace, const QString &threadId)
{
    QList<WorkTrace> &traces = finishedTraces[threadId];
    // Dropping the turn's earlier trace before appending keeps one per turn and makes the
    // rewritten one the newest. With 20 kept, a new turn makes 21 and the first is cut; recording
    // a kept turn again goes 20, 19, 20 and cuts nothing.
    traces.removeIf([&](const WorkTrace &kept) { return kept.turnId == trace.turnId; });
    traces.append(trace);
    if (traces.size() > turnsPerThread)
        traces.remove(0, traces.size() - turnsPerThread);
}

void ThreadTurnRecords::recordFinishedArtifacts(const TurnArtifacts &artifacts, const QString &threadId)
{
    QList<TurnArtifacts> &kept = finishedArtifacts[threadId];
    kept.removeIf([&](const TurnArtifacts &turn) { return turn.turnId == artifacts.turnId; });
    kept.append(artifacts);
    if (kept.size() > turnsPerThread)
        kept.remove(0, kept.size() - turnsPerThread);
}

void ThreadTurnRecords::recordCompletedTurn(const QString &turnId, const CompletedTurn &turn, const QString &threadId)
{
    if (turn.trace)
        recordFinishedTrace(*turn.trace, threadId);
    // Empty artifacts add no entry and leave earlier ones of this turn in place.
    if (!turn.artifacts.isEmpty())
        recordFinishedArtifacts({.turnId = turnId, .artifacts = turn.artifacts}, threadId);
    // Told after both lists are filled, so observers read the new state; it is told even when the
    // turn left neither trace nor artifacts.
    m_notifier.notify(Field::completedTurns);
}

void ThreadTurnRecords::recordStoppedTurn(const StoppedTurn &record, const QString &threadId)
{
    // One shared turn refuses the whole record: with {a, b} kept, a record for {b, c} is not
    // added, and c stays without a stop line.
    if (hasOverlappingStoppedTurn(record.turnIds, threadId))
        return;
    StoppedTurns stopped = m_stoppedTurns;
    stopped[threadId].append(record);
    setStoppedTurns(std::move(stopped));
}

bool ThreadTurnRecords::hasOverlappingStoppedTurn(const QSet<QString> &turnIds, const QString &threadId) const
{
    const auto kept = m_stoppedTurns.constFind(threadId);
    if (kept == m_stoppedTurns.cend())
        return false;
    // An empty turnIds intersects nothing, so it never counts as overlapping.
    return std::any_of(kept->cbegin(), kept->cend(),
        [&](const StoppedTurn &stopped) { return stopped.turnIds.intersects(turnIds); });
}

void ThreadTurnRecords::retainQALog(const QString &threadId, std::shared_ptr<QAObservationLog> log)
{
    // A null log is not stored, since the search below dereferences the stored ones; a second log
    // for the same thread replaces the first.
    if (log)
        retainedQALogs.insert(threadId, std::move(log));
    if (retainedQALogs.size() <= retainedQALogLimit)
        return;
    // The log whose last entry is oldest goes; the first one met among equals.
    auto oldest = retainedQALogs.begin();
    for (auto it = std::next(oldest); it != retainedQALogs.end(); ++it) {
        // An empty optional sorts before any date, so a log without entries goes first, even the
        // one just added. Each call adds at most one log, so removing one is enough to get from 21
        // back to 20.
        if (turnRecordsLastObservedAt(*it.value()) < turnRecordsLastObservedAt(*oldest.value()))
            oldest = it;
    }
    retainedQALogs.erase(oldest);
}

void ThreadTurnRecords::discardThread(const QString &threadId)
{
    turnRecordsRemoveThread(m_queuedMessages, threadId, [this](QueuedMessages v) { setQueuedMessages(std::move(v)); });
    turnRecordsRemoveThread(m_returnedDrafts, threadId, [this](ReturnedDrafts v) { setReturnedDrafts(std::move(v)); });
    turnRecordsRemoveThread(m_queueFailures, threadId, [this](QueueFailures v) { setQueueFailures(std::move(v)); });
    // Dispatches are keyed by their own ids, so the thread is found by looking through the values.
    voiceDispatches.removeIf([&](const auto &entry) { return entry.value().threadId == threadId; });
}

} // namespace quorell
