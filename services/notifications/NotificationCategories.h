#pragma once

#include "platform/notifications/NotificationCenter.h"

namespace quorell {

// The categories of the notifications the backend sends, with their action
// buttons; installed together as one set.
QList<NotificationCategory> notificationCategories();

// What setting the notification centre up does for a caller that may or may
// not ask the user, given the current permission.
enum class NotificationRegistrationStep { skip, install, installAndAsk };

NotificationRegistrationStep registrationStep(bool mayAsk, NotificationAuthorizationStatus status);

} // namespace quorell
