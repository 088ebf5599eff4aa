// Approval and question waits of a streaming session: which wait it shows,
// and the versions and floors that keep an answered one from coming back.
#include "services/streaming/StreamingSessionWaits.h"

#include "models/chat/RunRecords.h"
#include "models/timeline/ApprovalCardViewModel.h"
#include "models/timeline/ApprovalDisplayState.h"

#include <algorithm>
#include <tuple>
#include <utility>
#include <variant>

namespace quorell {

namespace {

// The one status word compared and written here for a turn that waits. showQuestion and
// showApprovalRequest set it themselves, while applyStatusChange and applyApprovalState may refuse
// it when it arrives from outside.
const QString awaitingUserStatus = QStringLiteral("awaiting_user");

// Everything of the session that a wait operation may write.
auto sessionWaitFields(const StreamingSession &session)
{
    // make_tuple copies the values, so the tuple taken before a change keeps the old state while
    // the session is written. A tuple of references would follow the writes and compare equal
    // every time. A field that a wait operation starts to write has to be added here, or a change
    // to it alone raises no waits notice.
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
    // Declared first and so destroyed last: the notices raised inside change and by the two
    // comparisons below all fall within the hold.
    const StreamingSession::NoticeHold hold = session.holdNotices();
    const QString statusBefore = session.turnStatus;
    const auto before = sessionWaitFields(session);
    change();
    // Net values are compared, so a field that is cleared and put back within change raises
    // nothing; syncApprovalFailureError relies on this for a dismissed failure. The status word is
    // part of the tuple too, so a new status raises both waits and turn.
    if (sessionWaitFields(session) != before)
        session.notify(Field::waits);
    if (session.turnStatus != statusBefore)
        session.notify(Field::turn);
}

} // namespace

StreamingSessionWaits::StreamingSessionWaits(StreamingSession &session)
    : m_session(session)
{
}

std::optional<HermesApprovalRequest> StreamingSessionWaits::currentApprovalRequest() const
{
    if (const auto &rendered = m_session.turnSessionStore().rendererState().approvalRequest)
        return rendered;
    return m_session.approvalRequest;
}

std::optional<StreamingSession::ShownWait> StreamingSessionWaits::currentWait() const
{
    if (m_session.clarificationQuestion())
        return ShownWait::question(*m_session.clarificationQuestion());
    if (const std::optional<HermesApprovalRequest> request = currentApprovalRequest())
        return ShownWait::approval(request->evidenceVersion);
    return std::nullopt;
}

bool StreamingSessionWaits::shownWaitEnded() const
{
    if (!m_session.endedWait)
        return false;
    if (m_session.clarificationQuestion())
        return *m_session.endedWait == ShownWait::question(*m_session.clarificationQuestion());
    const std::optional<HermesApprovalRequest> request = currentApprovalRequest();
    // An ended wait is on record and nothing is shown in its place, so it still counts as ended.
    if (!request)
        return true;
    const auto *ended = std::get_if<ShownWait::Approval>(&m_session.endedWait->kind);
    // A missing version counts as 0. An ended approval at version 5 covers a shown request at 4, 5
    // or without a version, but not one at 6. When the ended wait was a question, ended is null
    // and the approval shown now counts as a new wait.
    return ended && ended->evidenceVersion.value_or(0) >= request->evidenceVersion.value_or(0);
}

std::optional<QDateTime> StreamingSessionWaits::currentWaitReadAt() const
{
    // The read time belongs to one particular wait; once another wait is shown, the earlier time
    // no longer matches and none is returned.
    if (m_session.readFact && m_session.readFact->wait == currentWait())
        return m_session.readFact->at;
    return std::nullopt;
}

void StreamingSessionWaits::setShownWaitEnded(bool ended)
{
    // Ending while nothing is shown also yields none, which clears an older endedWait just as
    // passing false does.
    std::optional<ShownWait> wait = ended ? currentWait() : std::nullopt;
    if (m_session.endedWait == wait)
        return;
    m_session.endedWait = std::move(wait);
    m_session.notify(StreamingSession::Field::waits);
}

void StreamingSessionWaits::resetApprovalEvidence()
{
    const StreamingSession::NoticeHold hold = m_session.holdNotices();
    // The test needs the old values, so the notice is raised before the fields are cleared; the
    // hold covers both.
    if (m_session.consumedApprovalEvidenceVersion != 0 || m_session.answeringApprovalEvidenceVersion)
        m_session.notify(StreamingSession::Field::waits);
    m_session.consumedApprovalEvidenceVersion = 0;
    m_session.answeringApprovalEvidenceVersion.reset();
    // An error with no approval failure version behind it has another cause and stays. Clearing
    // the error also clears the failure record.
    if (m_session.approvalFailureEvidenceVersion)
        m_session.setError(std::nullopt);
}

void StreamingSessionWaits::dropApprovalAtStreamEnd()
{
    const StreamingSession::NoticeHold hold = m_session.holdNotices();
    // Only the session's own request goes. currentApprovalRequest still returns the renderer's
    // request if it has one, and the turn status is left as it is.
    m_session.approvalRequest.reset();
    m_session.notify(StreamingSession::Field::waits);
    resetApprovalEvidence();
}

qint64 StreamingSessionWaits::consumedVersion() const
{
    // Either side may be ahead, so freshness is judged against the higher mark: with 4 in the
    // session and 6 in the renderer, version 6 is already consumed.
    return std::max(m_session.consumedApprovalEvidenceVersion,
        m_session.turnSessionStore().rendererState().approvalConsumedVersion);
}

void StreamingSessionWaits::showQuestion(const QString &question, bool fromSnapshot)
{
    changeSessionWaits(m_session, [&] {
        m_session.setClarificationQuestion(question);
        // A question from a snapshot may be the very one the user saw end, so endedWait is kept
        // and shownWaitEnded can still match it by its text. A live question starts a new wait.
        if (!fromSnapshot) {
            m_session.liveQuestion = question;
            m_session.endedWait.reset();
        }
        m_session.approvalRequest.reset();
        m_session.turnStatus = awaitingUserStatus;
    });
}

void StreamingSessionWaits::showQuestionUnlessAnswered(const QString &question, const QString &turnId,
    bool fromSnapshot)
{
    // The version is not looked at: an answered question of this turn stays answered here.
    const std::optional<StreamingSession::AnsweredQuestionFloor> &floor = m_session.answeredQuestionFloor;
    if (floor && floor->turnId == turnId && floor->text == question)
        return;
    showQuestion(question, fromSnapshot);
}

void StreamingSessionWaits::showApprovalRequest(const HermesApprovalRequest &request)
{
    // A request without a version becomes 0 and is dropped. With version 4 consumed, a repeated 4
    // is dropped and 5 is shown.
    const qint64 version = request.evidenceVersion.value_or(0);
    if (version <= 0 || version <= consumedVersion())
        return;
    changeSessionWaits(m_session, [&] {
        m_session.approvalRequest = request;
        m_session.setClarificationQuestion(std::nullopt);
        m_session.turnStatus = awaitingUserStatus;
    });
}

// A refused "awaiting_user" leaves the previous status standing. The refusal needs an
// answered-question floor and no wait held by the session itself; without a floor the word is
// accepted even when nothing is shown.
void StreamingSessionWaits::applyStatusChange(const QString &status)
{
    // The answered question keeps the turn out of waiting until a new wait arrives.
    if (status == awaitingUserStatus && m_session.answeredQuestionFloor && !m_session.clarificationQuestion()
        && !m_session.approvalRequest)
        return;
    changeSessionWaits(m_session, [&] {
        m_session.turnStatus = status;
        if (status == QLatin1String("running")) {
            m_session.setClarificationQuestion(std::nullopt);
            m_session.approvalRequest.reset();
        }
    });
}

// With a floor at version 7 for text A in this turn, version 7 or lower is refused whatever the
// text, and version 8 with text B is shown. Version 8 with text A depends on responded. Without a
// version, B is shown and A is refused. A floor without a text blocks by version alone.
bool StreamingSessionWaits::shouldShowQuestion(const QString &turnId, std::optional<qint64> version,
    const QString &question) const
{
    const std::optional<StreamingSession::AnsweredQuestionFloor> &floor = m_session.answeredQuestionFloor;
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

bool StreamingSessionWaits::hasActionableApproval(qint64 version) const
{
    // Only the renderer's request is examined, not the session's copy, because the card's state is
    // derived from the renderer's status, terminal flag and failure reason.
    const TurnRendererState &renderer = m_session.turnSessionStore().rendererState();
    if (!renderer.approvalRequest || !renderer.approvalRequest->evidenceVersion)
        return false;
    const qint64 evidenceVersion = *renderer.approvalRequest->evidenceVersion;
    if (evidenceVersion <= version || evidenceVersion <= renderer.approvalConsumedVersion)
        return false;
    const ApprovalCardViewModel card = ApprovalCardViewModel::make(*renderer.approvalRequest, m_session.turnId(),
        approvalDisplayState(renderer.status, renderer.isTerminal, renderer.failureReason));
    return card.displayState == ApprovalDisplayState::pending && !card.availableActions.isEmpty();
}

void StreamingSessionWaits::applyApprovalState(const std::optional<HermesApprovalRequest> &request,
    const QString &status, qint64 serverConsumedVersion)
{
    changeSessionWaits(m_session, [&] {
        const qint64 consumedBefore = consumedVersion();
        // The mark never moves down, so a late report carrying a lower consumed version cannot
        // make an answered approval look fresh again.
        m_session.consumedApprovalEvidenceVersion =
            std::max(m_session.consumedApprovalEvidenceVersion, serverConsumedVersion);
        // A newer approval that can be answered ends the recorded failure.
        const std::optional<qint64> &failure = m_session.approvalFailureEvidenceVersion;
        if (failure && hasActionableApproval(*failure))
            m_session.setError(std::nullopt);

        // With no request at all, show stays true: the stored request is cleared, the status is
        // taken as given and the answer in flight is forgotten.
        bool show = true;
        if (request && !request->evidenceVersion) {
            // Without a version of its own, the request is judged by the age of the report: if 6
            // was consumed before, a report with 5 is outdated and hidden, while one with 6 or
            // more is shown.
            show = serverConsumedVersion >= consumedBefore;
        } else if (request) {
            const qint64 evidenceVersion = *request->evidenceVersion;
            // consumedVersion already includes the mark raised above, so a report that brings
            // request 6 together with consumed version 6 hides its own request.
            show = evidenceVersion > 0 && consumedVersion() < evidenceVersion;
        }

        if (show) {
            m_session.turnStatus = status;
            m_session.approvalRequest = request;
            m_session.answeringApprovalEvidenceVersion.reset();
        } else {
            m_session.approvalRequest.reset();
            // The approval was already consumed, so the turn must not appear to wait for the user
            // again. The answering version is kept on this path.
            m_session.turnStatus = status == awaitingUserStatus ? QStringLiteral("resuming") : status;
        }
    });
}

void StreamingSessionWaits::syncApprovalFailureError()
{
    changeSessionWaits(m_session, [&] {
        if (!m_session.approvalFailureDismissed) {
            m_session.setError(m_session.approvalFailureEvidenceVersion
                    ? std::optional<QString>(m_session.approvalFailureText)
                    : std::nullopt);
            // This leaves the lambda only; changeSessionWaits still compares and notifies.
            return;
        }
        // Dismissed: the failure stays on record, silent. Clearing the
        // error clears the record too, which is put back.
        const std::optional<qint64> failureVersion = m_session.approvalFailureEvidenceVersion;
        if (m_session.error())
            m_session.setError(std::nullopt);
        // failureVersion has to be a copy, as the setError call above empties the field it came
        // from. With no failure on record the dismissal is dropped too, so it cannot silence a
        // later failure.
        m_session.approvalFailureEvidenceVersion = failureVersion;
        m_session.approvalFailureDismissed = failureVersion.has_value();
    });
}

std::optional<RecoveredAnswer> StreamingSessionWaits::recoveredAnswer(const QString &question) const
{
    const std::optional<StreamingSession::ClarificationRecovery> &recovery = m_session.clarificationRecovery;
    // The turn, the recorded question and the question on screen must all agree, so a refused
    // answer is not offered for another turn's question or after the question has gone.
    if (!recovery || !m_session.turnId() || *m_session.turnId() != recovery->turnId || recovery->question != question
        || m_session.clarificationQuestion() != question)
        return std::nullopt;
    return RecoveredAnswer{.answer = recovery->answer, .text = recovery->text};
}

} // namespace quorell
