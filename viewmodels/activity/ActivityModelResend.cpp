// Sending a failed reply's request again from the Activity page, by Try Again
// or after the assistant moved to another AI connection.
#include "viewmodels/activity/ActivityModel.h"

#include "base/async/Cancellation.h"
#include "base/async/CancellationError.h"
#include "base/async/Cancelled.h"
#include "base/async/TaskHandle.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/account/BackendUser.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/FailureCategory.h"
#include "services/streaming/StreamingSession.h"
#include "viewmodels/chat/FailedTurnResend.h"

#include <QtCore/QPointer>

namespace quorell {

// What a resend holds from its start to its end.
struct ActivityModel::RetryAttempt
{
    // Its sourceTurnId is the key under which the model tracks the resend, and the whole value is
    // compared again before sending.
    FailedTurnRetryIdentity identity;
    // The user id the page passed.
    std::optional<QString> invokerUserId;
    // The account context captured at the start.
    WorkspaceAccountMutationContext context;
    // The reply as it was when the resend began. Its last message id serves the freshness check,
    // and its agent's name goes to the new session.
    ActivityAgentReply reply;
    // Set only for a resend after a move. It switches on the checks for a settled move, a thread
    // not open elsewhere and a newest message, and the announcement of the send.
    std::optional<QDateTime> movedAt;
    QString analyticsAttemptId;
    // Outlives the model; a resend whose model went closes its attempt.
    QPointer<AnalyticsService> analytics;
};

namespace {

// How a resend ended short of a send.
enum class ResendEnding { cancelled, failed, couldNotCheck };

// Used only when nothing was sent; after a send the attempt id has gone along with the message. If
// the analytics service is gone too, nothing is reported.
void finishResendAttempt(const QPointer<AnalyticsService> &analytics, const QString &attemptId,
    AnalyticsFailureCategory category)
{
    if (analytics)
        analytics->finishTurnAttempt(attemptId, TurnAttemptOutcome::notAccepted, category);
}

} // namespace

// Checks, marks and starts a resend. The refusals all come before the first change of state, so a
// refused request leaves no mark, clears no error and opens no analytics attempt.
void ActivityModel::retryProviderFailure(const ActivityAgentReply &reply, const std::optional<QString> &currentUserId,
    const std::optional<QDateTime> &ombryMovedAt)
{
    const std::optional<FailedTurnRetryIdentity> identity =
        FailedTurnRetryIdentity::forActivityReply(reply, currentUserId);
    if (!identity)
        return;
    if (ombryMovedAt && (!m_deps.isOmbryMoveSettled(*ombryMovedAt) || m_deps.isThreadOpen(reply.threadId)))
        return;
    if (const SessionPtr current = m_deps.streaming.session(reply.threadId); current && current->isSending)
        return;
    const QString key = identity->sourceTurnId;
    // Keeps a second press from sending twice: the key stays in the set while its resend is
    // tracked.
    if (m_retryingProviderFailures.contains(key))
        return;
    const std::optional<WorkspaceAccountMutationContext> context = m_deps.accountContext();
    if (m_deps.accountId.isEmpty() || !context)
        return;

    QSet<QString> retrying = m_retryingProviderFailures;
    retrying.insert(key);
    m_notifier.assign(m_retryingProviderFailures, std::move(retrying), Field::retryingProviderFailures);
    m_providerRetryThreads.insert(key, reply.threadId);
    // An error from an earlier try in this thread is cleared as the new one begins.
    QMap<QString, QString> errors = m_providerRetryErrors;
    errors.remove(reply.threadId);
    m_notifier.assign(m_providerRetryErrors, std::move(errors), Field::providerRetryErrors);

    auto attempt = std::make_shared<RetryAttempt>();
    attempt->identity = *identity;
    attempt->invokerUserId = currentUserId;
    attempt->context = *context;
    attempt->reply = reply;
    attempt->movedAt = ombryMovedAt;
    attempt->analytics = &m_deps.streaming.analytics();
    // Once opened, the attempt is closed by runResend() or handed on with the message.
    attempt->analyticsAttemptId = attempt->analytics->startTurnAttempt(TurnAttemptSurface::activity, TurnRoute::unknown,
        {identity->failedTurnId, identity->sourceTurnId});

    const std::shared_ptr<const RetryAttempt> started = attempt;
    // The task shares the attempt but holds the model weakly, so a resend does not keep a closed
    // page's model alive.
    startTaskLater(
        [self = QPointer<ActivityModel>(this), started](CancellationToken) { return runResend(self, started); });
}

// Wider than the model's own resends: a send under way in the same thread counts too, whatever
// began it.
bool ActivityModel::isRetryingProviderFailure(const FailedTurnRetryIdentity &identity) const
{
    if (m_retryingProviderFailures.contains(identity.sourceTurnId))
        return true;
    const SessionPtr current = m_deps.streaming.session(identity.threadId);
    return current && current->isSending;
}

bool ActivityModel::isAccountContextCurrent(const WorkspaceAccountMutationContext &context) const
{
    // Without a current context the comparison is false, so a resend in progress then ends as
    // cancelled.
    return m_deps.accountContext() == context;
}

// Finds the request behind the failed reply, checks it and sends it again. A cancellation ends
// without a text, and a failure leaves one for the thread. After a send the key stays among the
// retrying ones, where settledKeys() looks for its end.
QCoro::Task<void> ActivityModel::runResend(QPointer<ActivityModel> model, std::shared_ptr<const RetryAttempt> attempt)
{
    if (!model) {
        finishResendAttempt(attempt->analytics, attempt->analyticsAttemptId, AnalyticsFailureCategory::notReady);
        co_return;
    }
    const FailedTurnRetryIdentity &identity = attempt->identity;
    const QString invoker = attempt->invokerUserId.value_or(QString());
    // The loaders are copied because the model may go away while one of them is running.
    const ThreadEventPageLoader loadThreadEvents = model->m_deps.loadThreadEvents;
    const std::function<QCoro::Task<ChatMessage>(QString)> loadMessage = model->m_deps.loadMessage;
    const NewestMessagesLoader loadMessages = model->m_deps.loadMessages;
    // Turns false when the model goes or the account context changes. The search gets it as well
    // as this coroutine.
    const std::function<bool()> isCurrent = [model, attempt] {
        return model && model->isAccountContextCurrent(attempt->context);
    };

    ResendEnding ending = ResendEnding::cancelled;
    std::exception_ptr failure;
    try {
        if (!attempt->invokerUserId || invoker != identity.invokerUserId)
            throwInvalidRetryRequest();

        QCoro::Task<QString> search = findRetrySourceRequestId(identity, invoker, loadThreadEvents, isCurrent);
        const QString sourceId = co_await std::move(search);
        if (!isCurrent())
            throw Cancelled();
        QCoro::Task<ChatMessage> loading = loadMessage(sourceId);
        const ChatMessage source = co_await std::move(loading);
        // Only the model is tested here; the account context is compared again by
        // arePreSendChecksMet() before anything is sent.
        if (!model)
            throw Cancelled();
        if (!isUsersReadableRetryRequest(source, sourceId, identity.threadId, invoker))
            throwInvalidRetryRequest();

        if (attempt->movedAt) {
            if (!isCurrent())
                throw Cancelled();
            bool isNewest = false;
            try {
                QCoro::Task<bool> check =
                    isNewestThreadMessage(loadMessages, identity.threadId, attempt->reply.lastReplyMessageId);
                isNewest = co_await std::move(check);
            } catch (...) {
                // Sets a failed check apart from other failures. The rethrow reaches the outer
                // catch, which keeps this ending unless the cause was a cancellation.
                ending = ResendEnding::couldNotCheck;
                throw;
            }
            // Something newer stands in the thread, so the old request is dropped without an error
            // text.
            if (!isNewest)
                throw Cancelled();
        }

        // No wait lies between this check and sendMessage(), so the message goes out under the
        // state just checked.
        if (!model || !model->arePreSendChecksMet(*attempt))
            throw Cancelled();
        const SessionPtr sent = model->m_deps.streamingOperations.sendMessage(identity.threadId, source.content,
            identity.roleId, source.fileAttachmentIds(), source.parentMessageId, attempt->analyticsAttemptId);
        if (!sent)
            throw Cancelled();

        model->m_providerRetrySessions.insert(identity.sourceTurnId, sent);
        if (attempt->movedAt)
            model->m_deps.announcer.announce(retrySendingAgainText(), AnnouncementPriority::low);
        // The reply's agent name is passed on only if the message goes to that same agent.
        if (attempt->reply.agentId && *attempt->reply.agentId == identity.roleId)
            sent->agentDisplayName = attempt->reply.agentName;
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }

    // Comes first so that a cancellation during the freshness check, marked couldNotCheck by then,
    // still ends as cancelled.
    if (isCancellationError(failure))
        ending = ResendEnding::cancelled;
    else if (ending != ResendEnding::couldNotCheck)
        ending = ResendEnding::failed;
    const AnalyticsFailureCategory category =
        ending == ResendEnding::cancelled ? AnalyticsFailureCategory::notReady : analyticsFailureCategory(failure);
    finishResendAttempt(attempt->analytics, attempt->analyticsAttemptId, category);
    if (!model)
        co_return;
    // Done for each ending without a send, a quiet cancellation included, so that the reply can be
    // tried again.
    model->removeRetry(identity.sourceTurnId);

    // Stays empty after a cancellation. A failed freshness check is told only while the resend
    // would still apply, for example while its reply is still on the page.
    std::optional<QString> text;
    if (ending == ResendEnding::failed)
        text = retrySourceFailedText();
    else if (ending == ResendEnding::couldNotCheck && model->arePreSendChecksMet(*attempt, false))
        text = retryFreshnessFailedText();
    if (!text)
        co_return;
    QMap<QString, QString> errors = model->m_providerRetryErrors;
    errors.insert(identity.threadId, *text);
    model->m_notifier.assign(model->m_providerRetryErrors, std::move(errors), Field::providerRetryErrors);
    // The message was not sent: told over whatever is being read.
    if (ending == ResendEnding::couldNotCheck)
        model->m_deps.announcer.announce(*text, AnnouncementPriority::high);
}

// Repeats the conditions from the start of the resend, which may have changed during its waits,
// and adds that the reply is still shown. With checkSessionUser false the signed-in user is left
// out of the question.
bool ActivityModel::arePreSendChecksMet(const RetryAttempt &attempt, bool checkSessionUser) const
{
    if (!isAccountContextCurrent(attempt.context))
        return false;
    const QString &threadId = attempt.identity.threadId;
    if (attempt.movedAt && (!m_deps.isOmbryMoveSettled(*attempt.movedAt) || m_deps.isThreadOpen(threadId)))
        return false;
    if (const SessionPtr current = m_deps.streaming.session(threadId); current && current->isSending)
        return false;
    if (!isReplyStillShown(attempt))
        return false;
    // Presence is tested first because two absent ids would compare as equal.
    return !checkSessionUser || (m_deps.backendUser.id() && m_deps.backendUser.id() == attempt.invokerUserId);
}

bool ActivityModel::isReplyStillShown(const RetryAttempt &attempt) const
{
    if (!m_activity)
        return false;
    for (const ActivityAgentReply &reply : m_activity->unreadAgentReplies) {
        // The first unread reply of the thread decides. If it yields another identity or none, the
        // answer is false and later entries are not looked at.
        if (reply.threadId == attempt.identity.threadId)
            return FailedTurnRetryIdentity::forActivityReply(reply, attempt.invokerUserId) == attempt.identity;
    }
    return false;
}

} // namespace quorell
