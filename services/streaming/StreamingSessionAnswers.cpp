// What a StreamingSession shows while the user's answer to an approval or a
// question is on its way, and after the server took or refused it.
#include "services/streaming/StreamingSession.h"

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
    return (floor ? std::optional<QUuid>(floor->id) : std::nullopt) == floorId;
}

bool answerStatusIs(const QString &status, std::initializer_list<const char *> words)
{
    return isOneOfWords(normalizedRunStatusWord(status), words);
}

} // namespace

void StreamingSession::beginAnsweringApproval(const HermesApprovalRequest &request)
{
    const std::optional<qint64> version = request.evidenceVersion;
    if (!version || *version < 1 || consumedVersion() >= *version)
        return;
    const NoticeHold hold = holdNotices();
    notify(Field::waits);
    notify(Field::turn);
    if (approvalFailureEvidenceVersion)
        setError(std::nullopt);
    approvalRecovery.reset();
    consumedApprovalEvidenceVersion = *version;
    answeringApprovalEvidenceVersion = *version;
    approvalRequest = request;
    setClarificationQuestion(std::nullopt);
    turnStatus = QStringLiteral("submitting");
}

bool StreamingSession::markApprovalFailed(const ApprovalCardAction &action, const QString &text, bool keepRecovery)
{
    const qint64 version = action.expectedVersion;
    // A failure that arrives after the turn moved on belongs to no card any more.
    if (answeringApprovalEvidenceVersion != version || !answerStatusIs(turnStatus, {"submitting", "resuming"})
        || m_turnId != action.turnId || m_turnSessionStore.rendererState().isTerminal
        || consumedApprovalEvidenceVersion != version || hasActionableApproval(version))
        return false;

    const NoticeHold hold = holdNotices();
    notify(Field::waits);
    notify(Field::turn);
    turnStatus = QStringLiteral("approval_failed");
    approvalRequest.reset();
    setError(text);
    approvalFailureText = text;
    if (keepRecovery)
        approvalRecovery = ApprovalRecovery{.turnId = action.turnId, .evidenceVersion = version, .text = text};
    approvalFailureEvidenceVersion = version;
    ++approvalFailureSerial;
    approvalFailureDismissed = false;
    answeringApprovalEvidenceVersion.reset();
    return true;
}

bool StreamingSession::restoreApprovalAfterFailure(const TurnStateSnapshot &snapshot, const std::optional<qint64> &serial)
{
    const std::optional<qint64> failed = approvalFailureEvidenceVersion;
    const TurnStateInner &state = snapshot.state;
    // Only the read of the latest failure, while the server still waits on that very approval.
    if (!serial || *serial != approvalFailureSerial || !failed
        || !answerStatusIs(turnStatus, {"approval_failed", "resuming"}) || m_turnId != snapshot.turnId
        || isTerminalTurnStatus(snapshot.status) || normalizedRunStatusWord(snapshot.status) != u"awaiting_user"
        || !state.approvalRequest || state.approvalRequest->evidenceVersion != failed
        || state.approvalConsumedVersion >= *failed)
        return false;

    const NoticeHold hold = holdNotices();
    // The failed approval counts as not yet answered.
    const qint64 consumedBefore = std::exchange(consumedApprovalEvidenceVersion, state.approvalConsumedVersion);
    if (!applyTurnState(snapshot)) {
        consumedApprovalEvidenceVersion = consumedBefore;
        return false;
    }
    setError(std::nullopt);
    return true;
}

std::optional<QUuid> StreamingSession::beginAnsweringQuestion()
{
    const NoticeHold hold = holdNotices();
    const std::optional<QString> question = m_clarificationQuestion;
    if (clarificationRecovery || question)
        notify(Field::waits);
    clarificationRecovery.reset();
    setClarificationQuestion(std::nullopt);

    const std::optional<QString> activeTurnId = m_turnSessionStore.activeTurnId();
    if (!activeTurnId)
        return std::nullopt;
    // Without a question shown, an answer to this turn keeps the text it already answered.
    std::optional<QString> floorText = question;
    if (!floorText && answeredQuestionFloor && answeredQuestionFloor->turnId == *activeTurnId)
        floorText = answeredQuestionFloor->text;
    const QUuid floorId = QUuid::createUuid();
    answeredQuestionFloor = AnsweredQuestionFloor{.id = floorId,
        .turnId = *activeTurnId,
        .version = m_turnSessionStore.rendererState().version,
        .text = floorText,
        .responded = false};
    notify(Field::waits);
    return floorId;
}

void StreamingSession::markQuestionAnswerDelivered(const std::optional<QUuid> &floorId, qint64 version,
    const QString &turnId, const std::optional<QString> &question)
{
    std::optional<AnsweredQuestionFloor> &floor = answeredQuestionFloor;
    if (!floor || !floorId || floor->id != *floorId || floor->turnId != turnId || (question && question != floor->text))
        return;
    const AnsweredQuestionFloor before = *floor;
    floor->version = std::max(floor->version, version);
    floor->responded = true;
    if (*floor != before)
        notify(Field::waits);
}

void StreamingSession::dropAnsweredQuestionFloor(const std::optional<QUuid> &floorId)
{
    if (!answeredQuestionFloor || !answerFloorMatches(answeredQuestionFloor, floorId))
        return;
    answeredQuestionFloor.reset();
    notify(Field::waits);
}

bool StreamingSession::restoreQuestionAfterFailedAnswer(const std::optional<QUuid> &floorId, const QString &turnId,
    const QString &question, const QString &answer, const QString &text)
{
    if (!answerFloorMatches(answeredQuestionFloor, floorId))
        return false;
    const NoticeHold hold = holdNotices();
    if (answeredQuestionFloor)
        notify(Field::waits);
    answeredQuestionFloor.reset();
    // Only while the answer is still what the turn waits on.
    if (m_turnId != turnId || !answerStatusIs(turnStatus, {"resuming"}) || m_clarificationQuestion || approvalRequest
        || m_turnSessionStore.rendererState().isTerminal)
        return false;

    notify(Field::waits);
    notify(Field::turn);
    clarificationRecovery = ClarificationRecovery{.turnId = turnId, .question = question, .answer = answer, .text = text};
    setClarificationQuestion(question);
    turnStatus = QStringLiteral("awaiting_user");
    return true;
}

} // namespace quorell
