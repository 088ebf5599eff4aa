/*
 * Changes a session's answer, timing and end state as progress and snapshots arrive. Text goes to
 * two places, the answer buffer and the renderer state in the turn store, and foldProgress is the
 * step that updates the latter. Store changes are made on a copy that is put back through
 * setTurnSessionStore, so a refused snapshot leaves the session as it was. Once the store has a
 * terminal state, progress no longer changes its renderer state. Notices are grouped under a hold
 * where several fields change together.
 */
#include "services/streaming/StreamingSession.h"

#include "base/text/Whitespace.h"
#include "base/time/Clock.h"
#include "base/time/Iso8601.h"
#include "models/chat/TurnStateSnapshot.h"
#include "models/turn/TurnRendererReducer.h"
#include "models/turn/TurnStatusLine.h"
#include "services/diagnostics/QAObservationLog.h"
#include "services/journeys/ChunkClaim.h"
#include "services/streaming/StreamingSessionWaits.h"

#include <utility>

namespace quorell {

namespace {

bool endedAsSnapshotSays(TurnSessionStore::TerminalState::Kind kind, const QString &status)
{
    switch (kind) {
    case TurnSessionStore::TerminalState::Kind::completed:
        return status == QLatin1String("completed");
    case TurnSessionStore::TerminalState::Kind::failed:
        return status == QLatin1String("failed");
    case TurnSessionStore::TerminalState::Kind::cancelled:
        return status == QLatin1String("cancelled");
    }
    return false;
}

// The answer starts over with text.
QList<TurnProgressEvent> restartedAnswer(const QString &text)
{
    return {progress::AnswerReset{}, progress::AnswerDelta{text}};
}

} // namespace

void StreamingSession::applyProgress(const QList<TurnProgressEvent> &events)
{
    foldProgress(events);
    notify(Field::store);
}

void StreamingSession::appendAnswerDelta(const QString &text)
{
    // Text that arrives after the end is dropped from the buffer too, not just from the store.
    if (m_turnSessionStore.terminalState())
        return;
    // Left empty for an empty delta, which skips the work of building the visible text twice.
    const OptionalRef<Journeys> journeys = text.isEmpty() ? OptionalRef<Journeys>() : m_dependencies.journeys;
    const QString shownBefore = journeys ? publishableSegmentText(visibleRendererState()) : QString();
    const NoticeHold hold = holdNotices();
    answerBuffer += text;
    notify(Field::answer);
    foldProgress({progress::AnswerDelta{text}});
    notify(Field::store);
    if (journeys) {
        const QString shown = publishableSegmentText(visibleRendererState());
        // The reply begins only when the publishable text really changed. Text that is held back,
        // for example while the trace lags behind the local answer, does not count as shown.
        if (!shown.isEmpty() && shown != shownBefore) {
            if (ChunkClaim *const claim = ChunkClaimScope::current())
                claim->threadId = threadId;
            journeys->beginReply(sendIntervals, threadId);
        }
    }
}

// Unlike appendAnswerDelta this still sets the buffer after the turn has ended; the store then
// keeps its own answer.
void StreamingSession::replaceAnswer(const QString &text)
{
    const NoticeHold hold = holdNotices();
    answerBuffer = text;
    notify(Field::answer);
    foldProgress(restartedAnswer(text));
    notify(Field::store);
}

// Moves the session on to a turn that follows the known one. Everything else waits until the store
// has accepted the successor, so a refusal changes nothing.
bool StreamingSession::adoptContinuation(const TurnStateSnapshot &snapshot, const QString &knownTurnId)
{
    TurnSessionStore store = m_turnSessionStore;
    if (!store.adoptSuccessor(snapshot, knownTurnId))
        return false;
    const NoticeHold hold = holdNotices();
    adoptAgentRunId(snapshot);
    setTurnSessionStore(std::move(store));
    if (isTerminalTurnStatus(snapshot.status)) {
        terminalErrorCode = snapshot.state.errorCode;
        terminalUserId = snapshot.userId;
    }
    setTurnId(snapshot.turnId);
    noteServerState(snapshot);
    notify(Field::store);
    notify(Field::turn);
    return true;
}

bool StreamingSession::applyTerminalState(const TurnStateSnapshot &snapshot)
{
    // When the answer for this turn came from facts, the store is told not to take the snapshot's
    // answer, and the buffer below keeps its text as well.
    const bool answerCameFromFacts = factAnswerTurnId == snapshot.turnId;
    const QDateTime now = m_dependencies.clock.now();
    TurnSessionStore store = m_turnSessionStore;
    if (!store.applyTerminalSnapshot(snapshot, !answerCameFromFacts, now))
        return false;

    const NoticeHold hold = holdNotices();
    m_waits->resetApprovalEvidence();
    liveQuestion.reset();
    adoptAgentRunId(snapshot);
    setTurnSessionStore(std::move(store));
    moveStartToServerTime(snapshot);

    if (!finishedAt)
        finishedAt = parseISO8601Timestamp(snapshot.finishedAt);
    // A finish time already set is kept. Otherwise the server's time is used, then the moment the
    // session last heard something, and the current time last.
    if (!finishedAt)
        finishedAt = lastHeardAt.value_or(now);
    setTurnId(snapshot.turnId);
    turnStatus = snapshot.status;
    observedTerminalStatus = snapshot.status;
    terminalErrorCode = snapshot.state.errorCode;
    terminalUserId = snapshot.userId;
    noteServerState(snapshot);

    // A blank server answer does not erase the text that was streamed.
    if (!answerCameFromFacts && !text::isBlank(snapshot.state.answer)) {
        answerBuffer = snapshot.state.answer;
        // The store has ended: only the buffer takes the server's answer.
        foldProgress(restartedAnswer(snapshot.state.answer));
        notify(Field::answer);
    }
    notify(Field::store);
    notify(Field::turn);
    notify(Field::timing);
    notify(Field::waits);
    return true;
}

void StreamingSession::adoptRunStart(const TurnStateSnapshot &snapshot)
{
    if (moveStartToServerTime(snapshot))
        notify(Field::timing);
}

// True only if thread, active turn and kind of ending all agree; a store that completed does not
// match a snapshot that says cancelled.
bool StreamingSession::matchesTerminalState(const TurnStateSnapshot &snapshot) const
{
    const auto &terminal = m_turnSessionStore.terminalState();
    return snapshot.threadId == threadId && m_turnSessionStore.activeTurnId() == snapshot.turnId && terminal
        && terminal->turnId == snapshot.turnId && endedAsSnapshotSays(terminal->kind, snapshot.status);
}

void StreamingSession::finishAsCompleted()
{
    const NoticeHold hold = holdNotices();
    if (!finishedAt) {
        finishedAt = lastHeardAt.value_or(m_dependencies.clock.now());
        notify(Field::timing);
    }
    TurnSessionStore store = m_turnSessionStore;
    store.markCompleted();
    // If marking it completed changed nothing, the store is not written and no store notice is
    // raised. The finish time may still have been set above.
    if (store == m_turnSessionStore)
        return;
    setTurnSessionStore(std::move(store));
    notify(Field::store);
}

void StreamingSession::noteTerminalRendered(const std::optional<QString> &status)
{
    // The status passed in wins, then the one observed from the server; with neither, the turn
    // counts as completed.
    const QString shown = status.value_or(observedTerminalStatus.value_or(QStringLiteral("completed")));
    if (qaLog)
        qaLog->observeRendered(shown);
    // A copy: the callback may replace itself.
    if (const auto callback = onTerminalRendered)
        callback(*this);
    const OptionalRef<Journeys> journeys = m_dependencies.journeys;
    if (!journeys)
        return;
    // The exchange empties the reply slot, so a second call cannot end the same reply again. With
    // no reply begun, the send itself is ended instead.
    if (const auto reply = std::exchange(sendIntervals.reply, std::nullopt))
        journeys->endWhenShownAfterNextPass(threadId, *reply);
    journeys->endSend(sendIntervals, QStringLiteral("ended before streamed text"));
}

// Takes events into the renderer state only while the turn is open; after its end they are ignored
// and the store is put back unchanged.
void StreamingSession::foldProgress(const QList<TurnProgressEvent> &events)
{
    TurnSessionStore store = m_turnSessionStore;
    if (!store.terminalState())
        store.rendererState() = applying(store.rendererState(), events);
    setTurnSessionStore(std::move(store));
}

void StreamingSession::adoptAgentRunId(const TurnStateSnapshot &snapshot)
{
    // A missing or blank run id leaves the known one in place.
    if (const std::optional<QString> runId = text::trimmedNonEmpty(snapshot.agentRunId)) {
        logicalAgentRunId = runId;
        linkAnalyticsAttempt(*runId);
    }
}

// Returns whether anything changed, which adoptRunStart uses to decide on a timing notice. The
// run's own start is preferred and replaces the current start even if it is later.
bool StreamingSession::moveStartToServerTime(const TurnStateSnapshot &snapshot)
{
    if (const std::optional<QDateTime> runStart = parseISO8601Timestamp(snapshot.runStartedAt)) {
        // An equal time still counts as a change when one of the flags was not yet set, because
        // serverStartedAt depends on two of them.
        const bool changes =
            startedAt != *runStart || !hasAuthoritativeRunStart || !startedAtIsKnown || !startedAtIsServerTime;
        startedAt = *runStart;
        hasAuthoritativeRunStart = true;
        startedAtIsKnown = true;
        startedAtIsServerTime = true;
        return changes;
    }
    // Once a run start is known, the start of a single turn must not replace it.
    if (hasAuthoritativeRunStart)
        return false;
    const std::optional<QDateTime> start = parseISO8601Timestamp(snapshot.startedAt);
    // A turn's start can only move the time back: with 10:00:05 held, 10:00:03 is taken and
    // 10:00:07 is ignored.
    if (!start || *start >= startedAt)
        return false;
    startedAt = *start;
    startedAtIsKnown = true;
    startedAtIsServerTime = true;
    return true;
}

void StreamingSession::noteServerState(const TurnStateSnapshot &snapshot)
{
    if (qaLog)
        qaLog->observeServerState(snapshot);
}

} // namespace quorell
