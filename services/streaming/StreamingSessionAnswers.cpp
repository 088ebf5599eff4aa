// What a streaming session's waits show while the user's answer to an
// approval or a question is on its way, and after the server took or refused it.
#include "services/streaming/StreamingSessionWaits.h"

#include "models/chat/RunRecords.h"
#include "models/chat/TurnStateSnapshot.h"
#include "models/common/StatusWord.h"
#include "models/timeline/ApprovalCardViewModel.h"
#include "models/turn/TurnRendererState.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace quorell {

namespace {

// The floor's id against an answer's: an absent floor and an absent id match.
bool answerFloorMatches(const std::optional<StreamingSession::AnsweredQuestionFloor> &floor,
    const std::optional<QUuid> &floorId)
{
    // An absent id matches when no floor stands, so an answer begun without an active turn can
    // still be reported as failed.
    return (floor ? std::optional<QUuid>(floor->id) : std::nullopt) == floorId;
}

// The status is normalized before it is compared, so the words passed in must be in normalized
// form.
bool answerStatusIs(const QString &status, std::initializer_list<const char *> words)
{
    return isOneOfWords(normalizedRunStatusWord(status), words);
}

} // namespace

// Starts the local side of an approval answer. The evidence version guards against answering
// twice: when consumedVersion() gives 4, a request with version 4 is ignored and one with version
// 5 goes on. A request without a version, or with one below 1, changes nothing.
void StreamingSessionWaits::beginAnsweringApproval(const HermesApprovalRequest &request)
{
    const std::optional<qint64> version = request.evidenceVersion;
    if (!version || *version < 1 || consumedVersion() >= *version)
        return;
    // The notices are raised before the fields they tell of are written, so the hold must cover
    // the whole update; without it a listener could read a half-changed session.
    const StreamingSession::NoticeHold hold = m_session.holdNotices();
    m_session.notify(StreamingSession::Field::waits);
    m_session.notify(StreamingSession::Field::turn);
    // Only an error that belongs to a failed approval is cleared here; with no such failure
    // recorded, the current error stays.
    if (m_session.approvalFailureEvidenceVersion)
        m_session.setError(std::nullopt);
    m_session.approvalRecovery.reset();
    // Both versions are set to the same number because markApprovalFailed accepts a failure only
    // while both still equal the version the card was answered with.
    m_session.consumedApprovalEvidenceVersion = *version;
    m_session.answeringApprovalEvidenceVersion = *version;
    m_session.approvalRequest = request;
    m_session.setClarificationQuestion(std::nullopt);
    m_session.turnStatus = QStringLiteral("submitting");
}

// Turns an answer on its way into a failed one. Returns false without touching the session when
// the failure no longer fits; true means the card's failure text and status were set.
bool StreamingSessionWaits::markApprovalFailed(const ApprovalCardAction &action, const QString &text, bool keepRecovery)
{
    const qint64 version = action.expectedVersion;
    // A failure that arrives after the turn moved on belongs to no card any more.
    if (m_session.answeringApprovalEvidenceVersion != version
        || !answerStatusIs(m_session.turnStatus, {"submitting", "resuming"}) || m_session.turnId() != action.turnId
        || m_session.turnSessionStore().rendererState().isTerminal
        || m_session.consumedApprovalEvidenceVersion != version || hasActionableApproval(version))
        return false;

    const StreamingSession::NoticeHold hold = m_session.holdNotices();
    m_session.notify(StreamingSession::Field::waits);
    m_session.notify(StreamingSession::Field::turn);
    m_session.turnStatus = QStringLiteral("approval_failed");
    m_session.approvalRequest.reset();
    m_session.setError(text);
    m_session.approvalFailureText = text;
    // The recovery is written only on request. With keepRecovery false, one that already exists is
    // left as it is.
    if (keepRecovery)
        m_session.approvalRecovery =
            StreamingSession::ApprovalRecovery{.turnId = action.turnId, .evidenceVersion = version, .text = text};
    m_session.approvalFailureEvidenceVersion = version;
    // The serial tells one failure from the next. A snapshot read started for serial 1 is refused
    // by restoreApprovalAfterFailure once a second failure has made it 2.
    ++m_session.approvalFailureSerial;
    m_session.approvalFailureDismissed = false;
    // With no answer on its way any more, a second report of the same failure stops at the first
    // check above and does not raise the serial again.
    m_session.answeringApprovalEvidenceVersion.reset();
    return true;
}

// Brings the approval back from a snapshot read after its failure. The server must still be
// waiting on the version that failed and must not have consumed it: for failed version 5, a
// consumed version of 4 passes and 5 is refused.
bool StreamingSessionWaits::restoreApprovalAfterFailure(const TurnStateSnapshot &snapshot,
    const std::optional<qint64> &serial)
{
    const std::optional<qint64> failed = m_session.approvalFailureEvidenceVersion;
    const TurnStateInner &state = snapshot.state;
    // Only the read of the latest failure, while the server still waits on that very approval.
    if (!serial || *serial != m_session.approvalFailureSerial || !failed
        || !answerStatusIs(m_session.turnStatus, {"approval_failed", "resuming"})
        || m_session.turnId() != snapshot.turnId || isTerminalTurnStatus(snapshot.status)
        || normalizedRunStatusWord(snapshot.status) != u"awaiting_user" || !state.approvalRequest
        || state.approvalRequest->evidenceVersion != failed || state.approvalConsumedVersion >= *failed)
        return false;

    const StreamingSession::NoticeHold hold = m_session.holdNotices();
    // The failed approval counts as not yet answered.
    const qint64 consumedBefore =
        std::exchange(m_session.consumedApprovalEvidenceVersion, state.approvalConsumedVersion);
    // The consumed version had to be lowered before this call so that the snapshot is applied
    // against the server's count. If the snapshot is refused, the old number goes back and the
    // approval counts as answered again.
    if (!m_session.applyTurnState(snapshot)) {
        m_session.consumedApprovalEvidenceVersion = consumedBefore;
        return false;
    }
    m_session.setError(std::nullopt);
    return true;
}

// Clears the shown question and sets a floor that marks it as answered. The returned id ties the
// later outcome to this one answer: callers hand it to markQuestionAnswerDelivered,
// dropAnsweredQuestionFloor or restoreQuestionAfterFailedAnswer.
std::optional<QUuid> StreamingSessionWaits::beginAnsweringQuestion()
{
    const StreamingSession::NoticeHold hold = m_session.holdNotices();
    const std::optional<QString> question = m_session.clarificationQuestion();
    // Whether there is anything to tell must be decided before the two resets below, which remove
    // what is tested here.
    if (m_session.clarificationRecovery || question)
        m_session.notify(StreamingSession::Field::waits);
    m_session.clarificationRecovery.reset();
    m_session.setClarificationQuestion(std::nullopt);

    // Without an active turn there is nothing to tie a floor to. The question is cleared all the
    // same, and an earlier floor stays in place.
    const std::optional<QString> activeTurnId = m_session.turnSessionStore().activeTurnId();
    if (!activeTurnId)
        return std::nullopt;
    // Without a question shown, an answer to this turn keeps the text it already answered.
    std::optional<QString> floorText = question;
    const std::optional<StreamingSession::AnsweredQuestionFloor> &floor = m_session.answeredQuestionFloor;
    if (!floorText && floor && floor->turnId == *activeTurnId)
        floorText = floor->text;
    // A fresh id for each answer keeps a late outcome of an earlier answer from changing the floor
    // of a newer one.
    const QUuid floorId = QUuid::createUuid();
    // The version starts at what the renderer has reached now, and delivery can only raise it. The
    // text was copied out of the old floor above, because this assignment overwrites it.
    m_session.answeredQuestionFloor = StreamingSession::AnsweredQuestionFloor{.id = floorId,
        .turnId = *activeTurnId,
        .version = m_session.turnSessionStore().rendererState().version,
        .text = floorText,
        .responded = false};
    m_session.notify(StreamingSession::Field::waits);
    return floorId;
}

// Records that the server took the answer. Id and turn must both match the floor; the question
// text is compared only when the caller gives one.
void StreamingSessionWaits::markQuestionAnswerDelivered(const std::optional<QUuid> &floorId, qint64 version,
    const QString &turnId, const std::optional<QString> &question)
{
    std::optional<StreamingSession::AnsweredQuestionFloor> &floor = m_session.answeredQuestionFloor;
    if (!floor || !floorId || floor->id != *floorId || floor->turnId != turnId || (question && question != floor->text))
        return;
    const StreamingSession::AnsweredQuestionFloor before = *floor;
    // The floor never moves down: at 7, a delivery with version 5 leaves 7, and one with version 9
    // raises it to 9.
    floor->version = std::max(floor->version, version);
    floor->responded = true;
    // A repeated delivery that changes nothing raises no notice.
    if (*floor != before)
        m_session.notify(StreamingSession::Field::waits);
}

void StreamingSessionWaits::dropAnsweredQuestionFloor(const std::optional<QUuid> &floorId)
{
    // The first test is needed because an absent floor and an absent id count as a match, and then
    // there is nothing to drop or tell.
    if (!m_session.answeredQuestionFloor || !answerFloorMatches(m_session.answeredQuestionFloor, floorId))
        return;
    m_session.answeredQuestionFloor.reset();
    m_session.notify(StreamingSession::Field::waits);
}

// Puts the question back after its answer failed, together with the user's answer and the failure
// text. False does not mean that nothing changed: once the id matched, the floor is gone even if
// the question is not restored.
bool StreamingSessionWaits::restoreQuestionAfterFailedAnswer(const std::optional<QUuid> &floorId, const QString &turnId,
    const QString &question, const QString &answer, const QString &text)
{
    if (!answerFloorMatches(m_session.answeredQuestionFloor, floorId))
        return false;
    const StreamingSession::NoticeHold hold = m_session.holdNotices();
    if (m_session.answeredQuestionFloor)
        m_session.notify(StreamingSession::Field::waits);
    // The floor goes before the checks below, since the failed answer no longer covers the
    // question whatever the turn is doing now.
    m_session.answeredQuestionFloor.reset();
    // Only while the answer is still what the turn waits on.
    if (m_session.turnId() != turnId || !answerStatusIs(m_session.turnStatus, {"resuming"})
        || m_session.clarificationQuestion() || m_session.approvalRequest
        || m_session.turnSessionStore().rendererState().isTerminal)
        return false;

    m_session.notify(StreamingSession::Field::waits);
    m_session.notify(StreamingSession::Field::turn);
    // The recovery keeps the typed answer beside its question, so neither is lost when the turn
    // goes back to waiting on the user.
    m_session.clarificationRecovery =
        StreamingSession::ClarificationRecovery{.turnId = turnId, .question = question, .answer = answer, .text = text};
    m_session.setClarificationQuestion(question);
    m_session.turnStatus = QStringLiteral("awaiting_user");
    return true;
}

} // namespace quorell
