/*
 * Answers a request or a turn approval from a notification's button. Both paths start an analytics
 * attempt and take a navigation ticket before they first suspend, refuse to send without an
 * account, and pass that account along with the API call. An answer that went through ends in
 * finishNotificationAction, while one that could not be given opens the thread, if the
 * notification named one. For a turn approval without an evidence version, answerableApproval
 * first reads the turn's state to find out what can still be answered.
 */
#include "services/notifications/PushNotificationService.h"

#include "api/client/APIError.h"
#include "api/notifications/NotificationsAPI.h"
#include "api/turns/TurnsAPI.h"
#include "base/async/GuardedAwait.h"
#include "base/error/Error.h"
#include "models/chat/TurnReplies.h"
#include "models/chat/TurnRequests.h"
#include "models/chat/TurnStateSnapshot.h"
#include "models/timeline/ApprovalCardViewModel.h"
#include "services/account/AccountHandle.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/FailureCategory.h"
#include "services/appstate/AppState.h"
#include "services/notifications/PushNotificationLog.h"

#include <QtCore/QStringList>

#include <utility>

namespace quorell {

// What a turn's approval is answered with.
struct PushNotificationService::TurnApprovalAnswer
{
    // Either "once" or "deny", as notificationApprovalChoice gives it.
    QString choice{};
    qint64 expectedVersion = 0;
    // Set only from the fetched approval's action; an answer built from the notification's
    // evidence version leaves it empty.
    std::optional<QString> runId{};
};

namespace {

// Nobody was signed in when the button was pressed: no answer may go out
// for whoever signs in later.
std::exception_ptr missingNotificationAccount(const std::optional<QString> &accountId)
{
    // A null pointer means the answer may go out, so callers store the result directly as their
    // failure and branch on it.
    return accountId ? std::exception_ptr() : std::make_exception_ptr(APIError(apierror::NoAuthToken{}));
}

QString notificationApprovalChoice(bool approve)
{
    return approve ? QStringLiteral("once") : QStringLiteral("deny");
}

} // namespace

QCoro::Task<void> PushNotificationService::answerRequestAction(QString requestId, bool deny, QString actionTokenId,
    std::optional<QString> threadId, std::optional<QString> accountId, std::optional<QString> wyrleId)
{
    // Taken before the first co_await, so the ticket belongs to the press itself and not to the
    // moment the server replied.
    const AppState::NotificationNavigation ticket = m_deps.appState.beginNotificationNavigation();
    const FeatureAttempt attempt =
        m_deps.analytics.startFeatureAttempt(deny ? FeatureAction::approvalsDeny : FeatureAction::approvalsApprove,
            AnalyticsEntryPoint::notification, std::nullopt);
    const NotificationsAPI::NotificationActionRequest request{
        .action = deny ? NotificationRequestAction::deny : NotificationRequestAction::approve,
        .actionTokenId = actionTokenId,
        .deviceId = pushDeviceId(),
    };

    // Bound to the account the button was pressed for: another signed in
    // meanwhile refuses it before it is sent.
    Settled<NotificationsAPI::NotificationActionResponse> sent;
    // With no account this failure is already set, the request is skipped, and the missing sign-in
    // takes the same path as a failed call.
    sent.failure = missingNotificationAccount(accountId);
    if (!sent.failure)
        sent = co_await guarded(this,
            settled(NotificationsAPI::performRequestAction(requestId, request, accountId, m_deps.api)));
    const auto &[reply, failure] = sent;
    if (failure) {
        m_deps.analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::failure,
            analyticsFailureCategory(failure));
        qCWarning(lcPushNotifications) << "Notification action callback failed";
        if (threadId)
            co_await guarded(this,
                m_deps.appState.openThreadWithTicket(ticket, *threadId, wyrleId, AnalyticsEntryPoint::notification));
        co_return;
    }
    // A request that was already handled counts as notReady in analytics, since this press did not
    // decide it, but the notification is still finished below like a successful one.
    if (reply->alreadyHandled)
        m_deps.analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::failure,
            AnalyticsFailureCategory::notReady);
    else
        m_deps.analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::success, std::nullopt);
    co_await finishNotificationAction(threadId, accountId);
}

QCoro::Task<void> PushNotificationService::answerTurnApproval(QString turnId, bool approve,
    std::optional<qint64> evidenceVersion, std::optional<QString> approvalId, std::optional<QString> threadId,
    std::optional<QString> wyrleId, std::optional<QString> accountId, AnalyticsEntryPoint entryPoint)
{
    const FeatureAttempt attempt = m_deps.analytics.startFeatureAttempt(
        approve ? FeatureAction::approvalsApprove : FeatureAction::approvalsDeny, entryPoint, std::nullopt);
    const AppState::NotificationNavigation ticket = m_deps.appState.beginNotificationNavigation();
    // Captured before any suspension, to be compared after the server's reply with whoever is
    // signed in by then.
    const AccountHandle account = m_deps.followUps.signedInAccount();
    // Dereferences threadId, so each call must first check that the notification named a thread.
    const auto openThread = [this, ticket, threadId, wyrleId] {
        return m_deps.appState.openThreadWithTicket(ticket, *threadId, wyrleId, AnalyticsEntryPoint::notification);
    };

    std::exception_ptr failure = missingNotificationAccount(accountId);
    std::optional<TurnApprovalAnswer> answer;
    // With an evidence version the answer needs no read of the turn: version 7 and Approve give
    // the choice "once" with expectedVersion 7.
    if (!failure && evidenceVersion) {
        answer = TurnApprovalAnswer{.choice = notificationApprovalChoice(approve), .expectedVersion = *evidenceVersion};
    } else if (!failure) {
        Settled<std::optional<TurnApprovalAnswer>> read =
            co_await guarded(this, settled(answerableApproval(turnId, approve, approvalId, accountId)));
        // Two levels of optional meet here: read.value is empty when the read failed, and the
        // optional inside it is empty when the read succeeded but found nothing to answer.
        failure = read.failure;
        if (read.value)
            answer = std::move(*read.value);
    }

    // The turn was read, but no matching approval is open. Nothing is sent, and the thread is
    // opened so that the person can see where it stands.
    if (!failure && !answer) {
        m_deps.analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::failure,
            AnalyticsFailureCategory::notReady);
        if (threadId)
            co_await guarded(this, openThread());
        co_return;
    }

    if (!failure) {
        TurnsAPI::TurnApprovalRequest request;
        request.choice = answer->choice;
        request.expectedVersion = answer->expectedVersion;
        request.runId = answer->runId;
        // The button answers this one approval and leaves any others pending.
        request.resolveAll = false;
        request.platform = DevicePlatform::mac;
        const Settled<TurnsAPI::HermesApprovalResolutionResponse> resolved = co_await guarded(this,
            settled(TurnsAPI::resolveApproval(turnId, std::move(request), accountId, m_deps.api)));
        failure = resolved.failure;
    }

    if (!failure) {
        m_deps.analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::success, std::nullopt);
        // The refresh runs as its own task with copies of what it needs, so finishing the
        // notification does not wait for it.
        if (threadId)
            m_tasks.startLater(
                [followUps = m_deps.followUps, wyrleId, threadId](CancellationToken) -> QCoro::Task<void> {
                    followUps.requestThreadMessagesRefresh(wyrleId, *threadId);
                    co_return;
                });
        co_await finishNotificationAction(threadId, accountId);
        co_return;
    }

    m_deps.analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::failure,
        analyticsFailureCategory(failure));
    qCWarning(lcPushNotifications) << "Turn approval action failed";
    if (!threadId)
        co_return;
    // Only an expired run key is recorded on the thread; other failures are logged and just open
    // it.
    const bool keyExpired = isAPIErrorCase<apierror::RunKeyExpired>(failure);
    // The thread shows why its answer was not sent, unless another account
    // is signed in by now.
    if (keyExpired && account.isCurrent())
        m_deps.followUps.recordApprovalRefusal(*threadId, turnId, evidenceVersion, errorMessage(failure));
    co_await guarded(this, openThread());
}

QCoro::Task<std::optional<PushNotificationService::TurnApprovalAnswer>> PushNotificationService::answerableApproval(
    QString turnId, bool approve, std::optional<QString> approvalId, std::optional<QString> accountId)
{
    // A failed fetch throws out of here, and the caller's settled turns it into a failure,
    // distinct from the empty result that means nothing can be answered.
    const TurnStateSnapshot snapshot = co_await TurnsAPI::fetchTurnState(turnId, accountId, m_deps.api);
    static const QStringList finished{QStringLiteral("completed"), QStringLiteral("failed"),
        QStringLiteral("cancelled")};
    if (finished.contains(snapshot.status) || !snapshot.state.approvalRequest)
        co_return std::nullopt;
    const HermesApprovalRequest &pending = *snapshot.state.approvalRequest;
    // The turn may have moved on to another approval since the notification was shown, and the
    // press must not answer that one. Without an approvalId, whichever approval is pending is
    // accepted.
    if (approvalId && *approvalId != pending.id)
        co_return std::nullopt;
    // The choice, version and run are taken from the actions the approval card would offer, so a
    // button can only send what the card allows. If no action carries "once", Approve finds no
    // match and the result is empty.
    const ApprovalCardViewModel card = ApprovalCardViewModel::make(pending, turnId, ApprovalDisplayState::pending);
    const QString wanted = notificationApprovalChoice(approve);
    for (const ApprovalCardAction &action : card.availableActions) {
        if (action.choice == wanted)
            co_return TurnApprovalAnswer{.choice = action.choice,
                .expectedVersion = action.expectedVersion,
                .runId = action.runId};
    }
    co_return std::nullopt;
}

} // namespace quorell
