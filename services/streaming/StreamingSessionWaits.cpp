// Approval and question waits of StreamingSession: which wait it shows, and
// the versions and floors that keep an answered one from coming back.
#include "services/streaming/StreamingSession.h"

#include "models/chat/RunRecords.h"
#include "models/timeline/ApprovalCardViewModel.h"
#include "models/timeline/ApprovalDisplayState.h"


#include <algorithm>
#include <tuple>

namespace quorell {

namespace {

const QString awaitingUserStatus = QStringLiteral("awaiting_user");

// Everything of the session that a wait operation may write.
auto sessionWaitFields(const StreamingSession &session)
{
    return std::make_tuple(session.clarificationQuestion(), session.liveQuestion, session.endedWait,
        session.approvalRequest, session.turnStatus, session.clarificationRecovery,
        session.consumedApprovalEvidenceVersion, session.answeringApprovalEvidenceVersion, session.error(),
        session.approvalFailureEvidenceVersion, session.approvalFailureDismissed);
}

// Runs change with the session's notices held, telling the waits (and the
// status word) when it changed them; the error tells itself.
template <typename Change>
void changeSessionWaits(StreamingSession &session, Change &&change)
{
    using Field = StreamingSession::Field;
    const StreamingSession::NoticeHold hold = session.holdNotices();
    const QString statusBefore = session.turnStatus;
    const auto before = sessionWaitFields(session);
    change();
    if (sessionWaitFields(session) != before)
        session.notify(Field::waits);
    if (session.turnStatus != statusBefore)
        session.notify(Field::turn);
}

} // namespace

qint64 StreamingSession::consumedVersion() const
{
    return std::max(consumedApprovalEvidenceVersion, m_turnSessionStore.rendererState().approvalConsumedVersion);
}

void StreamingSession::showQuestion(const QString &question, bool fromSnapshot)
{
    changeSessionWaits(*this, [&] {
        setClarificationQuestion(question);
        if (!fromSnapshot) {
            liveQuestion = question;
            endedWait.reset();
        }
        approvalRequest.reset();
        turnStatus = awaitingUserStatus;
    });
}

void StreamingSession::showQuestionUnlessAnswered(const QString &question, const QString &turnId, bool fromSnapshot)
{
    // The version is not looked at: an answered question of this turn stays answered here.
    if (answeredQuestionFloor && answeredQuestionFloor->turnId == turnId && answeredQuestionFloor->text == question)
        return;
    showQuestion(question, fromSnapshot);
}

void StreamingSession::showApprovalRequest(const HermesApprovalRequest &request)
{
    const qint64 version = request.evidenceVersion.value_or(0);
    if (version <= 0 || version <= consumedVersion())
        return;
    changeSessionWaits(*this, [&] {
        approvalRequest = request;
        setClarificationQuestion(std::nullopt);
        turnStatus = awaitingUserStatus;
    });
}

void StreamingSession::applyStatusChange(const QString &status)
{
    // The answered question keeps the turn out of waiting until a new wait arrives.
    if (status == awaitingUserStatus && answeredQuestionFloor && !m_clarificationQuestion && !approvalRequest)
        return;
    changeSessionWaits(*this, [&] {
        turnStatus = status;
        if (status == QLatin1String("running")) {
            setClarificationQuestion(std::nullopt);
            approvalRequest.reset();
        }
    });
}

bool StreamingSession::shouldShowQuestion(
    const QString &turnId, std::optional<qint64> version, const QString &question) const
{
    const std::optional<AnsweredQuestionFloor> &floor = answeredQuestionFloor;
    if (!floor || floor->turnId != turnId)
        return true;
    if (version && *version <= floor->version)
        return false;
    if (!floor->text || question != *floor->text)
        return true;
    if (!version)
        return false;
    // The same question again: only once the server has taken the earlier answer.
    return floor->responded;
}

bool StreamingSession::hasActionableApproval(qint64 version) const
{
    const TurnRendererState &renderer = m_turnSessionStore.rendererState();
    if (!renderer.approvalRequest || !renderer.approvalRequest->evidenceVersion)
        return false;
    const qint64 evidenceVersion = *renderer.approvalRequest->evidenceVersion;
    if (evidenceVersion <= version || evidenceVersion <= renderer.approvalConsumedVersion)
        return false;
    const ApprovalCardViewModel card = ApprovalCardViewModel::make(*renderer.approvalRequest, m_turnId,
        approvalDisplayState(renderer.status, renderer.isTerminal, renderer.failureReason));
    return card.displayState == ApprovalDisplayState::pending && !card.availableActions.isEmpty();
}

void StreamingSession::applyApprovalState(
    const std::optional<HermesApprovalRequest> &request, const QString &status, qint64 serverConsumedVersion)
{
    changeSessionWaits(*this, [&] {
        const qint64 consumedBefore = consumedVersion();
        consumedApprovalEvidenceVersion = std::max(consumedApprovalEvidenceVersion, serverConsumedVersion);
        // A newer approval that can be answered ends the recorded failure.
        if (approvalFailureEvidenceVersion && hasActionableApproval(*approvalFailureEvidenceVersion))
            setError(std::nullopt);

        bool show = true;
        if (request && !request->evidenceVersion) {
            show = serverConsumedVersion >= consumedBefore;
        } else if (request) {
            const qint64 evidenceVersion = *request->evidenceVersion;
            show = evidenceVersion > 0 && consumedVersion() < evidenceVersion;
        }

        if (show) {
            turnStatus = status;
            approvalRequest = request;
            answeringApprovalEvidenceVersion.reset();
        } else {
            approvalRequest.reset();
            turnStatus = status == awaitingUserStatus ? QStringLiteral("resuming") : status;
        }
    });
}

void StreamingSession::syncApprovalFailureError()
{
    changeSessionWaits(*this, [&] {
        if (!approvalFailureDismissed) {
            setError(approvalFailureEvidenceVersion ? std::optional<QString>(approvalFailureText) : std::nullopt);
            return;
        }
        // Dismissed: the failure stays on record, silent. Clearing the
        // error clears the record too, which is put back.
        const std::optional<qint64> failureVersion = approvalFailureEvidenceVersion;
        if (m_error)
            setError(std::nullopt);
        approvalFailureEvidenceVersion = failureVersion;
        approvalFailureDismissed = failureVersion.has_value();
    });
}

std::optional<StreamingSession::RecoveredAnswer> StreamingSession::recoveredAnswer(const QString &question) const
{
    const std::optional<ClarificationRecovery> &recovery = clarificationRecovery;
    if (!recovery || !m_turnId || *m_turnId != recovery->turnId || recovery->question != question
        || m_clarificationQuestion != question)
        return std::nullopt;
    return RecoveredAnswer{.answer = recovery->answer, .text = recovery->text};
}

} // namespace quorell
