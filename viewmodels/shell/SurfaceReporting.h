#pragma once

#include <functional>
#include <optional>

namespace quorell {

class AnalyticsService;
class ShellNavigator;
enum class AnalyticsEntryPoint;

// Runs a navigation the person started and sends "surface_view" when it
// landed on another surface, or on another place of the same one. Without an
// entry point nothing is sent.
void navigateReportingSurface(ShellNavigator &navigator, AnalyticsService &analytics,
    std::optional<AnalyticsEntryPoint> entryPoint, const std::function<void()> &navigate);

} // namespace quorell
