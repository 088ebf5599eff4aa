/*
 * Turns a tap on a notification into navigation. The payload's text fields decide the way: a task
 * reminder becomes a task link, and when that fails, or for another type, the thread named in the
 * payload is opened. Both ways are started as later tasks in m_tasks, so routeTap itself never
 * waits for the navigation. Opening a thread of a known type also asks the follow-ups for
 * refreshes, while an unknown type just opens it.
 */
#include "services/notifications/PushNotificationService.h"

#include "base/async/GuardedAwait.h"
#include "models/navigation/DeepLinkTarget.h"
#include "services/appstate/AppState.h"
#include "services/notifications/NotificationPayload.h"
#include "services/notifications/PushNotificationLog.h"

#include <QtCore/QUrl>

namespace quorell {

namespace {

// Percent-encoded text is plain ASCII, so reading it as Latin-1 loses nothing. For example "a/b?c"
// becomes "a%2Fb%3Fc", which stays one part of the link.
QString tapLinkPart(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

void PushNotificationService::routeTap(const NotificationContent &content)
{
    const QVariantMap &payload = content.userInfo;
    const QString type = notificationPayloadText(payload, QStringLiteral("type")).value_or(QString());
    if (type == QLatin1StringView("task_reminder") && openTaskReminder(payload))
        return;

    if (const std::optional<QString> threadId = notificationPayloadText(payload, QStringLiteral("thread_id"))) {
        qCInfo(lcPushNotifications).noquote() << QStringLiteral("Navigating to notification thread id=") + *threadId;
        // The task runs after this call has returned, so it takes copies and keeps no reference
        // into content.
        m_tasks.startLater(
            [this, type, threadId, wyrleId = notificationPayloadText(payload, QStringLiteral("wyrle_id"))](
                CancellationToken) { return openTappedThread(type, *threadId, wyrleId); });
        // Whoever is signed in: the tap itself shows the user is here.
        withdrawDeliveredNotifications(*threadId, std::nullopt);
    }
    m_deps.followUps.clearBadgeLabel();
}

bool PushNotificationService::openTaskReminder(const QVariantMap &payload)
{
    const std::optional<QString> taskId = notificationPayloadText(payload, QStringLiteral("task_id"));
    const std::optional<QString> wyrleId = notificationPayloadText(payload, QStringLiteral("wyrle_id"));
    if (!taskId || !wyrleId)
        return false;
    // Each value goes in escaped, so a payload cannot add a segment or an
    // item to the link; one its route does not take opens the thread instead.
    const std::optional<DeepLinkTarget> target = DeepLinkTarget::fromUrl(QStringLiteral("quorell://tasks/")
        + tapLinkPart(*taskId) + QStringLiteral("?wyrle_id=") + tapLinkPart(*wyrleId));
    if (!target)
        return false;
    m_tasks.startLater([this, target = *target](CancellationToken) -> QCoro::Task<void> {
        m_deps.appState.openPendingDeepLink(target, AnalyticsEntryPoint::notification);
        co_return;
    });
    return true;
}

QCoro::Task<void> PushNotificationService::openTappedThread(QString type, QString threadId,
    std::optional<QString> wyrleId)
{
    namespace planner = PushNotificationPresentationPlanner;
    // These two checks and "thread_updated" select the path with refreshes; an empty type, which
    // routeTap passes when the payload has none, is handled like any other value.
    const bool turnType = planner::isTurnType(type);
    const bool messageType = planner::isMessageType(type);
    if (!turnType && !messageType && type != QLatin1StringView("thread_updated")) {
        co_await guarded(this, m_deps.appState.openThreadById(threadId, wyrleId, AnalyticsEntryPoint::notification));
        co_return;
    }

    // Taken before the first wait, so the ticket belongs to the start of this navigation even when
    // the reconcile below takes long.
    const AppState::NotificationNavigation ticket = m_deps.appState.beginNotificationNavigation();
    const NotificationFollowUps &followUps = m_deps.followUps;
    followUps.requestThreadListRefresh(wyrleId, threadId);
    // The lambda captures followUps by value, which copies the object behind the reference, so the
    // task does not depend on this coroutine's frame.
    m_tasks.startLater([followUps, messageType, wyrleId, threadId](CancellationToken) -> QCoro::Task<void> {
        if (messageType)
            followUps.requestThreadMessagesRefresh(wyrleId, threadId);
        else
            followUps.requestThreadMetadataRefresh(wyrleId, threadId);
        co_return;
    });
    // Only turn types wait here, so their thread is reconciled before it opens; the others go
    // straight on.
    if (turnType)
        co_await guarded(this, followUps.reconcileThread(threadId));
    co_await guarded(this,
        m_deps.appState.openThreadWithTicket(ticket, threadId, wyrleId, AnalyticsEntryPoint::notification));
}

} // namespace quorell
