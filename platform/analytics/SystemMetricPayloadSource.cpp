/*
 * Hands out one shared metrics source, created on the first call.
 */
#include "platform/analytics/SystemMetricPayloadSource.h"

namespace quorell {

MetricPayloadSource &systemMetricPayloadSource()
{
    static SystemMetricPayloadSource source;
    return source;
}

} // namespace quorell
