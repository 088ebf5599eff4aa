/*
 * Keeps the short list of banners on screen and carries out a tap or an answer on them. show()
 * adds a banner and starts its timer, and tap, button and timer all remove it through dismiss(). A
 * tap or button first reads the answering account, then drops the banner, then starts a task that
 * loads the thread or sends the answer. Both tasks take a navigation ticket from AppState before
 * their first wait, and a thread is published only while that ticket is current. Code that runs
 * after a wait checks that the store still exists before it touches a member.
 */
#include "services/attention/InAppNotificationStore.h"

#include "api/client/APIError.h"
#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/error/Error.h"
#include "base/time/Clock.h"
#include "models/navigation/DeepLinkTarget.h"
#include "models/workspace/Thread.h"
#include "platform/logging/LoggingCategory.h"
#include "services/account/AccountSession.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/analytics/AttemptVocabulary.h"
#include "services/analytics/FeatureAction.h"
#include "services/analytics/FailureCategory.h"
#include "services/appstate/AppState.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QPointer>

#include <algorithm>
#include <exception>
#include <utility>

namespace quorell {

namespace {

QUORELL_LOGGING_CATEGORY(lcAttention, "attention")

// Loads a banner's thread and makes it the pending deep link while the
// navigation begun for it is still current; true when it was published.
// Takes its collaborators by value: it may outlive the store.
QCoro::Task<bool> publishNotificationThread(InAppNotificationStore::ThreadLoader load, AppState &appState,
    QString threadId, std::optional<QString> accountId, AppState::NotificationNavigation ticket)
{
    std::optional<Thread> thread;
    std::exception_ptr failure;
    try {
        // Nothing goes out for nobody: it would go as whoever signs in next.
        if (!accountId)
            throw APIError(apierror::NoAuthToken{});
        thread = co_await load(threadId, *accountId);
    } catch (...) {
        failure = std::current_exception();
    }
    // A missing account also ends here, as a logged failure, without load having been called.
    if (failure) {
        qCInfo(lcAttention).noquote() << QStringLiteral("❌ Failed to load notification thread ") + threadId
                + QStringLiteral(": ") + errorMessage(failure);
        co_return false;
    }
    // Another navigation, or a sign-out, came in while the thread loaded.
    if (!appState.isCurrentNavigation(ticket))
        co_return false;
    // With no failure recorded, load has returned, so thread holds a value and can be moved from.
    appState.openPendingDeepLink(DeepLinkTarget{DeepLinkTarget::Thread{.thread = std::move(*thread)}},
        AnalyticsEntryPoint::unknown);
    co_return true;
}

} // namespace

InAppNotificationStore::RequestAnswerer InAppNotificationStore::apiRequestAnswerer(APIClient &client)
{
    // The client is held by reference and must outlive the returned function. The account id
    // travels with each request, so an answer stays tied to the account whose banner was pressed.
    return [&client](QString requestId, NotificationsAPI::NotificationActionRequest request, QString accountId) {
        return NotificationsAPI::performRequestAction(std::move(requestId), std::move(request), std::move(accountId),
            client);
    };
}

InAppNotificationStore::InAppNotificationStore(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

InAppNotificationStore::~InAppNotificationStore() = default;

void InAppNotificationStore::show(const InAppNotificationPayload &payload)
{
    // With banners for threads A, B and C on screen, a new one for B leaves A, C, B, while one for
    // D leaves B, C, D. A payload without a thread id replaces nothing and only counts towards the
    // limit.
    if (payload.threadId) {
        const QString threadId = *payload.threadId;
        m_notifications.removeIf(
            [&threadId](const InAppNotificationPayload &shown) { return shown.threadId == threadId; });
    }
    m_notifications.append(payload);
    while (m_notifications.size() > maximumCount)
        m_notifications.removeFirst();
    m_notifier.notify(Field::notifications);

    // Never cancelled but by the store's end: a banner already gone is not
    // found again.
    m_tasks.startNow([this, id = payload.id](CancellationToken token) -> QCoro::Task<void> {
        // Each banner has its own timer, bound to its id and not to its thread, so the timer of a
        // replaced banner cannot remove its successor, which has an id of its own.
        co_await guarded(this, m_deps.clock.sleep(lifetime, std::move(token)));
        dismiss(id);
    });
}

void InAppNotificationStore::dismiss(const QUuid &id)
{
    // Lets a timer that fires after a tap, a replacement or a push past the limit end without a
    // change signal.
    if (!isShown(id))
        return;
    m_notifications.removeIf([&id](const InAppNotificationPayload &shown) { return shown.id == id; });
    m_notifier.notify(Field::notifications);
}

bool InAppNotificationStore::isShown(const QUuid &id) const
{
    return std::any_of(m_notifications.cbegin(), m_notifications.cend(),
        [&id](const InAppNotificationPayload &shown) { return shown.id == id; });
}

// Has to be asked before dismiss(): a banner that has left the list yields no account. That also
// stops a second press on the same banner from opening the thread or sending the answer again.
std::optional<QString> InAppNotificationStore::answeringAccount(const QUuid &id) const
{
    if (!isShown(id) || !m_deps.session.handle().isCurrent())
        return std::nullopt;
    return m_deps.session.userId();
}

void InAppNotificationStore::handleTap(const InAppNotificationPayload &payload)
{
    const std::optional<QString> account = answeringAccount(payload.id);
    dismiss(payload.id);
    if (!payload.threadId || !account)
        return;
    // The account is captured by value here, so the load runs for the account the banner belonged
    // to, even if the session ends before the task starts.
    m_tasks.startLater(
        [this, threadId = *payload.threadId, account](CancellationToken) { return openThread(threadId, account); });
}

void InAppNotificationStore::handleAction(const InAppNotificationPayload &payload, NotificationRequestAction action)
{
    const std::optional<QString> account = answeringAccount(payload.id);
    // The banner leaves before the answer is sent.
    dismiss(payload.id);
    if (!account)
        return;
    // Everything the answer needs is copied out of the payload, which is only borrowed for this
    // call.
    m_tasks.startLater([this, metadata = payload.actionMetadata, action, account](CancellationToken) {
        return sendAction(metadata, action, account);
    });
}

QCoro::Task<void> InAppNotificationStore::openThread(QString threadId, std::optional<QString> accountId)
{
    // Taken before the load, so any navigation begun while it runs makes this ticket stale and the
    // loaded thread is dropped.
    const AppState::NotificationNavigation ticket = m_deps.appState.beginNotificationNavigation();
    const QPointer<InAppNotificationStore> self(this);
    const bool opened =
        co_await publishNotificationThread(m_deps.fetchThread, m_deps.appState, threadId, accountId, ticket);
    // System notifications are cleared only for a thread that was really published; after a failed
    // load or a newer navigation they stay, and the user can still reach the thread from them.
    if (self && opened && accountId)
        m_deps.clearDeliveredNotifications(threadId, *accountId);
}

QCoro::Task<void> InAppNotificationStore::sendAction(NotificationActionMetadata metadata,
    NotificationRequestAction action, std::optional<QString> accountId)
{
    // Taken before the request, so a thread still opening from an earlier
    // tap no longer lands.
    const AppState::NotificationNavigation ticket = m_deps.appState.beginNotificationNavigation();
    // These locals, like load and appState below, are used after the request without a look at
    // self, so they must not be read through m_deps once the wait has begun.
    AnalyticsService &analytics = m_deps.analytics;
    const FeatureAttempt attempt = analytics.startFeatureAttempt(
        action == NotificationRequestAction::approve ? FeatureAction::approvalsApprove : FeatureAction::approvalsDeny,
        AnalyticsEntryPoint::unknown, std::nullopt);
    const NotificationsAPI::NotificationActionRequest request{.action = action,
        .actionTokenId = metadata.actionTokenId,
        .deviceId = m_deps.deviceId()};
    const ThreadLoader load = m_deps.fetchThread;
    AppState &appState = m_deps.appState;
    const QPointer<InAppNotificationStore> self(this);

    std::optional<NotificationsAPI::NotificationActionResponse> reply;
    // The exception is kept and handled after the try block because the failure path awaits a
    // thread load, and C++ does not allow co_await inside a catch handler.
    std::exception_ptr failure;
    try {
        if (!accountId)
            throw APIError(apierror::NoAuthToken{});
        reply = co_await m_deps.performRequestAction(metadata.requestId, request, *accountId);
    } catch (...) {
        failure = std::current_exception();
    }

    // Tested before the general failure: a cancelled request is recorded as cancelled, logs
    // nothing and opens no thread.
    if (failure && isCancellationError(failure)) {
        analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::cancelled, std::nullopt);
        co_return;
    }
    // The thread opens with the ticket taken before the request, so a user who has moved on
    // meanwhile is not pulled back. Without a thread id the failure is only logged and counted.
    if (failure) {
        analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::failure,
            analyticsFailureCategory(failure));
        qCInfo(lcAttention).noquote() << QStringLiteral("❌ Notification action failed: ") + errorMessage(failure);
        // The user can still answer in the thread.
        if (metadata.threadId)
            co_await publishNotificationThread(load, appState, *metadata.threadId, accountId, ticket);
        co_return;
    }

    // Already handled elsewhere: nothing to tell the user, only analytics
    // hears of it.
    if (reply->alreadyHandled)
        analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::failure,
            AnalyticsFailureCategory::notReady);
    else
        analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::success, std::nullopt);
    // The attempt is finished above this check, so analytics gets its outcome even when the store
    // went away during the request.
    if (!self)
        co_return;
    // Reached for a fresh answer and for one already handled elsewhere: in both cases the request
    // no longer waits, so its notifications go and the badge is refreshed.
    if (metadata.threadId && accountId)
        m_deps.clearDeliveredNotifications(*metadata.threadId, *accountId);
    co_await m_deps.refreshActivityBadge();
}

} // namespace quorell
