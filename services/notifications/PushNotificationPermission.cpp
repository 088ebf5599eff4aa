/*
 * Asks for notification permission, remembers the answer and registers for remote pushes once it
 * is given. registerForPushNotifications starts runPermissionFlow, which reads the system's
 * status, lets registrationStep choose between skipping, installing and prompting, and stores the
 * result. Statuses go through setAuthorizationStatus, so a decided one also closes the offer.
 * Turning notifications on runs the same flow, and a second task waits for it and reports the
 * outcome to analytics.
 */
#include "services/notifications/PushNotificationService.h"

#include "base/async/GuardedAwait.h"
#include "platform/push/RemotePushChannel.h"
#include "services/analytics/AnalyticsService.h"
#include "services/notifications/NotificationCategories.h"
#include "services/notifications/PushNotificationLog.h"

namespace quorell {

namespace {

bool pushPermissionAllowsNotifications(NotificationAuthorizationStatus status)
{
    return status == NotificationAuthorizationStatus::authorized
        || status == NotificationAuthorizationStatus::provisional;
}

} // namespace

void PushNotificationService::registerForPushNotifications(bool prompt)
{
    // An earlier flow is replaced, not cancelled.
    m_permissionTask = m_tasks.startLater([this, prompt](CancellationToken) { return runPermissionFlow(prompt); });
}

QCoro::Task<void> PushNotificationService::runPermissionFlow(bool prompt)
{
    const NotificationAuthorizationStatus status =
        co_await guarded(this, m_deps.notificationCenter.readAuthorizationStatus());
    setAuthorizationStatus(status);

    const NotificationRegistrationStep step = registrationStep(prompt, status);
    if (step == NotificationRegistrationStep::skip)
        co_return;
    // Categories and delegate are set before any prompt, so both are in place by the time
    // permission is given.
    m_deps.notificationCenter.setCategories(notificationCategories());
    becomeNotificationCenterDelegate();

    if (step == NotificationRegistrationStep::install) {
        // Provisional permission counts as given.
        permissionGranted();
        co_return;
    }

    // settled() hands back a throw as the failure value, so granted is dereferenced only once
    // failure is ruled out. After a failure the stored status stays as it was read.
    const auto [granted, failure] = co_await guarded(this, settled(m_deps.notificationCenter.requestAuthorization()));
    if (failure) {
        qCWarning(lcPushNotifications) << "Failed to request notification permission";
        co_return;
    }
    if (*granted) {
        permissionGranted();
        co_return;
    }
    setAuthorized(false);
    setAuthorizationStatus(NotificationAuthorizationStatus::denied);
    qCInfo(lcPushNotifications).nospace() << "Notification permission granted=" << false;
}

// Shared by the install and prompt paths. A status read as provisional is stored as authorized
// from here on.
void PushNotificationService::permissionGranted()
{
    setAuthorized(true);
    setAuthorizationStatus(NotificationAuthorizationStatus::authorized);
    qCInfo(lcPushNotifications).nospace() << "Notification permission granted=" << true;
    m_deps.remotePush.registerForRemoteNotifications();
}

QCoro::Task<void> PushNotificationService::refreshAuthorizationStatus()
{
    // Taken before the wait, because setAuthorizationStatus overwrites the member. Denied before
    // and authorized now starts a registration without a prompt; authorized both times starts
    // none.
    const std::optional<NotificationAuthorizationStatus> remembered = m_authorizationStatus;
    const NotificationAuthorizationStatus status =
        co_await guarded(this, m_deps.notificationCenter.readAuthorizationStatus());
    setAuthorizationStatus(status);
    // Permission given elsewhere while the app was away; a first read starts nothing.
    if (pushPermissionAllowsNotifications(status) && remembered && !pushPermissionAllowsNotifications(*remembered))
        registerForPushNotifications(false);
}

void PushNotificationService::turnOnNotifications(AnalyticsEntryPoint entryPoint)
{
    const FeatureAttempt attempt =
        m_deps.analytics.startFeatureAttempt(FeatureAction::settingsNotificationsOn, entryPoint, std::nullopt);
    // Set before the cancel, because considerOffer tests it after its own wait: an offer still
    // being considered then ends here too.
    m_turnedOn = true;
    m_offerTask.cancel();
    setOffer(std::nullopt);
    registerForPushNotifications(true);
    // Copied because a later registration replaces m_permissionTask, while this attempt has to
    // wait for its own flow.
    const TaskHandle permission = m_permissionTask;
    m_tasks.startLater([this, attempt, permission](CancellationToken token) {
        return finishTurnOnAttempt(attempt, permission, std::move(token));
    });
}

QCoro::Task<void> PushNotificationService::finishTurnOnAttempt(FeatureAttempt attempt, TaskHandle permission,
    CancellationToken token)
{
    co_await guarded(this, permission.finished(token));
    // No status at all is treated as notDetermined. A prompt that failed leaves that status and
    // counts as a failure, while a refusal by the person counts as cancelled.
    const auto status = m_authorizationStatus.value_or(NotificationAuthorizationStatus::notDetermined);
    switch (status) {
    case NotificationAuthorizationStatus::notDetermined:
        m_deps.analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::failure,
            AnalyticsFailureCategory::unknown);
        break;
    case NotificationAuthorizationStatus::denied:
        m_deps.analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::cancelled,
            std::nullopt);
        break;
    case NotificationAuthorizationStatus::authorized:
    case NotificationAuthorizationStatus::provisional:
    case NotificationAuthorizationStatus::ephemeral:
        m_deps.analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::success, std::nullopt);
        break;
    }
}

void PushNotificationService::setAuthorized(bool authorized)
{
    m_notifier.assign(m_isAuthorized, authorized, Field::isAuthorized);
}

// The follow-up call runs on every assignment, changed or not. A flow that reads provisional and
// then stores authorized goes through it twice.
void PushNotificationService::setAuthorizationStatus(NotificationAuthorizationStatus status)
{
    m_notifier.assign(m_authorizationStatus, std::optional(status), Field::authorizationStatus);
    authorizationStatusDidChange();
}

void PushNotificationService::authorizationStatusDidChange()
{
    // Any decided status ends the offer.
    if (m_authorizationStatus && *m_authorizationStatus != NotificationAuthorizationStatus::notDetermined)
        closeOfferForDecision();
}

} // namespace quorell
