#pragma once

#include <functional>
#include <optional>

namespace quorell {

class AnalyticsService;
class ShellNavigator;
enum class AnalyticsEntryPoint;

// Runs a navigation the user started and reports the surface it led to: only
// when an entry point is given and the surface after exists and differs from
// the one before, in surface or in place key.
void navigateReportingSurface(ShellNavigator &navigator, AnalyticsService &analytics,
    std::optional<AnalyticsEntryPoint> entryPoint, const std::function<void()> &navigation);

} // namespace quorell
