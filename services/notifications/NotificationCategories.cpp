/*
 * Holds the notification categories with their action buttons, and decides from the permission
 * status whether to install them, ask the user first or do neither.
 */
#include "services/notifications/NotificationCategories.h"

namespace quorell {

QList<NotificationCategory> notificationCategories()
{
    // Every button here requires authentication; only the denial of a turn approval is also marked
    // destructive.
    const NotificationActionOptions authenticated{.authenticationRequired = true};
    const NotificationActionOptions authenticatedDestructive{.authenticationRequired = true, .destructive = true};
    return {
        {.identifier = QStringLiteral("QUORELL_REQUEST_ACTION"),
            .actions = {{QStringLiteral("QUORELL_REQUEST_APPROVE"), QStringLiteral("Approve"), authenticated},
                {QStringLiteral("QUORELL_REQUEST_DENY"), QStringLiteral("Deny"), authenticated}}},
        {.identifier = QStringLiteral("QUORELL_TURN_APPROVAL"),
            .actions = {{QStringLiteral("QUORELL_TURN_APPROVE"), QStringLiteral("Approve once"), authenticated},
                {QStringLiteral("QUORELL_TURN_DENY"), QStringLiteral("Deny"), authenticatedDestructive}}},
    };
}

NotificationRegistrationStep registrationStep(bool mayAsk, NotificationAuthorizationStatus status)
{
    // Only an undecided permission depends on mayAsk: true gives installAndAsk, false gives skip.
    // Once authorized or provisional, even a caller that may not ask installs.
    switch (status) {
    case NotificationAuthorizationStatus::notDetermined:
        return mayAsk ? NotificationRegistrationStep::installAndAsk : NotificationRegistrationStep::skip;
    case NotificationAuthorizationStatus::authorized:
    case NotificationAuthorizationStatus::provisional:
        return NotificationRegistrationStep::install;
    case NotificationAuthorizationStatus::denied:
    case NotificationAuthorizationStatus::ephemeral:
        return NotificationRegistrationStep::skip;
    }
    // Reached only by a value outside the cases above, which installs nothing.
    return NotificationRegistrationStep::skip;
}

} // namespace quorell
