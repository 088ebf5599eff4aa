/*
 * Turns a chosen sidebar item into one navigator call, made inside navigateReportingSurface so
 * that the surface is read just before and just after it.
 */
#include "viewmodels/shell/SidebarPlaceOpening.h"

#include "models/navigation/ShellSidebarItem.h"
#include "viewmodels/shell/ShellNavigator.h"
#include "viewmodels/shell/SurfaceReporting.h"

namespace quorell {

void openSidebarPlace(ShellNavigator &navigator, AnalyticsService &analytics, AnalyticsEntryPoint entryPoint,
    const ShellSidebarItem &item, const ActivityBadgeSteps &badge)
{
    using PersonPlace = ShellNavigator::PersonPlace;
    navigateReportingSurface(navigator, analytics, entryPoint, [&] {
        switch (item.kind) {
        case ShellSidebarItem::Kind::onMe:
            navigator.openPersonPlace(PersonPlace::onMe());
            break;
        case ShellSidebarItem::Kind::activity:
            // The badge is settled before the navigator moves. Without a latest signature the dot
            // is still cleared, but nothing is marked seen.
            badge.setHasUnreadActivity(false);
            if (const std::optional<QString> signature = badge.latestSignature())
                badge.markActivitySeen(*signature);
            navigator.openPersonPlace(PersonPlace::activity());
            break;
        default:
            navigator.openSection(item);
            break;
        }
    });
}

} // namespace quorell
