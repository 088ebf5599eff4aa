#pragma once

#include "platform/analytics/MetricPayload.h"

namespace quorell {

// Receives the metric payloads of the system's metrics service.
class MetricPayloadSubscriber
{
public:
    virtual ~MetricPayloadSubscriber() = default;

    // Called on a thread of the service's choosing, never the main thread for
    // certain; the payloads are in delivery order.
    virtual void didReceiveMetricPayloads(const QList<MetricPayload> &payloads) = 0;
};

// The system's metrics service: delivers payloads to its subscribers in
// batches. A subscriber must unsubscribe before it is destroyed.
class MetricPayloadSource
{
public:
    virtual ~MetricPayloadSource() = default;

    virtual void subscribe(MetricPayloadSubscriber *subscriber) = 0;
    virtual void unsubscribe(MetricPayloadSubscriber *subscriber) = 0;
};

} // namespace quorell
