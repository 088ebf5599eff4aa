/*
 * Follows one turn at a time and decides which snapshots may change what is shown. Live and
 * terminal snapshots go through acceptSnapshot, which checks thread, version and place in the run
 * before their fields reach the renderer state. A run can go on in successor turns, tied together
 * by the continuation identity: acceptSnapshot admits just the next slice, while adoptSuccessor
 * may skip ahead. acceptSnapshot can itself switch the active turn, so callers make their other
 * checks first. Once a terminal state is set, the snapshot, adopt and mark methods leave the store
 * as it is.
 */
#include "models/turn/TurnSessionStore.h"

#include "base/time/Iso8601.h"
#include "models/chat/TurnStateSnapshot.h"
#include "models/common/StatusWord.h"
#include "models/turn/CurrentOperation.h"

#include <algorithm>
#include <limits>

namespace quorell {

namespace {

// The canonical text of a turn id; canonical ids are already in that form.
std::optional<QString> canonicalTurnId(const std::optional<QString> &text)
{
    if (!TurnSessionStore::canonicalUUID(text))
        return std::nullopt;
    return text;
}

// Same run: only the position inside it may differ.
bool isSameRun(const TurnSessionStore::ContinuationIdentity &a, const TurnSessionStore::ContinuationIdentity &b)
{
    return a.threadId == b.threadId && a.userId == b.userId && a.agentRunId == b.agentRunId
        && a.rootTurnId == b.rootTurnId;
}

} // namespace

TurnSessionStore TurnSessionStore::startingTurn(const QString &turnId, const QString &userMessage,
    const QString &threadId)
{
    TurnSessionStore store;
    store.m_activeTurnId = turnId;
    store.m_pendingUserMessage = userMessage;
    // No continuation identity is set yet; the first accepted snapshot of this turn that carries a
    // complete one supplies it.
    store.m_rendererState = TurnRendererState::initialRunning();
    store.m_expectedThreadId = threadId;
    return store;
}

std::optional<QUuid> TurnSessionStore::canonicalUUID(const std::optional<QString> &text)
{
    // Only the 36-character, hyphenated, lower-case form passes, so ids that got through can be
    // compared as plain strings.
    if (!text || text->size() != 36 || *text != text->toLower()
        || *text == QLatin1String("00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    const QUuid uuid = QUuid::fromString(*text);
    // Writing the parsed value back and comparing catches text that was read loosely. Index 19 is
    // the first digit of the fourth group (8+1+4+1+4+1), which holds the UUID variant; the version
    // digit is not checked.
    if (uuid.isNull() || uuid.toString(QUuid::WithoutBraces) != *text || !QStringView(u"89ab").contains(text->at(19)))
        return std::nullopt;
    return uuid;
}

std::optional<TurnSessionStore::ContinuationIdentity> TurnSessionStore::ContinuationIdentity::fromSnapshot(
    const TurnStateSnapshot &snapshot)
{
    const std::optional<QString> turnId = canonicalTurnId(snapshot.turnId);
    const std::optional<QString> threadId = canonicalTurnId(snapshot.threadId);
    const std::optional<QString> userId = canonicalTurnId(snapshot.userId);
    const std::optional<QString> agentRunId = canonicalTurnId(snapshot.agentRunId);
    const std::optional<QString> rootTurnId = canonicalTurnId(snapshot.rootTurnId);
    // An identity is complete or absent: one missing or non-canonical id voids it all.
    if (!turnId || !threadId || !userId || !agentRunId || !rootTurnId)
        return std::nullopt;
    if (!snapshot.sliceIndex || *snapshot.sliceIndex < 0)
        return std::nullopt;

    const std::optional<QString> continuesFrom = canonicalTurnId(snapshot.continuesFromTurnId);
    // A missing link is fine, but one that is malformed or points at the turn itself voids the
    // identity.
    if (snapshot.continuesFromTurnId && (!continuesFrom || continuesFrom == turnId))
        return std::nullopt;
    const std::optional<QString> continuedBy = canonicalTurnId(snapshot.continuedByTurnId);
    // The successor may be neither this turn nor its predecessor, since either would make the
    // chain loop.
    if (snapshot.continuedByTurnId
        && (!continuedBy || continuedBy == turnId || (continuesFrom && continuedBy == continuesFrom)))
        return std::nullopt;

    // Slice 0 is its own root and has no predecessor; later slices need both a different root and
    // a predecessor. So turn A at slice 0 has root A, and turn B at slice 1 has root A and a
    // predecessor.
    const bool isRoot = *snapshot.sliceIndex == 0;
    if (isRoot && (rootTurnId != turnId || continuesFrom))
        return std::nullopt;
    if (!isRoot && (rootTurnId == turnId || !continuesFrom))
        return std::nullopt;

    return ContinuationIdentity{
        .turnId = *turnId,
        .threadId = *threadId,
        .userId = *userId,
        .agentRunId = *agentRunId,
        .rootTurnId = *rootTurnId,
        .continuesFromTurnId = continuesFrom,
        .expectedSuccessorTurnId = continuedBy,
        .sliceIndex = *snapshot.sliceIndex,
    };
}

// Leaves out expectedSuccessorTurnId, because a slice may learn its successor after its identity
// was first stored.
bool TurnSessionStore::ContinuationIdentity::isSameSlice(const ContinuationIdentity &other) const
{
    return turnId == other.turnId && isSameRun(*this, other) && continuesFromTurnId == other.continuesFromTurnId
        && sliceIndex == other.sliceIndex;
}

bool TurnSessionStore::acceptSnapshot(const TurnStateSnapshot &snapshot)
{
    // A finished slice that names its successor: the run has moved on.
    if (isTerminalTurnStatus(snapshot.status) && snapshot.continuedByTurnId)
        return false;
    if (m_expectedThreadId && *m_expectedThreadId != snapshot.threadId)
        return false;
    // The first snapshot binds the store to its turn, even if it has no complete identity.
    if (!m_activeTurnId) {
        m_activeTurnId = snapshot.turnId;
        m_continuationIdentity = ContinuationIdentity::fromSnapshot(snapshot);
        return true;
    }
    if (snapshot.turnId == *m_activeTurnId)
        return acceptsActiveTurnSnapshot(snapshot);
    return acceptsDirectSuccessor(snapshot);
}

bool TurnSessionStore::acceptsActiveTurnSnapshot(const TurnStateSnapshot &snapshot)
{
    // An equal version passes, so the same snapshot can be applied twice; only a lower one is
    // refused.
    if (snapshot.version < m_rendererState.version)
        return false;
    const std::optional<ContinuationIdentity> incoming = ContinuationIdentity::fromSnapshot(snapshot);
    // Without a complete identity the snapshot is still accepted for this turn, and the stored
    // identity stays as it was.
    if (!incoming)
        return true;
    if (!m_continuationIdentity) {
        m_continuationIdentity = incoming;
        return true;
    }
    if (!m_continuationIdentity->isSameSlice(*incoming))
        return false;
    // A reference, so the assignment below writes the newly named successor into the stored
    // identity.
    std::optional<QString> &expected = m_continuationIdentity->expectedSuccessorTurnId;
    if (!expected) {
        expected = incoming->expectedSuccessorTurnId;
        return true;
    }
    // Once named, the successor may not change.
    return !incoming->expectedSuccessorTurnId || incoming->expectedSuccessorTurnId == expected;
}

bool TurnSessionStore::acceptsDirectSuccessor(const TurnStateSnapshot &snapshot)
{
    const std::optional<ContinuationIdentity> incoming = ContinuationIdentity::fromSnapshot(snapshot);
    if (!m_continuationIdentity || !incoming)
        return false;
    const ContinuationIdentity &active = *m_continuationIdentity;
    // Both sides must agree: the active slice names the incoming turn as successor, and the
    // incoming one names the active turn as predecessor, one index on, such as 2 to 3. An active
    // slice with no named successor refuses any. The maximum is tested before the addition, which
    // would otherwise overflow.
    if (!isSameRun(active, *incoming) || active.sliceIndex == std::numeric_limits<qint64>::max()
        || active.expectedSuccessorTurnId != incoming->turnId || incoming->continuesFromTurnId != active.turnId
        || incoming->sliceIndex != active.sliceIndex + 1)
        return false;
    m_activeTurnId = incoming->turnId;
    m_continuationIdentity = incoming;
    return true;
}

bool TurnSessionStore::applyLiveSnapshot(const TurnStateSnapshot &snapshot)
{
    if (m_terminalState || isTerminalTurnStatus(snapshot.status))
        return false;
    // Read before acceptSnapshot, which may already switch m_activeTurnId to a successor.
    const std::optional<QString> previousTurnId = m_activeTurnId;
    if (!acceptSnapshot(snapshot))
        return false;
    m_activeTurnId = snapshot.turnId;

    const TurnStateInner &state = snapshot.state;
    TurnRendererState &renderer = m_rendererState;
    // An approval consumed in this turn stays consumed; another turn's count
    // means nothing here.
    const qint64 consumedSoFar = previousTurnId == snapshot.turnId ? renderer.approvalConsumedVersion : 0;
    // Answer, planning, tasks, tools in progress and trace are not taken from a live snapshot;
    // they stay as they were.
    renderer.status = snapshot.status;
    renderer.version = snapshot.version;
    renderer.lifecycleEvent = state.lifecycleEvent;
    renderer.isTerminal = false;
    renderer.failureReason.reset();
    renderer.clarificationQuestion = state.clarificationQuestion;
    renderer.approvalRequest = state.approvalRequest;
    // With 3 consumed so far, a snapshot of the same turn that says 2 leaves 3; one of a successor
    // turn that says 2 gives 2.
    renderer.approvalConsumedVersion = std::max(state.approvalConsumedVersion, consumedSoFar);
    renderer.runStatusMessage = state.runStatusMessage;
    renderer.runningConfirmedAt = parseISO8601Timestamp(state.runningConfirmedAt);
    renderer.runningTool = state.runningTool;
    if (!renderer.factsOwnTrace)
        renderer.currentOperation = currentOperationText(state, snapshot.status);
    renderer.debugTimeline = state.debugTimeline;
    renderer.artifacts = state.artifacts;
    m_errorMessage.reset();
    return true;
}

bool TurnSessionStore::applyTerminalSnapshot(const TurnStateSnapshot &snapshot, bool replaceAnswer,
    const QDateTime &now)
{
    // acceptSnapshot stands last because it can bind or switch the turn, which must not happen for
    // a snapshot the other two tests refuse.
    if (m_terminalState || !isTerminalTurnStatus(snapshot.status) || !acceptSnapshot(snapshot))
        return false;
    const TurnRendererState previous = m_rendererState;
    m_activeTurnId = snapshot.turnId;
    m_rendererState = TurnRendererState::fromSnapshot(snapshot, now);
    // The trace was built from the live stream, which the snapshot knows
    // nothing of.
    m_rendererState.trace = previous.trace;
    m_rendererState.factsOwnTrace = previous.factsOwnTrace;
    m_rendererState.threadStateUpdateStarted = previous.threadStateUpdateStarted;
    // The kept answer and its segment start go together, as the start counts clusters of that very
    // text. With replaceAnswer the snapshot's answer comes with start 0.
    if (!replaceAnswer) {
        m_rendererState.answer = previous.answer;
        m_rendererState.answerSegmentStart = previous.answerSegmentStart;
    }
    // Runs after the renderer state is rebuilt, since it reads the new failureReason and clears
    // prompts the snapshot may have brought back.
    applyTerminalState(snapshot);
    return true;
}

void TurnSessionStore::applyTerminalState(const TurnStateSnapshot &snapshot)
{
    m_errorMessage.reset();
    const QString &status = snapshot.status;
    if (status == QLatin1String("completed")) {
        m_terminalState = TerminalState{.kind = TerminalState::Kind::completed, .turnId = snapshot.turnId};
    } else if (status == QLatin1String("failed")) {
        m_terminalState = TerminalState{.kind = TerminalState::Kind::failed,
            .turnId = snapshot.turnId,
            .reason = m_rendererState.failureReason};
        m_errorMessage = m_rendererState.failureReason;
    } else if (status == QLatin1String("cancelled")) {
        m_terminalState = TerminalState{.kind = TerminalState::Kind::cancelled, .turnId = snapshot.turnId};
    } else {
        m_terminalState.reset();
        return;
    }
    clearWaitingPrompts();
}

bool TurnSessionStore::adoptSuccessor(const TurnStateSnapshot &snapshot, const QString &currentTurnId)
{
    if (m_terminalState)
        return false;
    if (isTerminalTurnStatus(snapshot.status) && snapshot.continuedByTurnId)
        return false;
    const std::optional<QString> current = canonicalTurnId(currentTurnId);
    const std::optional<QString> active = canonicalTurnId(m_activeTurnId);
    const std::optional<QString> incomingTurn = canonicalTurnId(snapshot.turnId);
    if (!current || !active || !incomingTurn)
        return false;
    // The store already follows this turn, so this is a success that changes nothing, whatever
    // currentTurnId says.
    if (incomingTurn == active)
        return true;
    // The caller's idea of the current turn is out of step with the store, so its successor is not
    // taken.
    if (current != active)
        return false;
    const std::optional<ContinuationIdentity> incoming = ContinuationIdentity::fromSnapshot(snapshot);
    if (!incoming)
        return false;
    if (m_continuationIdentity) {
        // Any later slice of the same run: slices in between may have gone by
        // unseen.
        if (!isSameRun(*m_continuationIdentity, *incoming)
            || incoming->sliceIndex <= m_continuationIdentity->sliceIndex)
            return false;
    } else if (incoming->continuesFromTurnId != current && incoming->rootTurnId != current) {
        // With no stored identity, the snapshot itself must link to the current turn. For current
        // turn A, a slice 3 with root A is taken even though its predecessor is another turn.
        return false;
    }
    m_activeTurnId = incoming->turnId;
    m_continuationIdentity = incoming;
    // Versions are compared within one turn: if the old turn stood at 12, a snapshot of the new
    // one at version 1 would otherwise be refused as older.
    m_rendererState.version = 0;
    return true;
}

// Ends the turn without a snapshot. The terminal state set here also makes applyTerminalSnapshot
// refuse one that comes later.
void TurnSessionStore::markCompleted()
{
    if (m_terminalState)
        return;
    m_rendererState.status = QStringLiteral("completed");
    m_rendererState.isTerminal = true;
    clearWaitingPrompts();
    m_terminalState =
        TerminalState{.kind = TerminalState::Kind::completed, .turnId = m_activeTurnId.value_or(QString())};
    m_errorMessage.reset();
}

void TurnSessionStore::markApprovalResolved(const QString &status)
{
    if (m_terminalState)
        return;
    m_rendererState.approvalRequest.reset();
    const QString normalized = normalizedRunStatusWord(status);
    // An "awaiting_user" status is shown as "resuming", because the approval it waited for is
    // resolved. Any other status is stored in normalized form and the operation line is cleared.
    if (normalized == QLatin1String("awaiting_user")) {
        m_rendererState.status = QStringLiteral("resuming");
        m_rendererState.currentOperation = QStringLiteral("Resuming after approval");
    } else {
        m_rendererState.status = normalized;
        m_rendererState.currentOperation.reset();
    }
}

void TurnSessionStore::markClarificationAnswered(const QString &status)
{
    if (m_terminalState)
        return;
    m_rendererState.clarificationQuestion.reset();
    const QString normalized = normalizedRunStatusWord(status);
    // The same mapping as for approvals, but the operation line is cleared in both cases.
    m_rendererState.status = normalized == QLatin1String("awaiting_user") ? QStringLiteral("resuming") : normalized;
    m_rendererState.currentOperation.reset();
}

// Used where a turn ends, so that no approval, question or operation line is left standing on a
// finished turn.
void TurnSessionStore::clearWaitingPrompts()
{
    m_rendererState.approvalRequest.reset();
    m_rendererState.clarificationQuestion.reset();
    m_rendererState.currentOperation.reset();
}

} // namespace quorell
