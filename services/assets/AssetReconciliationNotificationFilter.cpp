/*
 * Matches a reconciliation notification to the listener's account by comparing user ids exactly.
 */
#include "services/assets/AssetReconciliationNotificationFilter.h"

#include "services/assets/AssetLibraryNotifications.h"

namespace quorell {

std::optional<QString> AssetReconciliationNotificationFilter::sessionID(
    const AssetAutomationReconciliationDidComplete &notification)
{
    return notification.firebaseSessionID;
}

bool AssetReconciliationNotificationFilter::accepts(const AssetAutomationReconciliationDidComplete &notification) const
{
    const std::optional<QString> named = sessionID(notification);
    // An empty accountUserID accepts nothing; without that check a notification with an empty id
    // would match it.
    return named && !accountUserID.isEmpty() && *named == accountUserID;
}

} // namespace quorell
