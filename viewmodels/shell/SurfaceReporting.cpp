/*
 * Reads the navigator's surface on both sides of a callback and reports a view only when the two
 * differ.
 */
#include "viewmodels/shell/SurfaceReporting.h"

#include "services/analytics/AnalyticsService.h"
#include "viewmodels/shell/ShellNavigator.h"

namespace quorell {

void navigateReportingSurface(ShellNavigator &navigator, AnalyticsService &analytics,
    std::optional<AnalyticsEntryPoint> entryPoint, const std::function<void()> &navigate)
{
    const std::optional<ShellNavigator::Surface> before = navigator.currentSurface();
    navigate();
    const std::optional<ShellNavigator::Surface> after = navigator.currentSurface();
    // Landing on no surface sends nothing; arriving from none counts as a change.
    if (after && after != before && entryPoint)
        analytics.trackSurfaceView(after->surface, *entryPoint);
}

} // namespace quorell
