// How a StreamingSession takes in the turn it follows while the turn runs:
// its id, from the start or from a recovery, its agent, the times the server
// was heard from, and its running state snapshots.
#include "services/streaming/StreamingSession.h"

#include "base/text/UUID.h"
#include "base/time/Iso8601.h"
#include "models/chat/TurnStateSnapshot.h"
#include "services/diagnostics/QAObservationLog.h"
#include "services/streaming/StreamingSessionWaits.h"

#include <algorithm>

namespace quorell {

namespace {

// The canonical lower-case form of a turn id written in either letter case.
std::optional<QString> canonicalRecoveredTurnId(const QString &turnId)
{
    // Normalising accepts either letter case; the canonical check then decides whether the result
    // may serve as a turn id.
    std::optional<QString> lower = text::normalizedUuid(turnId, text::LetterCase::lower);
    if (!lower || !TurnSessionStore::canonicalUUID(lower))
        return std::nullopt;
    return lower;
}

bool hasRole(const QList<Role> &roles, const QString &roleId)
{
    return std::any_of(roles.cbegin(), roles.cend(), [&roleId](const Role &role) { return role.id == roleId; });
}

} // namespace

void StreamingSession::adoptTurnId(const QString &turnId)
{
    const NoticeHold hold = holdNotices();
    // Compared before setTurnId overwrites the old id; afterwards the two would always match and
    // the evidence of the previous turn would remain.
    if (m_turnId != turnId)
        m_waits->resetApprovalEvidence();
    setTurnId(turnId);
    if (qaLog)
        qaLog->setTurnId(turnId);
    // Replaces the store even when the id is unchanged, so whatever the old store had gathered is
    // discarded.
    setTurnSessionStore(TurnSessionStore::startingTurn(turnId, pendingUserMessage.content, threadId));
    notify(Field::turn);
    notify(Field::store);
}

bool StreamingSession::adoptRecoveredTurnId(const std::optional<QString> &turnId)
{
    if (!turnId)
        return false;
    const std::optional<QString> found = canonicalRecoveredTurnId(*turnId);
    // The trace id is a UUID too, so the form check alone would let it pass as a turn id.
    if (!found || QUuid::fromString(*found) == traceId)
        return false;
    if (m_turnId) {
        // A recovery never moves the session to another turn.
        if (canonicalRecoveredTurnId(*m_turnId) != found)
            return false;
        // Already following this turn in both places, so the store and its progress are kept. If
        // the session's id differs only in letter case, or the store has another active turn,
        // adoption goes ahead and starts a fresh store.
        if (*m_turnId == *found && m_turnSessionStore.activeTurnId() == found)
            return true;
    }
    adoptTurnId(*found);
    if (qaLog)
        qaLog->record(QAObservationLog::Source::serverReported,
            QStringLiteral("turn %1 found by recovery").arg(*found));
    return true;
}

void StreamingSession::adoptRole(const QString &roleId, const QList<Role> &roles)
{
    // With a role already set, the lists are replaced only if the id is the same, the current
    // roles lack it and the new ones contain it. A session without a role takes both as given.
    if (this->roleId && (*this->roleId != roleId || hasRole(this->roles, roleId) || !hasRole(roles, roleId)))
        return;
    this->roleId = roleId;
    this->roles = roles;
    notify(Field::agent);
}

void StreamingSession::noteHeard(const QDateTime &at)
{
    bool moved = false;
    // With a start of 10:00:05 and nothing heard yet, a time of 10:00:02 moves the start back and
    // becomes lastHeardAt. A later call with 10:00:01 moves only the start, since lastHeardAt
    // never goes back.
    if (!hasAuthoritativeRunStart && at < startedAt) {
        startedAt = at;
        startedAtIsServerTime = true;
        moved = true;
    }
    if (!lastHeardAt || at > *lastHeardAt) {
        lastHeardAt = at;
        moved = true;
    }
    if (moved)
        notify(Field::timing);
}

bool StreamingSession::applyTurnState(const TurnStateSnapshot &snapshot)
{
    const std::optional<QString> activeTurnId = m_turnSessionStore.activeTurnId();
    const bool sameTurn = activeTurnId == snapshot.turnId;
    // Read before anything below changes the evidence; another turn's count says nothing about
    // this one, so it starts at 0.
    const qint64 consumedBefore = sameTurn ? m_waits->consumedVersion() : 0;
    // Works on a copy, so a refused snapshot leaves the session as it was and the answered waits
    // can be removed before the store is put in place.
    TurnSessionStore store = m_turnSessionStore;
    if (!store.applyLiveSnapshot(snapshot))
        return false;

    const NoticeHold hold = holdNotices();
    notify(Field::store);
    notify(Field::turn);
    notify(Field::waits);
    const TurnStateInner &state = snapshot.state;
    if (snapshot.version > 0) {
        if (const std::optional<QDateTime> progressAt = parseISO8601Timestamp(state.lastProgressAt))
            noteHeard(*progressAt);
    }
    adoptRunStart(snapshot);
    if (!sameTurn)
        m_waits->resetApprovalEvidence();
    // Taking the larger value keeps a snapshot with a lower count from reopening approvals already
    // consumed.
    consumedApprovalEvidenceVersion =
        std::max(consumedApprovalEvidenceVersion, store.rendererState().approvalConsumedVersion);

    // Waits the user has already answered stay answered.
    const std::optional<HermesApprovalRequest> &approval = state.approvalRequest;
    // With 4 consumed, an approval with evidence version 4 is marked resolved and one with 5 stays
    // open. Without a version, the snapshot's own count decides: 3 against an earlier 4 means it
    // predates the answer.
    if (approval
        && (approval->evidenceVersion ? *approval->evidenceVersion <= consumedApprovalEvidenceVersion
                                      : state.approvalConsumedVersion < consumedBefore))
        store.markApprovalResolved(snapshot.status);
    const std::optional<QString> &question = state.clarificationQuestion;
    const bool questionAnswered =
        question && !m_waits->shouldShowQuestion(snapshot.turnId, snapshot.version, *question);
    if (questionAnswered)
        store.markClarificationAnswered(snapshot.status);

    adoptAgentRunId(snapshot);
    // Must come before turnStatus is set, which reads the status from the installed store once a
    // question has been marked answered.
    setTurnSessionStore(store);
    setTurnId(snapshot.turnId);
    turnStatus = questionAnswered ? m_turnSessionStore.rendererState().status : snapshot.status;
    noteServerState(snapshot);
    setClarificationQuestion(questionAnswered ? std::nullopt : question);
    // Passes the turnStatus chosen above rather than the snapshot's, so an answered question's
    // status is not brought back here.
    m_waits->applyApprovalState(approval, turnStatus, state.approvalConsumedVersion);
    return true;
}

} // namespace quorell
