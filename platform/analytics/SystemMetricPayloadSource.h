#pragma once

#include "platform/analytics/MetricPayloadSource.h"

namespace quorell {

// The metrics service of this platform. Linux has no system service that
// measures an application's launch, resume, hang, scrolling and processor
// time and hands them over in batches, so nothing delivers payloads yet:
// subscribing is accepted and no callback ever comes. Start-up subscribes
// the reporter all the same, so a real source only has to replace this one.
class SystemMetricPayloadSource final : public MetricPayloadSource
{
public:
    void subscribe(MetricPayloadSubscriber *) override {}
    void unsubscribe(MetricPayloadSubscriber *) override {}
};

} // namespace quorell
