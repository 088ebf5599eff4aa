#pragma once

#include "services/analytics/AnalyticsSurface.h"
#include "services/analytics/AnalyticsVocabulary.h"

namespace quorell {

class AnalyticsService;

// A surface_view event of the narrow layout's chats tab.
void logMobileChatsSurfaceView(AnalyticsService &analytics, AnalyticsSurface surface, AnalyticsEntryPoint entryPoint);

} // namespace quorell
