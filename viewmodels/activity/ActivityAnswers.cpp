/*
 * Sends the answers given on activity rows and records their progress and results through
 * updateState. Approvals run through submitAnswer and settleAnswer, invites through acceptInvite,
 * runAcceptance and endAcceptance, and key questions go to their store. The work runs in tasks
 * that can outlast this object, so they hold it in a QPointer and test it before using it after an
 * await.
 */
#include "viewmodels/activity/ActivityAnswers.h"

#include "base/async/CancellationError.h"
#include "base/async/TaskHandle.h"
#include "models/workspace/KeyQuestion.h"
#include "models/workspace/Members.h"
#include "models/workspace/WorkspaceTab.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/analytics/FailureCategory.h"
#include "services/appstate/InvitationAcceptanceErrorText.h"
#include "services/attention/KeyQuestionStore.h"
#include "viewmodels/activity/ActivityPageState.h"

namespace quorell {

// The dependencies are shared so that a running task can keep them after this object is gone.
ActivityAnswers::ActivityAnswers(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::make_shared<const Dependencies>(std::move(dependencies)))
{
}

ActivityAnswers::~ActivityAnswers() = default;

QString ActivityAnswers::failureText()
{
    return QStringLiteral("Couldn't confirm your answer. Try again.");
}

// A label decides the kind, while the choice decides denial. Choice "deny" with the label "Not
// now" gives chose, "Not now" and denied; "deny" without a label gives plain denied. Without a
// label, every other choice counts as approved.
AlongsideApprovalsOutcome ActivityAnswers::outcome(const ApprovalCardAction &action)
{
    const bool denies = action.choice == u"deny";
    if (action.resolvedLabel)
        return {.kind = AlongsideApprovalsOutcome::Kind::chose, .choice = *action.resolvedLabel, .denied = denies};
    return {.kind = denies ? AlongsideApprovalsOutcome::Kind::denied : AlongsideApprovalsOutcome::Kind::approved};
}

void ActivityAnswers::approveApproval(const AlongsideApproval &approval)
{
    // The operation runs later, in a task, so it captures the approval by value and shares the
    // dependencies.
    submitAnswer(approval, {.kind = AlongsideApprovalsOutcome::Kind::approved},
        [deps = m_deps, approval] { return deps->answer(approval, true); });
}

void ActivityAnswers::denyApproval(const AlongsideApproval &approval)
{
    submitAnswer(approval, {.kind = AlongsideApprovalsOutcome::Kind::denied},
        [deps = m_deps, approval] { return deps->answer(approval, false); });
}

void ActivityAnswers::answerApproval(const AlongsideApproval &approval, const ApprovalCardAction &action)
{
    submitAnswer(approval, outcome(action),
        [deps = m_deps, approval, action] { return deps->answerAction(approval, action); });
}

void ActivityAnswers::submitAnswer(const AlongsideApproval &approval, AlongsideApprovalsOutcome outcome,
    Operation operation)
{
    // An earlier refusal is cleared at once, before the task starts, so the row does not show it
    // while the new answer is on its way.
    m_deps->updateState([&](ActivityPageState &state) { state.declinedAnswers.remove(approval.id); });
    startTaskLater([self = QPointer<ActivityAnswers>(this), approval, outcome = std::move(outcome),
                       operation = std::move(operation)](CancellationToken) {
        return settleAnswer(self, approval, outcome, operation);
    });
}

// The parameters are taken by value because they live in the coroutine across the await, when the
// caller's lambda may be gone.
QCoro::Task<void> ActivityAnswers::settleAnswer(QPointer<ActivityAnswers> self, AlongsideApproval approval,
    AlongsideApprovalsOutcome outcome, Operation operation)
{
    // Starting from refused means that an operation that throws is handled exactly like one that
    // was turned down.
    ApprovalAnswerOutcome result = ApprovalAnswerOutcome::refused;
    try {
        QCoro::Task<ApprovalAnswerOutcome> answering = operation();
        result = co_await std::move(answering);
    } catch (...) {
        // Not taken: the row offers the answer again.
    }
    // With the object gone the result is dropped: no state is changed and nothing is announced.
    if (!self)
        co_return;
    const Dependencies &deps = *self->m_deps;
    switch (result) {
    case ApprovalAnswerOutcome::accepted:
        deps.updateState([&](ActivityPageState &state) { state.answers.insert(approval.id, outcome); });
        break;
    case ApprovalAnswerOutcome::refused:
        // Memory proposals and Slack drafts show their stores' failures.
        if (std::holds_alternative<AlongsideApprovalTurnSource>(approval.source)) {
            deps.updateState([&](ActivityPageState &state) { state.declinedAnswers.insert(approval.id); });
            deps.announcer.announce(failureText());
        }
        break;
    // Unlike a refusal, this does not mark the answer as declined, and the announcement invites no
    // new try.
    case ApprovalAnswerOutcome::failedRecorded:
        deps.announcer.announce(QStringLiteral("Couldn't confirm your answer."));
        break;
    case ApprovalAnswerOutcome::discarded:
        break;
    }
}

void ActivityAnswers::answerKeyQuestion(const KeyQuestion &question, const QString &choice)
{
    // The store may go before the task starts, in which case nothing is sent. Only the question's
    // id is carried along.
    startTaskLater([store = QPointer<KeyQuestionStore>(&m_deps->keyQuestions), id = question.id,
                       choice](CancellationToken) -> QCoro::Task<void> {
        if (!store)
            co_return;
        // The store records the outcome or the failure; the row follows it.
        co_await store->answer(id, choice, std::nullopt, AnalyticsEntryPoint::inlineContent);
    });
}

void ActivityAnswers::writeKeyQuestionAnswer(const AlongsideApproval &approval)
{
    // Nothing is sent here; the state only remembers which approval an answer is being written
    // for.
    m_deps->updateState([&](ActivityPageState &state) { state.writingKeyQuestion = approval; });
}

void ActivityAnswers::acceptInvite(const ActivityWyrleInvite &invite)
{
    bool started = false;
    // updateState has to run the function before it returns, because started is read right after
    // it and is captured by reference.
    m_deps->updateState([&](ActivityPageState &state) {
        // A second click on an invite still being accepted leaves started false, so it causes
        // neither another request nor another analytics attempt. Different invites can run side by
        // side.
        if (state.acceptingInviteIds.contains(invite.id))
            return;
        state.acceptingInviteIds.insert(invite.id);
        state.inviteActionErrors.remove(invite.id);
        started = true;
    });
    if (!started)
        return;
    // The attempt opened here is finished by runAcceptance, which gets its id, as success, failure
    // or cancelled.
    const FeatureAttempt attempt = m_deps->analytics.startFeatureAttempt(FeatureAction::peopleAcceptInvite,
        AnalyticsEntryPoint::inlineContent, std::nullopt);
    startTaskLater([self = QPointer<ActivityAnswers>(this), deps = m_deps, invite, attemptId = attempt.id](
                       CancellationToken) { return runAcceptance(self, deps, invite, attemptId); });
}

QCoro::Task<void> ActivityAnswers::runAcceptance(QPointer<ActivityAnswers> self,
    std::shared_ptr<const Dependencies> deps, ActivityWyrleInvite invite, QString attemptId)
{
    // If the service is destroyed during the request, this pointer turns null and the attempt goes
    // unreported.
    const QPointer<AnalyticsService> analytics(&deps->analytics);
    if (!self) {
        // The page went before the task began: nothing was sent.
        if (analytics)
            analytics->finishFeatureAttempt(attemptId, FeatureAction::peopleAcceptInvite,
                FeatureAttemptOutcome::cancelled, std::nullopt);
        co_return;
    }
    // After the try block exactly one of the two is set: the accepted invite or the failure.
    std::optional<WyrleInvite> accepted;
    std::exception_ptr failure;
    try {
        QCoro::Task<WyrleInvite> accepting = deps->acceptInvite(invite.token);
        accepted = co_await std::move(accepting);
    } catch (...) {
        failure = std::current_exception();
    }
    const bool cancelled = failure && isCancellationError(failure);
    // The attempt ends with the request, whether or not the page still lives.
    if (analytics) {
        if (accepted) {
            analytics->finishFeatureAttempt(attemptId, FeatureAction::peopleAcceptInvite,
                FeatureAttemptOutcome::success, std::nullopt);
        } else if (cancelled) {
            analytics->finishFeatureAttempt(attemptId, FeatureAction::peopleAcceptInvite,
                FeatureAttemptOutcome::cancelled, std::nullopt);
        } else {
            analytics->finishFeatureAttempt(attemptId, FeatureAction::peopleAcceptInvite,
                FeatureAttemptOutcome::failure, analyticsFailureCategory(failure));
        }
    }
    if (!self)
        co_return;
    if (!accepted) {
        // Our own cancellation (the app closing) is no refusal to show.
        self->endAcceptance(invite.id,
            cancelled ? std::nullopt : std::optional<QString>(invitationAcceptanceErrorText(failure)));
        co_return;
    }

    // Opening the wyrle can go on after the page has gone, and then no tab is opened for it.
    std::function<void(const QString &)> onOpened = [self, deps](const QString &wyrleId) {
        if (self)
            deps->openTab(WorkspaceTabType::hub(wyrleId), std::nullopt);
    };
    // A failure from here on concerns opening only. The invite is already accepted and its attempt
    // reported as a success, yet the row still shows the error.
    std::exception_ptr openFailure;
    try {
        QCoro::Task<void> opening = deps->openJoinedWyrle(*accepted, std::move(onOpened));
        co_await std::move(opening);
    } catch (...) {
        openFailure = std::current_exception();
    }
    if (!self)
        co_return;
    if (openFailure) {
        self->endAcceptance(invite.id, invitationAcceptanceErrorText(openFailure));
        co_return;
    }
    // The invite stops counting as in progress before the reload, so its row is not held busy
    // while the list loads.
    self->endAcceptance(invite.id, std::nullopt);
    QCoro::Task<void> reloading = deps->reload();
    co_await std::move(reloading);
}

// Without an error only the progress mark is removed; acceptInvite already cleared any older error
// when it started.
void ActivityAnswers::endAcceptance(const QString &inviteId, std::optional<QString> error)
{
    m_deps->updateState([&](ActivityPageState &state) {
        state.acceptingInviteIds.remove(inviteId);
        if (error)
            state.inviteActionErrors.insert(inviteId, *error);
    });
}

void ActivityAnswers::openBudget()
{
    m_deps->openTab(WorkspaceTabType::budget(), AnalyticsEntryPoint::inlineContent);
}

} // namespace quorell
