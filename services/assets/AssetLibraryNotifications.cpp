/*
 * Wraps a wyrle id in a refresh notification for the bus, and hands a receiver that id back as an
 * optional.
 */
#include "services/assets/AssetLibraryNotifications.h"

#include "base/notify/NotificationBus.h"

namespace quorell {

void postAssetLibraryShouldRefresh(NotificationBus &bus, const QString &wyrleId)
{
    bus.post(AssetLibraryShouldRefresh{.wyrleId = wyrleId});
}

std::optional<QString> assetLibraryWyrleId(const AssetLibraryShouldRefresh &notification)
{
    return notification.wyrleId;
}

} // namespace quorell
