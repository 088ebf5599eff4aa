/*
 * Runs two ways of sending a message again: a retry of a turn that failed, which first finds the
 * request behind the failure, and a direct resend of a message that never started a turn. The
 * retry checks the screen at once, raises the resolving flag, then works in a task that waits for
 * loads, so it checks everything once more right before sending. Both hand the message to the
 * streaming sender, put the new pending message in the list and let the session sync publish the
 * new state. An analytics attempt opened at the start is closed as not accepted on failure, or
 * travels with the send.
 */
#include "viewmodels/chat/ChatRetry.h"

#include "base/async/Cancellation.h"
#include "base/async/CancellationError.h"
#include "base/async/Cancelled.h"
#include "base/async/GuardedAwait.h"
#include "base/async/TaskGroup.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/FailureCategory.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StreamingSession.h"
#include "services/streaming/ThreadEventHelpers.h"
#include "services/streaming/ThreadTurnSender.h"
#include "viewmodels/chat/ChatAddressing.h"
#include "viewmodels/chat/ChatComposer.h"
#include "viewmodels/chat/ChatMessageList.h"
#include "viewmodels/chat/ChatSessionSync.h"
#include "viewmodels/chat/ChatTimeline.h"
#include "viewmodels/chat/FailedTurnResend.h"
#include "viewmodels/chat/VoiceSubmissionRegistry.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace quorell {

namespace {

const QString retryBlockedText = QStringLiteral("Connect an AI to send to an agent.");

// Returns a copy, so the result stays valid when the message list changes across a later wait.
std::optional<ChatMessage> retryMessageWithId(const QList<ChatMessage> &messages, const QString &id)
{
    const auto found = std::find_if(messages.cbegin(), messages.cend(),
        [&id](const ChatMessage &message) { return message.id == id; });
    return found == messages.cend() ? std::nullopt : std::optional<ChatMessage>(*found);
}

} // namespace

void ChatRetry::retryFailedTurn(const FailedTurnRetryIdentity &identity, const std::optional<QString> &userId,
    const std::optional<QDateTime> &movedAt)
{
    // The checks up to the blocked-agent one leave without a word: the request is a repeat, is out
    // of date or belongs to another thread or account.
    if (isScreenSending())
        return;
    if (!userId || m_isResolvingFailureRetry)
        return;
    if (!isRetryStillCurrent(movedAt, identity) || identity.threadId != m_chat.thread().id)
        return;

    // The context the screen holds must equal the one in force now. If the account changed under
    // an open screen, the two differ and nothing is sent.
    const std::optional<QString> &firebaseUserID = m_chat.accountFirebaseUserID();
    const std::optional<WorkspaceAccountMutationContext> context = m_chat.dependencies().messageCacheContext();
    if (!firebaseUserID || !context || m_chat.messageCacheContext() != context)
        return;

    if (m_chat.isAgentSendBlocked()) {
        m_chat.composer().setWorkspaceEventError(retryBlockedText);
        return;
    }

    m_chat.timeline().raiseTimelineRefreshGeneration();
    // Raised before the task is started, not inside it, so a second request arriving before the
    // task runs is already turned away by the check above. Each way out of the retry has to lower
    // it again while the view model lives, or retrying stays blocked.
    setResolving(true);
    // Everything is held by value, because the arguments are references that need not outlive this
    // call. The error line is kept so that a later failure can tell whether someone else has
    // written to it since.
    Attempt attempt{
        .identity = identity,
        .userId = *userId,
        .firebaseUserID = *firebaseUserID,
        .context = *context,
        .movedAt = movedAt,
        .analyticsAttemptId = {},
        .errorAtStart = m_chat.composer().workspaceEventError(),
    };
    attempt.analyticsAttemptId = m_chat.analytics().startTurnAttempt(TurnAttemptSurface::thread,
        m_chat.addressing().turnRoute(identity.roleId), {identity.failedTurnId, identity.sourceTurnId});

    // The attempt is copied into the coroutine itself, so the helpers that take it by reference
    // can use it across their waits.
    m_chat.tasks().startLater([this, attempt](CancellationToken) { return runRetry(attempt); });
}

bool ChatRetry::canResendUnsentMessage() const
{
    // Both sending flags are asked: the session's own is current, while the one in the session
    // sync changes only when a sync publishes it. The resolving flag keeps this resend from
    // overlapping a failed-turn retry. A session that has a turn id is left out, since its message
    // did start a turn.
    const std::shared_ptr<StreamingSession> session = m_chat.currentSession();
    return session && !session->isSending && !session->turnId() && session->error() && !session->isRehydrated()
        && !m_isResolvingFailureRetry && !m_chat.sessionSync().isSending();
}

void ChatRetry::resendUnsentMessage()
{
    if (!canResendUnsentMessage())
        return;
    if (m_chat.isAgentSendBlocked()) {
        m_chat.composer().setWorkspaceEventError(retryBlockedText);
        return;
    }
    // Holding the old session keeps its roles and key readable while the sender sets up the new
    // one. The message is copied because its id is needed afterwards to find its place in the
    // list.
    const std::shared_ptr<StreamingSession> unsent = m_chat.currentSession();
    const ChatMessage message = unsent->pendingUserMessage;
    m_chat.timeline().raiseTimelineRefreshGeneration();
    const QString attemptId = m_chat.analytics().startTurnAttempt(TurnAttemptSurface::thread,
        m_chat.addressing().turnRoute(unsent->roleId), {});
    // Reusing the first send's key as the client message id marks this as the same message. The
    // failed-turn retry passes no such id, because it asks for a new turn.
    const std::shared_ptr<StreamingSession> session = m_chat.streamingManager().sender().sendMessage({
        .threadId = m_chat.thread().id,
        .content = message.content,
        .roleId = unsent->roleId,
        .roles = unsent->roles,
        .fileAttachmentIds = message.fileAttachmentIds(),
        .parentMessageId = message.parentMessageId,
        .analyticsAttemptID = attemptId,
        .clientMessageId = unsent->idempotencyKey,
    });
    // Nothing was sent, so the list and the old session's state are left alone and the attempt is
    // closed here.
    if (!session) {
        m_chat.analytics().finishTurnAttempt(attemptId, TurnAttemptOutcome::notAccepted,
            AnalyticsFailureCategory::notReady);
        return;
    }
    // The message stands once, where it stood.
    QList<ChatMessage> messages = m_chat.messageList().messages();
    // Matched by the id the message had before this send. With [a, b, u] shown and u unsent, the
    // new pending message takes u's place at index 2; if u is no longer in the list, it goes to
    // the end.
    const auto shown = std::find_if(messages.begin(), messages.end(),
        [&message](const ChatMessage &candidate) { return candidate.id == message.id; });
    if (shown == messages.end())
        messages.append(session->pendingUserMessage);
    else
        *shown = session->pendingUserMessage;
    m_chat.messageList().setMessages(std::move(messages));
    m_chat.messagesDidChange();
    m_chat.sessionSync().syncStreamingSession();
}

// Asked at the start, again right before the send, and before a failed freshness check shows its
// error. With a move time and failure f8, a list ending in f8 passes; once m9 arrives behind it,
// the answer is false.
bool ChatRetry::isRetryStillCurrent(const std::optional<QDateTime> &movedAt,
    const FailedTurnRetryIdentity &identity) const
{
    if (!movedAt)
        return true;
    if (!m_chat.services().isOmbryMoveSettled(*movedAt))
        return false;
    if (m_chat.services().voiceSubmissions.isSubmitting(m_chat.thread().id))
        return false;
    const QList<ChatMessage> &messages = m_chat.messageList().messages();
    // The empty test has to come before constLast, which may not be called on an empty list.
    if (!identity.failureMessageId || messages.isEmpty())
        return false;
    return messages.constLast().id == *identity.failureMessageId;
}

// Finds the source, confirms with a load that the failure is still newest when the retry follows a
// move, checks the local state and sends. After each wait the view model may be gone, so self is
// tested before any member is used.
QCoro::Task<void> ChatRetry::runRetry(Attempt attempt)
{
    const QPointer<ChatViewModel> self(&m_chat.facade());

    std::optional<ChatMessage> source;
    try {
        source = co_await guarded(self, loadSourceRequest(attempt));
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // The guarded wait also throws when the view model has gone; then there is no flag to
        // lower and no screen to tell.
        if (self)
            failRetry(attempt, failure);
        co_return;
    }

    if (attempt.movedAt) {
        if (!isAccountCurrent(attempt)) {
            endRetry(attempt, AnalyticsFailureCategory::notReady);
            co_return;
        }
        // The failure is carried out of the catch block so that one test of self covers both
        // outcomes before either touches the screen.
        bool isNewest = false;
        std::exception_ptr failure;
        try {
            isNewest = co_await isFailureStillNewest(attempt);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        if (failure) {
            failFreshnessCheck(attempt, failure);
            co_return;
        }
        if (!isNewest) {
            endRetry(attempt, AnalyticsFailureCategory::notReady);
            co_return;
        }
    }

    // No wait lies between this check and the send, so what it finds still holds when the message
    // goes out. Plain retries skip the block above and rely on this check alone.
    if (!isStillCurrent(attempt)) {
        endRetry(attempt, AnalyticsFailureCategory::notReady);
        co_return;
    }
    resend(attempt, *source);
}

QCoro::Task<ChatMessage> ChatRetry::loadSourceRequest(const Attempt &attempt)
{
    const QPointer<ChatViewModel> self(&m_chat.facade());
    const FailedTurnRetryIdentity &identity = attempt.identity;
    // Taken before the wait, so the lookup below uses the list as it was when the retry began,
    // even if a page reload replaces it meanwhile.
    const QList<ChatMessage> messages = m_chat.messageList().messages();

    if (attempt.userId != identity.invokerUserId)
        throwInvalidRetryRequest();

    const QString sourceId = co_await guarded(self, findSourceRequestId(attempt));

    std::optional<ChatMessage> source = retryMessageWithId(messages, sourceId);
    if (!source) {
        // The account is checked before asking for the message, so a changed account does not
        // start a load. Cancelled makes the retry end quietly, without an error line.
        if (!isAccountCurrent(attempt))
            throw Cancelled();
        source = co_await guarded(self, m_chat.dependencies().loadMessage(sourceId));
    }
    // A message from the list passes the same test as a loaded one: id, thread and user must all
    // fit before its text is sent again.
    if (!isUsersReadableRetryRequest(*source, sourceId, identity.threadId, attempt.userId))
        throwInvalidRetryRequest();
    co_return *source;
}

QCoro::Task<QString> ChatRetry::findSourceRequestId(const Attempt &attempt)
{
    const QPointer<ChatViewModel> self(&m_chat.facade());
    const FailedTurnRetryIdentity &identity = attempt.identity;

    // The events already in memory are tried first; pages are loaded only when they do not name
    // the request.
    if (const std::optional<QString> id =
            createdUserMessageId(m_chat.timeline().threadTimelineEvents(), identity, attempt.userId))
        co_return *id;

    // Tests self before anything else, because the account check goes through this object. The
    // search can thus stop once the view model or the account is gone.
    const std::function<bool()> isCurrent = [self, this, attempt] { return self && isAccountCurrent(attempt); };
    const ThreadEventPageLoader loadThreadEvents = m_chat.dependencies().loadThreadEvents;
    QCoro::Task<QString> search = findRetrySourceRequestId(identity, attempt.userId, loadThreadEvents, isCurrent);
    co_return co_await guarded(self, std::move(search));
}

QCoro::Task<bool> ChatRetry::isFailureStillNewest(const Attempt &attempt)
{
    const QPointer<ChatViewModel> self(&m_chat.facade());
    QCoro::Task<bool> check = isNewestThreadMessage(m_chat.dependencies().loadMessages, attempt.identity.threadId,
        attempt.identity.failureMessageId);
    co_return co_await guarded(self, std::move(check));
}

bool ChatRetry::isScreenSending() const
{
    if (m_chat.sessionSync().isSending())
        return true;
    const std::shared_ptr<StreamingSession> session = m_chat.currentSession();
    return session && session->isSending;
}

bool ChatRetry::isAccountCurrent(const Attempt &attempt) const
{
    return m_chat.dependencies().messageCacheContext() == attempt.context;
}

// Works the failure out afresh instead of trusting the identity given at the start: first as a
// provider failure, then as a lost worker. An agent's repost of the request among the events means
// it is already being handled, so there is nothing left to retry.
std::optional<FailedTurnRetryIdentity> ChatRetry::derivedFailure(const Attempt &attempt) const
{
    const std::optional<QString> &failureMessageId = attempt.identity.failureMessageId;
    if (!failureMessageId)
        return std::nullopt;
    std::optional<FailedTurnRetryIdentity> derived =
        FailedTurnRetryIdentity::forProviderFailure(*failureMessageId, m_chat.messageList().messages(), attempt.userId);
    if (!derived)
        derived =
            FailedTurnRetryIdentity::forLostWorker(*failureMessageId, m_chat.messageList().messages(), attempt.userId);
    if (!derived)
        return std::nullopt;
    const QList<ThreadsAPI::ThreadEvent> &events = m_chat.timeline().threadTimelineEvents();
    const bool reposted = std::any_of(events.cbegin(), events.cend(),
        [&derived](const ThreadsAPI::ThreadEvent &event) { return isAgentRepostOfRequest(event, *derived); });
    return reposted ? std::nullopt : derived;
}

// The derived failure must equal the original identity as a whole. An empty result equals no
// identity, so a failure that vanished, was reposted or has no message id ends the retry here.
bool ChatRetry::isStillCurrent(const Attempt &attempt) const
{
    return !isScreenSending() && isAccountCurrent(attempt) && isRetryStillCurrent(attempt.movedAt, attempt.identity)
        && m_chat.currentUserId() == attempt.userId && derivedFailure(attempt) == attempt.identity;
}

void ChatRetry::resend(const Attempt &attempt, const ChatMessage &source)
{
    const FailedTurnRetryIdentity &identity = attempt.identity;
    // Looked up among the messages held now; a parent that is not among them leaves the target
    // empty, though its id is still sent along.
    const std::optional<ChatMessage> replyTarget = source.parentMessageId
        ? retryMessageWithId(m_chat.messageList().messages(), *source.parentMessageId)
        : std::nullopt;
    // A provider failure goes back to the agent that failed. Otherwise the agent is worked out
    // again from the text and the reply target, as the addressing stands now.
    const std::optional<QString> agentId = identity.kind == FailureRetryKind::providerFailure
        ? std::optional<QString>(identity.roleId)
        : m_chat.addressing().addressedAgentId(source.content, replyTarget);

    const std::shared_ptr<StreamingSession> session = m_chat.streamingManager().sender().sendMessage({
        .threadId = m_chat.thread().id,
        .content = source.content,
        .roleId = agentId,
        .roles = m_chat.roles(),
        .fileAttachmentIds = source.fileAttachmentIds(),
        .parentMessageId = source.parentMessageId,
        .analyticsAttemptID = attempt.analyticsAttemptId,
    });
    if (!session) {
        endRetry(attempt, AnalyticsFailureCategory::notReady);
        return;
    }

    // Cleared only once the sender has taken the message, so a refused send leaves the earlier
    // error in view.
    m_chat.composer().setWorkspaceEventError(std::nullopt);
    QList<ChatMessage> messages = m_chat.messageList().messages();
    messages.append(session->pendingUserMessage);
    m_chat.messageList().setMessages(std::move(messages));
    m_chat.messagesDidChange();
    m_chat.sessionSync().syncStreamingSession();
    if (attempt.movedAt)
        announceForAccessibility(m_chat.services().announcer, retrySendingAgainText());
    // Lowered last, after the sync has published the new session's state, so the screen does not
    // leave the resolving state while it still shows the old one.
    setResolving(false);
}

void ChatRetry::failRetry(const Attempt &attempt, const std::exception_ptr &failure)
{
    // A changed account, or a shared load that was superseded: nothing to show.
    if (isCancellationError(failure)) {
        endRetry(attempt, AnalyticsFailureCategory::notReady);
        return;
    }
    m_chat.analytics().finishTurnAttempt(attempt.analyticsAttemptId, TurnAttemptOutcome::notAccepted,
        analyticsFailureCategory(failure));
    m_chat.composer().setWorkspaceEventError(retrySourceFailedText());
    setResolving(false);
}

// Differs from a failed source lookup in that its error line is shown only under conditions. The
// attempt is closed and the flag lowered either way.
void ChatRetry::failFreshnessCheck(const Attempt &attempt, const std::exception_ptr &failure)
{
    if (isCancellationError(failure)) {
        endRetry(attempt, AnalyticsFailureCategory::notReady);
        return;
    }
    m_chat.analytics().finishTurnAttempt(attempt.analyticsAttemptId, TurnAttemptOutcome::notAccepted,
        analyticsFailureCategory(failure));
    // Only over the line as it stood when the retry began: a newer error or
    // a send since then keeps its own.
    if (isAccountCurrent(attempt) && isRetryStillCurrent(attempt.movedAt, attempt.identity) && !isScreenSending()
        && m_chat.composer().workspaceEventError() == attempt.errorAtStart) {
        m_chat.composer().setWorkspaceEventError(retryFreshnessFailedText());
        // The message was not sent: told over whatever is being read.
        m_chat.services().announcer.announce(retryFreshnessFailedText(), AnnouncementPriority::high);
    }
    setResolving(false);
}

// The quiet ending: it leaves the composer's error line as it is.
void ChatRetry::endRetry(const Attempt &attempt, AnalyticsFailureCategory category)
{
    m_chat.analytics().finishTurnAttempt(attempt.analyticsAttemptId, TurnAttemptOutcome::notAccepted, category);
    setResolving(false);
}

void ChatRetry::setResolving(bool value)
{
    m_notifier.assign(m_isResolvingFailureRetry, value, ChatViewModel::Field::isResolvingFailureRetry);
}

} // namespace quorell
