/*
 * Turns the approval requests of running turns into cards, and carries a person's answer to
 * whatever asked for it. Sessions are read afresh on each turnApprovals call, so no card list is
 * kept here. Turn answers meet in submitTurnAnswer, which submits, records and announces;
 * answerTurn wraps it in an analytics attempt, while answerAlongsideAction calls it without one.
 * Other cards go straight from answerAlongside to their store. The coroutines take their arguments
 * by value, because they suspend while the caller's objects may change or go.
 */
#include "services/activity/AlongsideApprovalAnswers.h"

#include "base/async/GuardedAwait.h"
#include "base/time/Clock.h"
#include "models/activity/ApprovalRecord.h"
#include "models/timeline/ApprovalDisplayState.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/activity/AlongsideApprovalCards.h"
#include "services/analytics/AnalyticsService.h"
#include "services/attention/KeyQuestionStore.h"
#include "services/memory/MemoryProposalStore.h"
#include "services/slack/SlackDraftStore.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/TurnAnswerer.h"
#include "services/workspace/SourceLabelLookup.h"

#include <QtCore/QUuid>

#include <algorithm>
#include <utility>
#include <variant>

namespace quorell {

namespace {

// Whether a sending session still waits on its approval request: the wait
// that last ended here is not this one.
bool approvalStillWaits(const StreamingSession &session, const HermesApprovalRequest &request)
{
    // No wait has ended in this session yet, so the request cannot have been answered here.
    if (!session.endedWait)
        return true;
    // While a clarification question is open, the ended wait is compared with that question and
    // the request's version is not looked at. If the two are equal, the approval counts as no
    // longer waiting.
    if (const std::optional<QString> &question = session.clarificationQuestion())
        return *session.endedWait != StreamingSession::ShownWait::question(*question);
    // A request waits again only with a newer version than the one that ended, a missing version
    // counting as 0. After an ended wait at version 3, a request at 3 is dropped and one at 4 gets
    // a card; with both versions missing, 0 > 0 is false and it is dropped.
    if (const auto *approval = std::get_if<StreamingSession::ShownWait::Approval>(&session.endedWait->kind))
        return request.evidenceVersion.value_or(0) > approval->evidenceVersion.value_or(0);
    // The ended wait was of another kind and no question is open, so it says nothing about this
    // approval.
    return true;
}

// An empty failure means success; a category both marks the attempt failed and gives the reason.
void finishApprovalAttempt(AnalyticsService &analytics, const FeatureAttempt &attempt,
    std::optional<AnalyticsFailureCategory> failure)
{
    analytics.finishFeatureAttempt(attempt.id, attempt.action,
        failure ? FeatureAttemptOutcome::failure : FeatureAttemptOutcome::success, failure);
}

FeatureAttempt startApprovalAttempt(AnalyticsService &analytics, bool approve, AnalyticsEntryPoint entryPoint)
{
    return analytics.startFeatureAttempt(approve ? FeatureAction::approvalsApprove : FeatureAction::approvalsDeny,
        entryPoint, std::nullopt);
}

} // namespace

// The struct holds references, so its services must outlive this object. A coroutine that resumes
// later has to check that the object still exists before it reads m_deps.
AlongsideApprovalAnswers::AlongsideApprovalAnswers(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(dependencies)
{
}

QList<AlongsideApproval> AlongsideApprovalAnswers::turnApprovals(const ThreadLabels &labels) const
{
    QList<AlongsideApproval> cards;
    const ChatStreamingManager::Sessions &sessions = m_deps.streaming.sessions();
    for (auto it = sessions.cbegin(); it != sessions.cend(); ++it) {
        const StreamingSession &session = **it;
        const TurnRendererState &renderer = session.turnSessionStore().rendererState();
        // A session keeps its renderer state when it stops sending or its wait ends, so a request
        // being present is not enough to show a card.
        if (!renderer.approvalRequest || !session.isSending || !approvalStillWaits(session, *renderer.approvalRequest))
            continue;
        const ApprovalDisplayState state =
            approvalDisplayState(session.effectiveStatus(), renderer.isTerminal, renderer.failureReason);
        const ApprovalCardViewModel card =
            ApprovalCardViewModel::make(*renderer.approvalRequest, session.turnId(), state);
        const SourceLabels threadLabels = labels(it.key());
        // alongsideApproval gives none for a state other than pending or for a request without
        // usable actions; such a turn is left out here.
        if (std::optional<AlongsideApproval> approval =
                alongsideApproval(card, it.key(), threadLabels.place, threadLabels.detail))
            cards.append(std::move(*approval));
    }
    // Sorting makes the order independent of how the session container iterates. Ids compare as
    // text, so "a#10" comes before "a#9".
    std::stable_sort(cards.begin(), cards.end(),
        [](const AlongsideApproval &a, const AlongsideApproval &b) { return a.id < b.id; });
    return cards;
}

QCoro::Task<ApprovalAnswerOutcome> AlongsideApprovalAnswers::answerAlongside(AlongsideApproval approval, bool approve,
    AnalyticsEntryPoint entryPoint)
{
    const QPointer<AlongsideApprovalAnswers> self(this);
    if (const auto *turn = std::get_if<AlongsideApprovalTurnSource>(&approval.source)) {
        // Copied out of the variant, so that answerTurn gets a source of its own beside the whole
        // card.
        const AlongsideApprovalTurnSource source = *turn;
        co_return co_await answerTurn(approval, source, approve, entryPoint);
    }
    if (const auto *key = std::get_if<AlongsideApprovalKeyQuestionSource>(&approval.source)) {
        const QString id = key->id;
        // These are the exact words that the key question card treats as a plain approve-or-deny
        // pair, so its two buttons send a choice the question listed. No attempt is started on
        // this path; the store gets the entry point instead.
        const std::optional<QString> choice = approve ? QStringLiteral("Approve") : QStringLiteral("Deny");
        const bool answered = co_await m_deps.keyQuestions.answer(id, choice, std::nullopt, entryPoint);
        co_return answered ? ApprovalAnswerOutcome::accepted : ApprovalAnswerOutcome::refused;
    }
    // Memory proposals and Slack drafts share one attempt: it is started here, handed to the store
    // with the answer, and finished below.
    const FeatureAttempt attempt = startApprovalAttempt(m_deps.analytics, approve, entryPoint);
    bool answered = false;
    if (const auto *memory = std::get_if<AlongsideApprovalMemoryProposalSource>(&approval.source)) {
        const QString id = memory->id;
        answered = co_await m_deps.memoryProposals.review(id, approve, attempt);
    } else {
        const QString id = std::get<AlongsideApprovalSlackDraftSource>(approval.source).id;
        answered = co_await m_deps.slackDrafts.answer(id, approve, attempt);
    }
    // The object may have gone during the wait, and m_deps with it. The result is in a local and
    // is still returned, but the attempt is not finished here.
    if (!self)
        co_return answered ? ApprovalAnswerOutcome::accepted : ApprovalAnswerOutcome::refused;
    finishApprovalAttempt(m_deps.analytics, attempt,
        answered ? std::nullopt : std::optional(AnalyticsFailureCategory::unknown));
    co_return answered ? ApprovalAnswerOutcome::accepted : ApprovalAnswerOutcome::refused;
}

QCoro::Task<ApprovalAnswerOutcome> AlongsideApprovalAnswers::answerTurn(AlongsideApproval approval,
    AlongsideApprovalTurnSource source, bool approve, AnalyticsEntryPoint entryPoint)
{
    const QPointer<AlongsideApprovalAnswers> self(this);
    const FeatureAttempt attempt = startApprovalAttempt(m_deps.analytics, approve, entryPoint);
    const std::optional<ApprovalCardAction> action = approve ? source.approve : source.deny;
    // The card may lack the action asked for, for example an approval on a card that offers just a
    // denial. Nothing is submitted then, but the attempt is still closed, as not ready.
    if (!action) {
        finishApprovalAttempt(m_deps.analytics, attempt, AnalyticsFailureCategory::notReady);
        co_return ApprovalAnswerOutcome::refused;
    }
    const QString subject = approval.recordSubject();
    const std::optional<ApprovalAnswerOutcome> submitted =
        co_await submitTurnAnswer(subject, source.threadId, *action, approve);
    if (!self)
        co_return submitted.value_or(ApprovalAnswerOutcome::refused);
    // To the caller, a submission that could not start looks the same as a refusal. Both also
    // count as notReady below, while an outcome that is neither accepted nor refused counts as
    // unknown.
    const ApprovalAnswerOutcome outcome = submitted.value_or(ApprovalAnswerOutcome::refused);
    std::optional<AnalyticsFailureCategory> failure;
    if (!submitted || outcome == ApprovalAnswerOutcome::refused)
        failure = AnalyticsFailureCategory::notReady;
    else if (outcome != ApprovalAnswerOutcome::accepted)
        failure = AnalyticsFailureCategory::unknown;
    finishApprovalAttempt(m_deps.analytics, attempt, failure);
    co_return outcome;
}

QCoro::Task<ApprovalAnswerOutcome> AlongsideApprovalAnswers::answerAlongsideAction(AlongsideApproval approval,
    ApprovalCardAction action)
{
    const auto *turn = std::get_if<AlongsideApprovalTurnSource>(&approval.source);
    if (!turn)
        co_return ApprovalAnswerOutcome::refused;
    const QString threadId = turn->threadId;
    const QString subject = approval.recordSubject();
    // Whatever is not "deny" counts as an approval in the record and in the announcement, so a new
    // choice that declines must be added here.
    const bool approved = action.choice != QLatin1String("deny");
    const std::optional<ApprovalAnswerOutcome> outcome = co_await submitTurnAnswer(subject, threadId, action, approved);
    co_return outcome.value_or(ApprovalAnswerOutcome::refused);
}

QCoro::Task<std::optional<ApprovalAnswerOutcome>> AlongsideApprovalAnswers::submitTurnAnswer(QString subject,
    QString threadId, ApprovalCardAction action, bool approved)
{
    ChatStreamingManager &streaming = m_deps.streaming;
    // Taken before the wait, so the record holds the moment of the answer and not that of the
    // reply.
    const QDateTime answeredAt = m_deps.clock.now();
    const std::optional<SharedCompletion<ApprovalAnswerOutcome>> submission =
        streaming.answerer().answerApproval(threadId, action);
    if (!submission)
        co_return std::nullopt;
    // Made after the manager, it goes first: while it is here, so is the manager.
    const ApprovalAnswerOutcome outcome = co_await guarded(this, submission->wait());
    // Other outcomes leave no record and no announcement; the caller learns of them from the
    // returned value alone.
    if (outcome == ApprovalAnswerOutcome::accepted) {
        streaming.answerer().recordApprovalAnswer(
            ApprovalRecord{
                .id = QUuid::createUuid(),
                .turnId = action.turnId,
                .subject = subject,
                .approved = approved,
                .answeredAt = answeredAt,
                .approvalId = action.approvalId,
                .eventId = std::nullopt,
                .elsewhere = std::nullopt,
                .evidenceVersion = action.expectedVersion,
                .declinedAutomaticallyAfterDays = std::nullopt,
            },
            threadId);
        // In the words the card shows as it goes, as the stores of the other
        // approvals tell theirs.
        m_deps.announcer.announce(
            action.resolvedLabel.value_or(approved ? QStringLiteral("Approved") : QStringLiteral("Denied")));
    }
    co_return outcome;
}

std::optional<QString> AlongsideApprovalAnswers::refusalText(const AlongsideApproval &approval) const
{
    return alongsideRefusalText(m_deps.streaming, approval);
}

std::optional<QString> alongsideRefusalText(const ChatStreamingManager &streaming, const AlongsideApproval &approval)
{
    const auto *turn = std::get_if<AlongsideApprovalTurnSource>(&approval.source);
    const std::optional<ApprovalCardAction> action = approval.referenceAction();
    if (!turn || !action)
        return std::nullopt;
    if (const ChatStreamingManager::SessionPtr session = streaming.session(turn->threadId)) {
        const std::optional<StreamingSession::ApprovalRecovery> &note = session->approvalRecovery;
        // Turn and version must both match, or a note about version 3 would show under the card of
        // version 4. A note that doesn't match falls through to the answerer's record, as does a
        // thread without a session.
        if (note && note->turnId == action->turnId && note->evidenceVersion == action->expectedVersion)
            return note->text;
    }
    return streaming.answerer().refusedApprovalText(turn->threadId, action->turnId, action->expectedVersion);
}

} // namespace quorell
