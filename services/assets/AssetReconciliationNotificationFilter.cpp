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
    if (!named || !authoritativeSession)
        return false;
    const std::optional<QString> signedIn = authoritativeSession();
    return signedIn && *signedIn == *named;
}

} // namespace quorell
