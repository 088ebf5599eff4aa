/*
 * Turns the surface and the entry point into their raw JSON values and sends both to analytics as
 * one event.
 */
#include "viewmodels/mobile/MobileChatsSurfaceLog.h"

#include "base/json/RawValue.h"
#include "services/analytics/AnalyticsService.h"

namespace quorell {

void logMobileChatsSurfaceView(AnalyticsService &analytics, AnalyticsSurface surface, AnalyticsEntryPoint entryPoint)
{
    analytics.logSchemaEvent(QStringLiteral("surface_view"),
        {
            {QStringLiteral("surface"), json::rawValue(surface)},
            {QStringLiteral("entry_point"), json::rawValue(entryPoint)},
        });
}

} // namespace quorell
