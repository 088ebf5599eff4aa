/*
 * Derives the permission section from two inputs: whether a notification service answers, cached
 * in m_serviceAnswers, and the permission, read from the push service at each call. refresh() and
 * turnOn() renew the cached answer through askBus(), while the push service's own signal reports a
 * changed permission. Both paths end in changed(), after which section() and footer() give the new
 * state. The cached answer starts as true, so the missing-service text can appear only once the
 * bus has been asked.
 */
#include "viewmodels/settings/NotificationPermissionModel.h"

#include "services/analytics/AnalyticsVocabulary.h"
#include "services/notifications/PushNotificationService.h"

#include <utility>

namespace quorell {

NotificationPermissionModel::NotificationPermissionModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    // Other fields of the push service don't affect the section, so their changes are not passed
    // on. With this object as the context, Qt drops the connection when it is destroyed.
    connect(&m_deps.push, &PushNotificationService::changed, this, [this](PushNotificationService::Field field) {
        if (field == PushNotificationService::Field::authorizationStatus)
            Q_EMIT changed();
    });
}

NotificationPermissionModel::Section NotificationPermissionModel::section() const
{
    // Tested before the permission, so a missing service wins even when notifications are
    // authorized.
    if (!m_serviceAnswers)
        return Section::noService;
    const std::optional<NotificationAuthorizationStatus> status = m_deps.push.authorizationStatus();
    // Not read yet: nothing to offer until it is.
    if (!status)
        return Section::none;
    switch (*status) {
    case NotificationAuthorizationStatus::notDetermined:
    case NotificationAuthorizationStatus::denied:
        return Section::turnOn;
    case NotificationAuthorizationStatus::authorized:
    case NotificationAuthorizationStatus::provisional:
    case NotificationAuthorizationStatus::ephemeral:
        break;
    }
    return Section::none;
}

QString NotificationPermissionModel::footer() const
{
    switch (section()) {
    case Section::none:
        break;
    case Section::turnOn:
        return tr("Quorell shows no notifications on this computer until you turn them on.");
    case Section::noService:
        return tr("No notification service answers in this desktop session, so Quorell can't show notifications. "
                  "Start your desktop's notification service, or use a desktop that has one, then come back to "
                  "this window.");
    }
    return {};
}

void NotificationPermissionModel::refresh()
{
    // The bus answer is applied at once, while the permission is read in a task and shows through
    // the push service's signal.
    askBus();
    m_tasks.startNow([this](CancellationToken) { return m_deps.push.refreshAuthorizationStatus(); });
}

void NotificationPermissionModel::turnOn()
{
    // Asking needs the service: without it the reason shows instead.
    askBus();
    if (m_serviceAnswers)
        m_deps.push.turnOnNotifications(AnalyticsEntryPoint::inlineContent);
}

void NotificationPermissionModel::askBus()
{
    const bool answers = m_deps.notificationServiceAnswers();
    // An unchanged answer emits nothing, so repeated refreshes cause no needless updates.
    if (answers == m_serviceAnswers)
        return;
    m_serviceAnswers = answers;
    Q_EMIT changed();
}

} // namespace quorell
