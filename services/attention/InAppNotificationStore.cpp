#include "services/attention/InAppNotificationStore.h"

#include "api/client/APIError.h"
#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/error/Error.h"
#include "base/time/Clock.h"
#include "models/navigation/DeepLinkTarget.h"
#include "models/workspace/Thread.h"
#include "platform/logging/LoggingCategory.h"
#include "services/account/CurrentAccount.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/analytics/AttemptVocabulary.h"
#include "services/analytics/FeatureAction.h"
#include "services/analytics/FailureCategory.h"
#include "services/appstate/AppState.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QPointer>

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
    if (failure) {
        qCInfo(lcAttention).noquote() << QStringLiteral("❌ Failed to load notification thread ") + threadId
                + QStringLiteral(": ") + errorMessage(failure);
        co_return false;
    }
    // Another navigation, or a sign-out, came in while the thread loaded.
    if (!appState.isCurrentNavigation(ticket))
        co_return false;
    appState.openPendingDeepLink(DeepLinkTarget{DeepLinkTarget::Thread{.thread = std::move(*thread)}},
        AnalyticsEntryPoint::unknown);
    co_return true;
}

} // namespace

InAppNotificationStore::RequestAnswerer InAppNotificationStore::apiRequestAnswerer(APIClient &client)
{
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
    if (payload.threadId) {
        const QString threadId = *payload.threadId;
        removeWhere([&threadId](const InAppNotificationPayload &shown) { return shown.threadId == threadId; });
    }
    m_notifications.append(payload);
    m_accounts.insert(payload.id, m_deps.account.handle());
    while (m_notifications.size() > maximumCount)
        m_accounts.remove(m_notifications.takeFirst().id);
    m_notifier.notify(Field::notifications);

    // Never cancelled but by the store's end: a banner already gone is not
    // found again.
    m_tasks.startNow([this, id = payload.id](CancellationToken token) -> QCoro::Task<void> {
        co_await guarded(this, m_deps.clock.sleep(lifetime, std::move(token)));
        dismiss(id);
    });
}

void InAppNotificationStore::dismiss(const QUuid &id)
{
    if (!m_accounts.contains(id))
        return;
    removeWhere([&id](const InAppNotificationPayload &shown) { return shown.id == id; });
    m_notifier.notify(Field::notifications);
}

void InAppNotificationStore::reset()
{
    if (m_notifications.isEmpty())
        return;
    m_notifications.clear();
    m_accounts.clear();
    m_notifier.notify(Field::notifications);
}

void InAppNotificationStore::removeWhere(const std::function<bool(const InAppNotificationPayload &)> &matches)
{
    m_notifications.removeIf([this, &matches](const InAppNotificationPayload &shown) {
        if (!matches(shown))
            return false;
        m_accounts.remove(shown.id);
        return true;
    });
}

std::optional<QString> InAppNotificationStore::answeringAccount(const QUuid &id) const
{
    const auto bound = m_accounts.constFind(id);
    if (bound == m_accounts.cend() || !bound->isCurrent())
        return std::nullopt;
    return bound->accountId();
}

void InAppNotificationStore::handleTap(const InAppNotificationPayload &payload)
{
    const std::optional<QString> account = answeringAccount(payload.id);
    dismiss(payload.id);
    if (!payload.threadId || !account)
        return;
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
    m_tasks.startLater([this, metadata = payload.actionMetadata, action, account](CancellationToken) {
        return sendAction(metadata, action, account);
    });
}

QCoro::Task<void> InAppNotificationStore::openThread(QString threadId, std::optional<QString> accountId)
{
    const AppState::NotificationNavigation ticket = m_deps.appState.beginNotificationNavigation();
    const QPointer<InAppNotificationStore> self(this);
    const bool opened =
        co_await publishNotificationThread(m_deps.fetchThread, m_deps.appState, threadId, accountId, ticket);
    if (self && opened && accountId)
        m_deps.clearDeliveredNotifications(threadId, *accountId);
}

QCoro::Task<void> InAppNotificationStore::sendAction(NotificationActionMetadata metadata,
    NotificationRequestAction action, std::optional<QString> accountId)
{
    // Taken before the request, so a thread still opening from an earlier
    // tap no longer lands.
    const AppState::NotificationNavigation ticket = m_deps.appState.beginNotificationNavigation();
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
    std::exception_ptr failure;
    try {
        if (!accountId)
            throw APIError(apierror::NoAuthToken{});
        reply = co_await m_deps.performRequestAction(metadata.requestId, request, *accountId);
    } catch (...) {
        failure = std::current_exception();
    }

    if (failure && isCancellationError(failure)) {
        analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::cancelled, std::nullopt);
        co_return;
    }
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
    if (!self)
        co_return;
    if (metadata.threadId && accountId)
        m_deps.clearDeliveredNotifications(*metadata.threadId, *accountId);
    co_await m_deps.refreshActivityBadge();
}

} // namespace quorell
