#pragma once

#include "platform/analytics/AnalyticsValue.h"
#include "platform/analytics/MetricPayloadSource.h"

#include <QtCore/QObject>

namespace quorell {

class AnalyticsService;

// Turns each payload of the system's metrics service into one
// "metrickit_payload" analytics event: launch, resume and hang counts with
// their 50th and 95th percentiles, the scroll-hitch ratio and the processor
// time. The events carry no session id and no schema parameters. Lives on
// the main thread; the service must outlive it, and so must the source it
// subscribes to on creation.
class MetricPayloadReporter final : public QObject, public MetricPayloadSubscriber
{
    Q_OBJECT

public:
    MetricPayloadReporter(AnalyticsService &analytics, MetricPayloadSource &source, QObject *parent = nullptr);
    ~MetricPayloadReporter() override;

    // Any thread: the maps are built here, the events are sent from the main
    // thread's event loop, in payload order.
    void didReceiveMetricPayloads(const QList<MetricPayload> &payloads) override;

    static AnalyticsParameters payloadParameters(const MetricPayload &payload);
    // prefix + "_count", and with samples prefix + "_p50_ms" and "_p95_ms".
    static void addHistogramParameters(const MetricHistogram &histogram, const QString &prefix,
        AnalyticsParameters &parameters);

private:
    AnalyticsService &m_analytics;
    MetricPayloadSource &m_source;
};

} // namespace quorell
