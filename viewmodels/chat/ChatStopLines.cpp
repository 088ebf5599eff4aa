/*
 * Compares what messages, events and the live session say about the thread's turns with the
 * streaming manager's records, and starts a background rebuild for turns the records lack.
 * reconcileMessages takes one snapshot of the sources and uses it for both searches, stop lines
 * first. A mark set in the records before each rebuild starts keeps repeated calls from starting
 * it twice. The rebuild tasks carry copies and a weak pointer to the manager, so they do not
 * depend on this object.
 */
#include "viewmodels/chat/ChatStopLines.h"

#include "base/async/TaskHandle.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StreamingSession.h"
#include "services/streaming/StreamingSessionWaits.h"
#include "services/streaming/TurnStopper.h"
#include "viewmodels/chat/ChatAddressing.h"
#include "viewmodels/chat/ChatMessageList.h"
#include "viewmodels/chat/ChatTimeline.h"
#include "viewmodels/chat/ChatTimelineInput.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace quorell {

void ChatStopLines::reconcileMessages()
{
    // The search rests on stop requests found in the thread's events, so it waits until loading
    // them has been tried.
    if (!m_chat.timeline().hasTriedThreadEvents())
        return;
    const StopLineSources sources = stopLineSources();
    // Has to run before candidates, which answers from what the scan has read; both get the same
    // snapshot.
    m_scan.update(sources.messages, m_chat.messageList().mark(), sources.events);
    rebuildStopLines(m_scan.candidates(sources));
    rebuildCompletedTurns(completedTurnCandidates(
        sources.messages, [&](const QString &turnId) { return isKnownTurn(sources, turnId); },
        ThreadTurnRecords::turnsPerThread));
}

// Live and stopped ids come from the snapshot, the rest from the manager's records as they are
// now. The set lookups go first, so the traces and artifacts are fetched only when all of them
// miss.
bool ChatStopLines::isKnownTurn(const StopLineSources &sources, const QString &turnId) const
{
    if (sources.liveTurnIds.contains(turnId) || sources.stoppedTurnIds.contains(turnId))
        return true;
    const ThreadTurnRecords &records = m_chat.streamingManager().records();
    if (records.endedTurnIds.contains(turnId) || records.rebuildingCompletedTurnIds.contains(turnId)
        || records.rebuiltCompletedTurnIds.contains(turnId))
        return true;
    // Kept already under another of the turn's ids (a slice of a turn that
    // continued), or rebuilt as a stop line's trace.
    const QString &threadId = m_chat.thread().id;
    const QList<WorkTrace> traces = records.finishedTraces.value(threadId);
    const QList<TurnArtifacts> artifacts = records.finishedArtifactsForThread(threadId);
    return std::any_of(traces.cbegin(), traces.cend(),
               [&](const WorkTrace &trace) { return trace.turnIds.contains(turnId); })
        || std::any_of(artifacts.cbegin(), artifacts.cend(),
            [&](const TurnArtifacts &turn) { return turn.turnId == turnId; });
}

// The lists share their data with the originals, so later changes there do not reach the snapshot.
// roleName uses this object, so the sources must not outlive it.
StopLineSources ChatStopLines::stopLineSources() const
{
    const ChatStreamingManager &manager = m_chat.streamingManager();
    // One record can cover several turn ids: records with {a, b} and {c} give {a, b, c}.
    QSet<QString> stopped;
    for (const StoppedTurn &record : manager.records().stoppedTurnsForThread(m_chat.thread().id))
        stopped.unite(record.turnIds);
    QSet<QString> live;
    for (const TurnsAPI::ActiveTurnSummary &turn : m_chat.timeline().activeTimelineTurns())
        live.insert(turn.turnId);
    if (const auto session = m_chat.currentSession()) {
        // Either id may be absent, and both count, since a message or event may name the turn by
        // one or the other.
        for (const auto &id : {session->turnId(), session->logicalAgentRunId}) {
            if (id)
                live.insert(*id);
        }
        for (const QString &id : session->earlierTurnIds)
            live.insert(id);
    }
    return StopLineSources{
        .messages = m_chat.messageList().messages(),
        .events = m_chat.timeline().threadTimelineEvents(),
        .stopRequests = stopRequestedTurnIds(),
        .stoppedTurnIds = std::move(stopped),
        .liveTurnIds = std::move(live),
        .roleName = [this](const QString &roleId) { return m_chat.addressing().roleName(roleId); },
        .threadAgentName = m_chat.thread().agentName,
    };
}

ChatStopLines::FinishedTurnLoader ChatStopLines::finishedTurnLoader() const
{
    // Copies the function out of the dependencies, so that a rebuild can still load after the
    // screen closed. The copy lives in the lambda and not in the coroutine's frame, so the loader
    // must be kept until its task has ended.
    return [load = m_chat.dependencies().loadFinishedTurn](QString turnId) -> QCoro::Task<std::optional<FinishedTurn>> {
        co_return co_await load(std::move(turnId));
    };
}

void ChatStopLines::rebuildStopLines(const QList<StopLineCandidate> &candidates)
{
    ChatStreamingManager &manager = m_chat.streamingManager();
    // A reference here, but the capture below copies the string itself into the task.
    const QString &threadId = m_chat.thread().id;
    for (const StopLineCandidate &candidate : candidates) {
        if (manager.records().hasOverlappingStoppedTurn({candidate.turnId}, threadId)
            || manager.records().turnIdsNotStopped.contains(candidate.turnId)
            || manager.records().rebuildingStoppedTurnIds.contains(candidate.turnId))
            continue;
        // Set now and not in the task, which starts later: a second call, or the same turn twice
        // in this list, would otherwise start another rebuild.
        manager.records().rebuildingStoppedTurnIds.insert(candidate.turnId);
        // Not one of the view model's tasks: it needs nothing of the screen,
        // and only its end clears the rebuilding mark the manager now holds,
        // so it must run even when the screen closes first.
        startTaskLater([manager = QPointer<ChatStreamingManager>(&manager), load = finishedTurnLoader(), candidate,
                           threadId](CancellationToken) -> QCoro::Task<void> {
            co_await TurnStopper::rebuildStoppedTurn(manager, load, candidate.turnId, threadId, candidate.message,
                candidate.agentName);
        });
    }
}

// Checks the rebuilding mark alone. Turns that ended here or were read back already are kept out
// by isKnownTurn in reconcileMessages, so another caller has to filter them itself.
void ChatStopLines::rebuildCompletedTurns(const QList<CompletedTurnCandidate> &candidates)
{
    ChatStreamingManager &manager = m_chat.streamingManager();
    const QString &threadId = m_chat.thread().id;
    for (const CompletedTurnCandidate &candidate : candidates) {
        if (manager.records().rebuildingCompletedTurnIds.contains(candidate.turnId))
            continue;
        manager.records().rebuildingCompletedTurnIds.insert(candidate.turnId);
        // As a stop line's: only its end clears the mark the manager holds.
        startTaskLater([manager = QPointer<ChatStreamingManager>(&manager), load = finishedTurnLoader(), candidate,
                           threadId](CancellationToken) -> QCoro::Task<void> {
            co_await TurnStopper::rebuildCompletedTurn(manager, load, candidate.turnId, threadId,
                candidate.answerMessageId);
        });
    }
}

void ChatStopLines::syncSessionSettledState()
{
    const auto session = m_chat.currentSession();
    if (!session || !session->isRehydrated())
        return;
    // With neither a question nor an approval open there is no wait the flag could describe, so a
    // flag left from an earlier one is cleared.
    if (!session->clarificationQuestion() && !session->waits().currentApprovalRequest()) {
        if (session->waits().shownWaitEnded())
            session->waits().setShownWaitEnded(false);
        return;
    }
    const std::optional<ChatTimelineTurnInput> input = m_chat.timelineInput().liveTurnInput();
    // Without input for the live turn the wait counts as not ended.
    const bool settled = input && input->isSettled;
    if (session->waits().shownWaitEnded() != settled)
        session->waits().setShownWaitEnded(settled);
}

// Keeps one result, for the latest events and user, and works it out again when either differs.
ChatViewModel::StopRequests ChatStopLines::stopRequestedTurnIds() const
{
    const QList<ThreadsAPI::ThreadEvent> &events = m_chat.timeline().threadTimelineEvents();
    std::optional<QString> userId = m_chat.currentUserId();
    // Lists that share their data compare at once.
    if (!m_keptStopRequests || m_keptStopRequests->userId != userId || m_keptStopRequests->events != events) {
        // Worked out before userId is moved into the kept entry. The entry's own share of the
        // events keeps the old contents for the next comparison when the timeline's list changes.
        ChatViewModel::StopRequests requests = stopRequestsOf(events, userId);
        m_keptStopRequests =
            KeptStopRequests{.events = events, .userId = std::move(userId), .requests = std::move(requests)};
    }
    return m_keptStopRequests->requests;
}

} // namespace quorell
